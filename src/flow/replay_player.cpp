/*
 * Runs a recorded game again by feeding its events to a fresh app on a clock that the player moves
 * forward itself. Play walks the events with `cursor`; while a frame step runs, the app calls back
 * into Pause and SaveOutcome, which consume the entries belonging to that step. The first
 * disagreement between game and recording is kept in `problem` and ends the loop, while a pacer
 * that says stop sets `stopped`.
 */
#include "flow/replay_player.h"

#include <cstdio>
#include <filesystem>

#include "flow/final_state.h"
#include "rules/character_file.h"

// The recording is held by reference and must outlive the player. The app is given the host, clock
// and silent backend by reference, so those members must stay declared before it.
CReplayPlayer::CReplayPlayer(const Recording& rec, const std::string& folder, ISoundBackend* sound,
                             IReplayPacer* replayPacer)
    : recording(rec),
      saveFolder(folder),
      pacer(replayPacer),
      clock(rec.start),
      app(GameConfig(), host, clock, sound ? *sound : silent, folder) {
  // As in a game folder with all its media, also where some are missing.
  silent.AcceptMissingFiles(true);
}

// Members are destroyed after this body, so the app is still alive and can let go of its pointer
// to this player.
CReplayPlayer::~CReplayPlayer() { app.SetKeyScript(nullptr); }

void CReplayPlayer::AdvanceTo(uint32_t tick) {
  // Replayed steps take no time, so the clock is never ahead of a tick of
  // the run; it never goes back either.
  const uint32_t now = clock.NowMs();
  // The signed difference survives the 32-bit wrap: from 4294967290 to tick 4 it is 10, while an
  // earlier tick gives a negative value and leaves the clock alone.
  if (int32_t(tick - now) > 0) clock.Advance(tick - now);
}

bool CReplayPlayer::Pace(uint32_t tick) {
  if (pacer == nullptr || stopped) return !stopped;
  if (!pacer->WaitForTick(tick)) stopped = true;
  return !stopped;
}

// Only the first reason is kept, since later ones may merely follow from it.
void CReplayPlayer::LeavePath(const std::string& why, int line) {
  if (!problem.empty()) return;
  problem = "the game left the recorded path at line " + std::to_string(line) + ": " + why;
}

void CReplayPlayer::SkipReads() {
  // Reads were prepared before their step and saves are answered as they
  // come (SaveOutcome): neither needs more here.
  while (cursor < recording.events.size() &&
         (recording.events[cursor].kind == 'C' || recording.events[cursor].kind == 'W'))
    ++cursor;
}

bool CReplayPlayer::SaveOutcome(bool written) {
  const std::vector<RecordedEvent>& events = recording.events;
  while (saveCursor < events.size() && events[saveCursor].kind != 'W') ++saveCursor;
  // The recorded outcome otherwise wins over `written`, so the game sees a save succeed or fail as
  // it did in the run.
  if (saveCursor == events.size()) return written;  // recorded before saves were
  return events[saveCursor++].present;
}

void CReplayPlayer::PrepareReads(size_t from) {
  namespace fs = std::filesystem;
  for (size_t i = from; i < recording.events.size(); ++i) {
    const RecordedEvent& e = recording.events[i];
    // Entries for pauses, saves, suspend and resume are passed over, because reads after them can
    // still belong to the same step.
    if (e.kind == 'F' || e.kind == 'K' || e.kind == 'I') break;
    if (e.kind != 'C') continue;
    const std::string path = CharacterFilePath(saveFolder, e.name.c_str());
    std::error_code error;
    if (!e.present) {
      // The game found no file in the run, so one left by an earlier save must not be found now.
      fs::remove(path, error);
      continue;
    }
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
      if (!e.bytes.empty()) std::fwrite(e.bytes.data(), 1, e.bytes.size(), file);
      std::fclose(file);
    }
  }
}

void CReplayPlayer::Deliver(const RecordedEvent& event) {
  AdvanceTo(event.tick);
  app.MapKey(event.key);
  ++keys;
}

void CReplayPlayer::Pause(uint32_t pause, uint32_t ms) {
  const uint32_t start = clock.NowMs();
  if (pacer != nullptr && !stopped) pacer->Show(app.BackBuffer());
  SkipReads();
  while (cursor < recording.events.size() && recording.events[cursor].kind == 'P' &&
         recording.events[cursor].pause == pause) {
    const RecordedEvent& e = recording.events[cursor++];
    // A stop is not acted on here: the remaining keys are delivered without waiting, and Play ends
    // once the step returns.
    Pace(e.tick);
    Deliver(e);
    SkipReads();
  }
  // Pause numbers only rise, so a key for a lower number can no longer be delivered. One for a
  // higher number stays for a later pause.
  if (cursor < recording.events.size() && recording.events[cursor].kind == 'P' &&
      recording.events[cursor].pause < pause) {
    LeavePath("the game never made pause " + std::to_string(recording.events[cursor].pause) +
                  " (it is at pause " + std::to_string(pause) + ")",
              recording.events[cursor].line);
  }
  Pace(start + ms);
  // Measured from the start of the pause, so keys taken during it do not lengthen it.
  AdvanceTo(start + ms);
}

ReplayEnd CReplayPlayer::Play() {
  if (played) return problem.empty() ? ReplayEnd::Finished : ReplayEnd::LeftThePath;
  played = true;
  app.InitInstance(display, 1);
  // Seeded after the set-up, so that draws made there cannot shift the recorded sequence.
  app.Reseed(recording.seed);
  app.SetKeyScript(this);
  const std::vector<RecordedEvent>& events = recording.events;
  while (cursor < events.size() && problem.empty()) {
    const RecordedEvent& e = events[cursor];
    switch (e.kind) {
      case 'K':
        ++cursor;
        if (!Pace(e.tick)) return ReplayEnd::Stopped;
        Deliver(e);
        break;
      case 'F':
        ++cursor;
        // The cursor already stands past the frame entry, where both this scan and the callbacks
        // during the step expect it.
        PrepareReads(cursor);
        for (uint32_t i = 0; i < e.count; ++i) {
          // For a first tick of 1025 and a step of 25, the run goes 1025, 1050, 1075 and so on.
          const uint32_t tick = e.tick + e.step * i;
          if (!Pace(tick)) return ReplayEnd::Stopped;
          AdvanceTo(tick);
          app.StepFrame(app.BackBuffer(), 0);
          ++frames;
          if (stopped) return ReplayEnd::Stopped;
          if (pacer != nullptr) pacer->Show(app.BackBuffer());
        }
        SkipReads();
        if (cursor < events.size() && events[cursor].kind == 'P') {
          LeavePath("a key for pause " + std::to_string(events[cursor].pause) + ", which the game never made",
                    events[cursor].line);
        }
        break;
      case 'P':
        LeavePath("a key for pause " + std::to_string(e.pause) + ", which the game never made", e.line);
        break;
      case 'I':
        ++cursor;
        AdvanceTo(e.tick);
        app.InitInstance(display, 1);
        break;
      default:  // reads outside a frame, suspend and resume: nothing to do
        ++cursor;
        break;
    }
  }
  return problem.empty() ? ReplayEnd::Finished : ReplayEnd::LeftThePath;
}

std::vector<std::string> CReplayPlayer::FinalState() { return DescribeFinalState(app); }
