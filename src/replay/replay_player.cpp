/*
 * Plays a recording back into the game through its clock, keys and character files, and notes the
 * first point where the game does something else. Play reads ahead with TakeStep, which gathers
 * the entries up to the next head (F, K or I) into step, and then carries out the head they belong
 * to. Pause, SaveOutcome and SettingOutcome answer the game from step during that time, each kind
 * with its own cursor. EndStep then reports entries that the game never asked for.
 */
#include "replay/replay_player.h"

#include <algorithm>

#include "files/files.h"

#include "replay/final_state.h"
#include "rules/character_file.h"

namespace {

// The events of a recording held in memory.
class CEventList : public IRecordedEvents {
 public:
  // Keeps a reference, so the vector has to outlive the list. Entries are copied out, which leaves
  // the recording as it was.
  explicit CEventList(const std::vector<RecordedEvent>& all) : events(all) {}
  bool NextEvent(RecordedEvent& event) override {
    if (next == events.size()) return false;
    event = events[next++];
    return true;
  }

 private:
  const std::vector<RecordedEvent>& events;
  size_t next = 0;
};

}  // namespace

CReplayPlayer::CReplayPlayer(const Recording& rec, const std::string& folder, ISoundBackend* sound,
                             IReplayPacer* replayPacer)
    : CReplayPlayer(rec, std::make_unique<CEventList>(rec.events), nullptr, folder, sound, replayPacer) {}

CReplayPlayer::CReplayPlayer(const Recording& rec, IRecordedEvents& source, const std::string& folder,
                             ISoundBackend* sound, IReplayPacer* replayPacer)
    : CReplayPlayer(rec, nullptr, &source, folder, sound, replayPacer) {}

// Either own or source is given, and events refers to that one. The clock starts at the recorded
// start tick, so that recorded ticks can be used as they are.
CReplayPlayer::CReplayPlayer(const Recording& rec, std::unique_ptr<IRecordedEvents> own, IRecordedEvents* source,
                             const std::string& folder, ISoundBackend* sound, IReplayPacer* replayPacer)
    : recording(rec),
      ownEvents(std::move(own)),
      events(source != nullptr ? *source : *ownEvents),
      saveFolder(folder),
      pacer(replayPacer),
      clock(rec.start),
      app(GameConfig(), host, clock, sound ? *sound : silent, folder) {
  // As in a game folder with all its media, also where some are missing.
  silent.AcceptMissingFiles(true);
  app.UseSettings(rec.settings);
}

// app is still alive while this body runs, so it is made to let go of this object as its key
// script first.
CReplayPlayer::~CReplayPlayer() { app.SetKeyScript(nullptr); }

void CReplayPlayer::AdvanceTo(uint32_t tick) {
  // Replayed steps take no time, so the clock is never ahead of a tick of
  // the run; it never goes back either.
  const uint32_t now = clock.NowMs();
  // The signed difference also holds when the tick wraps: from 0xFFFFFFF0 to 0x10 it is 32, and
  // the clock moves on by 32. A tick already passed gives zero or less and does nothing.
  if (int32_t(tick - now) > 0) clock.Advance(tick - now);
}

// False once the pacer has asked to stop, and from then on without asking it again. Without a
// pacer nothing waits.
bool CReplayPlayer::Pace(uint32_t tick) {
  if (pacer == nullptr || stopped) return !stopped;
  if (!pacer->WaitForTick(tick)) stopped = true;
  return !stopped;
}

// Only the first difference is kept, since later ones may just follow from it.
void CReplayPlayer::LeavePath(const std::string& why, int line) {
  if (!problem.empty()) return;
  problem = "the game left the recorded path at line " + std::to_string(line) + ": " + why;
}

// Entries stand behind the step they belong to, so the next head has to be found before the
// current one can be played. It waits in head; haveHead stays false when the events run out.
void CReplayPlayer::TakeStep() {
  step.clear();
  cursor = 0;
  saveCursor = 0;
  settingCursor = 0;
  haveHead = false;
  RecordedEvent e;
  while (events.NextEvent(e)) {
    if (e.kind == 'F' || e.kind == 'K' || e.kind == 'I') {
      head = std::move(e);
      haveHead = true;
      return;
    }
    step.push_back(std::move(e));
  }
}

void CReplayPlayer::LeaveOnPauseEntry() {
  if (cursor == step.size()) return;
  const RecordedEvent& e = step[cursor];
  if (e.kind == 'P') LeavePath("a key for pause " + std::to_string(e.pause) + ", which the game never made", e.line);
  if (e.kind == 'E') LeavePath("an end of pause " + std::to_string(e.pause) + ", which the game never made", e.line);
}

// Called when the step is over: a pause entry still ahead of cursor, or a setting change ahead of
// settingCursor, is something the game did not do.
void CReplayPlayer::EndStep() {
  for (; cursor < step.size() && problem.empty(); ++cursor) LeaveOnPauseEntry();
  for (size_t i = settingCursor; i < step.size(); ++i) {
    if (step[i].kind == 'V') LeavePath("the recording changed " + step[i].name + ", the game did not", step[i].line);
  }
}

void CReplayPlayer::SkipReads() {
  // Reads were prepared before their step, saves and setting changes are
  // answered as they come (SaveOutcome, SettingOutcome): none needs more here.
  while (cursor < step.size() && (step[cursor].kind == 'C' || step[cursor].kind == 'W' || step[cursor].kind == 'V'))
    ++cursor;
}

