#pragma once
// Plays a recording (recording.h) back: a fresh game application on a
// virtual clock that starts at the recording's start tick, seeded with its
// seed, with the settings it was recorded with. Each key is handed to the game when the clock reaches its tick, at
// the frame wait or inside the very pause it came in; each frame step runs
// at its tick. The game then takes the path of the recorded run, draw for
// draw, and its final state can be compared with the recorded one.
//
// Character files the run read come from the recording and are put into the
// replay's own save folder before the frame that reads them; the player's
// real save folder is never touched, and neither is the settings file: a
// change on the settings page is made again by its keys, must become what
// the recording says, and is taken as written or not as recorded.
//
// The entries are taken as a stream: the player holds one step's entries at
// a time (what follows an "F", "K" or "I" line up to the next), so a replay
// of any length needs little memory.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "flow/dungeon_app.h"
#include "replay/recording.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/sound_kit.h"

// For a replay shown to a person at a chosen speed; headless ones have none.
class IReplayPacer {
 public:
  virtual ~IReplayPacer() = default;
  // Waits until the picture of game tick `tick` is due; false: stop now.
  virtual bool WaitForTick(uint32_t tick) = 0;
  // The picture the game shows at the moment.
  virtual void Show(const CSurface& screen) = 0;
};

// Refused: the entries could not be read on (the file changed after it was checked).
enum class ReplayEnd { Finished, Stopped, LeftThePath, Refused };

class CReplayPlayer : private IKeyScript {
 public:
  // `sound` null: silent. `saveFolder` must exist and is the replay's own.
  // The events are `recording`'s own, kept while the player lives.
  CReplayPlayer(const Recording& recording, const std::string& saveFolder, ISoundBackend* sound = nullptr,
                IReplayPacer* pacer = nullptr);
  // The header is `recording`'s (its events are not used); the events come
  // from `events`, read on as the replay goes.
  CReplayPlayer(const Recording& recording, IRecordedEvents& events, const std::string& saveFolder,
                ISoundBackend* sound = nullptr, IReplayPacer* pacer = nullptr);
  ~CReplayPlayer() override;
  CReplayPlayer(const CReplayPlayer&) = delete;
  CReplayPlayer& operator=(const CReplayPlayer&) = delete;

  // Plays the whole recording (once).
  ReplayEnd Play();
  // Why the game left the recorded path, naming the line of the recording
  // (or why the entries could not be read on).
  const std::string& Problem() const { return problem; }
  // The final state as recorded, and as the replay ended.
  std::vector<std::string> FinalState();

  CDungeonApp& App() { return app; }
  uint64_t Frames() const { return frames; }
  uint64_t Keys() const { return keys; }

 private:
  uint32_t Pause(uint32_t pause, uint32_t ms) override;
  bool SaveOutcome(bool written) override;
  bool SettingOutcome(const std::string& line, bool written) override;
  CReplayPlayer(const Recording& recording, std::unique_ptr<IRecordedEvents> own, IRecordedEvents* source,
                const std::string& saveFolder, ISoundBackend* sound, IReplayPacer* pacer);
  void AdvanceTo(uint32_t tick);
  // The entries after the step, key or set-up just taken, up to the next of
  // those (kept in `head`).
  void TakeStep();
  // What the step left: a pause key or pause end the game never asked for
  // leaves the path.
  void EndStep();
  // A pause key or end still waiting at the cursor: the path is left there.
  void LeaveOnPauseEntry();
  void SkipReads();
  // Writes the files read by the next frame into the replay's save folder.
  void PrepareReads();
  void Deliver(const RecordedEvent& event);
  bool Pace(uint32_t tick);
  void LeavePath(const std::string& why, int line);
  ReplayEnd PlayFrames(const RecordedEvent& frames);

  const Recording& recording;
  std::unique_ptr<IRecordedEvents> ownEvents;  // when the events are the recording's
  IRecordedEvents& events;
  std::string saveFolder;
  IReplayPacer* pacer;
  CHeadlessHost host;
  CVirtualClock clock;
  CRecordingSoundBackend silent;
  CDisplay display;  // never opened: the picture stays in the app's screen
  CDungeonApp app;
  std::vector<RecordedEvent> step;  // the entries of the step being played
  RecordedEvent head;               // the step, key or set-up that ends them
  bool haveHead = false;
  size_t cursor = 0;      // in `step`
  size_t saveCursor = 0;  // the next save outcome to look for from here
  size_t settingCursor = 0;  // the next setting change to look for from here
  int stepLine = 0;          // the line of the step, key or set-up being played
  uint64_t frames = 0;
  uint64_t keys = 0;
  bool stopped = false;
  bool played = false;
  bool refused = false;
  std::string problem;
};