// Gives the game the recorded result in place of its own, in the order of the saves, so that a
// save that failed in the run fails here too.
bool CReplayPlayer::SaveOutcome(bool written) {
  // A save is noted in the step that makes it.
  while (saveCursor < step.size() && step[saveCursor].kind != 'W') ++saveCursor;
  if (saveCursor == step.size()) return written;  // recorded before saves were
  return step[saveCursor++].present;
}

// A change without an entry, or with another text, leaves the path; with an entry, the recorded
// result is returned even then.
bool CReplayPlayer::SettingOutcome(const std::string& line, bool written) {
  while (settingCursor < step.size() && step[settingCursor].kind != 'V') ++settingCursor;
  if (settingCursor == step.size()) {
    LeavePath("the game changed " + line + ", the recording did not", stepLine);
    return written;
  }
  const RecordedEvent& change = step[settingCursor++];
  if (change.name != line) LeavePath("the game changed " + line + ", the recording " + change.name, change.line);
  return change.present;
}

// Puts the character files into the state the run read, before the game steps: the recorded bytes,
// or no file.
void CReplayPlayer::PrepareReads() {
  for (const RecordedEvent& e : step) {
    if (e.kind != 'C') continue;
    const std::string path = CharacterFilePath(saveFolder, e.name.c_str());
    if (e.present) {
      files::ReplaceFile(path, std::string(e.bytes.begin(), e.bytes.end()));
    } else {
      files::RemoveFile(path);
    }
  }
}

void CReplayPlayer::Deliver(const RecordedEvent& event) {
  AdvanceTo(event.tick);
  app.MapKey(event.key);
  ++keys;
}

// Returns how many milliseconds the pause held. Keys recorded for this pause number are delivered
// at their own ticks, and then either its recorded end or the full ms closes it.
uint32_t CReplayPlayer::Pause(uint32_t pause, uint32_t ms) {
  const uint32_t start = clock.NowMs();
  if (pacer != nullptr && !stopped) pacer->Show(app.Screen());
  SkipReads();
  while (cursor < step.size() && step[cursor].kind == 'P' && step[cursor].pause == pause) {
    const RecordedEvent& e = step[cursor++];
    Pace(e.tick);
    Deliver(e);
    SkipReads();
  }
  // Ended by a key: as long as it held in the run.
  if (cursor < step.size() && step[cursor].kind == 'E' && step[cursor].pause == pause) {
    const RecordedEvent& e = step[cursor++];
    Pace(e.tick);
    AdvanceTo(e.tick);
    SkipReads();
    return std::min(e.held, ms);
  }
  // An entry for an earlier pause can no longer be met: with "P 7" still waiting at pause 8, the
  // game skipped 7. A later number is left for its own pause.
  if (cursor < step.size() && (step[cursor].kind == 'P' || step[cursor].kind == 'E') && step[cursor].pause < pause) {
    LeavePath("the game never made pause " + std::to_string(step[cursor].pause) + " (it is at pause " +
                  std::to_string(pause) + ")",
              step[cursor].line);
  }
  Pace(start + ms);
  AdvanceTo(start + ms);
  return ms;
}

ReplayEnd CReplayPlayer::PlayFrames(const RecordedEvent& run) {
  PrepareReads();
  for (uint32_t i = 0; i < run.count; ++i) {
    // A run with its first tick at 1215 and a step of 25 plays at 1215, 1240, 1265 and so on.
    const uint32_t tick = run.tick + run.step * i;
    if (!Pace(tick)) return ReplayEnd::Stopped;
    AdvanceTo(tick);
    app.StepFrame(app.Screen(), 0);
    ++frames;
    // A pause inside StepFrame may have met the stop, and Pause itself can only return a time.
    if (stopped) return ReplayEnd::Stopped;
    if (pacer != nullptr) pacer->Show(app.Screen());
  }
  SkipReads();
  LeaveOnPauseEntry();
  return ReplayEnd::Finished;
}

// Plays once; a later call only reports from refused and problem.
ReplayEnd CReplayPlayer::Play() {
  if (played) {
    if (refused) return ReplayEnd::Refused;
    return problem.empty() ? ReplayEnd::Finished : ReplayEnd::LeftThePath;
  }
  played = true;
  if (recording.fixedSeed) app.FixSeed(recording.seed);
  app.InitInstance(display, 1);
  // Seeded after the set-up, so the first event meets the recorded generator state whatever
  // InitInstance drew.
  app.Reseed(recording.seed);
  app.SetKeyScript(this);
  // What comes before the first step.
  TakeStep();
  for (;;) {
    if (!events.ReadProblem().empty()) {
      refused = true;
      problem = "the recording could not be read on: " + events.ReadProblem();
      return ReplayEnd::Refused;
    }
    EndStep();
    if (!problem.empty() || !haveHead) break;
    // Taken out before TakeStep, which overwrites head with the one after.
    const RecordedEvent e = std::move(head);
    stepLine = e.line;
    TakeStep();
    // The entries of this step may be incomplete, so it is not played; the top of the loop returns
    // Refused.
    if (!events.ReadProblem().empty()) continue;
    switch (e.kind) {
      case 'K':
        if (!Pace(e.tick)) return ReplayEnd::Stopped;
        Deliver(e);
        break;
      case 'F': {
        const ReplayEnd end = PlayFrames(e);
        if (end != ReplayEnd::Finished) return end;
        break;
      }
      default:  // 'I'
        AdvanceTo(e.tick);
        app.InitInstance(display, 1);
        break;
    }
  }
  return problem.empty() ? ReplayEnd::Finished : ReplayEnd::LeftThePath;
}

std::vector<std::string> CReplayPlayer::FinalState() { return DescribeFinalState(app); }
