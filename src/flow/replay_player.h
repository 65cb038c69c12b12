#pragma once
// Plays a recording (recording.h) back: a fresh game application on a
// virtual clock that starts at the recording's start tick, seeded with its
// seed. Each key is handed to the game when the clock reaches its tick, at
// the frame wait or inside the very pause it came in; each frame step runs
// at its tick. The game then takes the path of the recorded run, draw for
// draw, and its final state can be compared with the recorded one.
//
// Character files the run read come from the recording and are put into the
// replay's own save folder before the frame that reads them; the player's
// real save folder is never touched.

#include <cstdint>
#include <string>

#include "flow/dungeon_app.h"
#include "flow/recording.h"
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

enum class ReplayEnd { Finished, Stopped, LeftThePath };

class CReplayPlayer : private IKeyScript {
 public:
  // `sound` null: silent. `saveFolder` must exist and is the replay's own.
  CReplayPlayer(const Recording& recording, const std::string& saveFolder, ISoundBackend* sound = nullptr,
                IReplayPacer* pacer = nullptr);
  ~CReplayPlayer() override;
  CReplayPlayer(const CReplayPlayer&) = delete;
  CReplayPlayer& operator=(const CReplayPlayer&) = delete;

  // Plays the whole recording (once).
  ReplayEnd Play();
  // Why the game left the recorded path, naming the line of the recording.
  const std::string& Problem() const { return problem; }
  // The final state as recorded, and as the replay ended.
  std::vector<std::string> FinalState();

  CDungeonApp& App() { return app; }
  uint64_t Frames() const { return frames; }
  uint64_t Keys() const { return keys; }

 private:
  void Pause(uint32_t pause, uint32_t ms) override;
  bool SaveOutcome(bool written) override;
  void AdvanceTo(uint32_t tick);
  void SkipReads();
  // Writes the files read by the next frame into the replay's save folder.
  void PrepareReads(size_t from);
  void Deliver(const RecordedEvent& event);
  bool Pace(uint32_t tick);
  void LeavePath(const std::string& why, int line);

  const Recording& recording;
  std::string saveFolder;
  IReplayPacer* pacer;
  CHeadlessHost host;
  CVirtualClock clock;
  CRecordingSoundBackend silent;
  CDisplay display;  // never opened: the picture stays in the app's back buffer
  CDungeonApp app;
  size_t cursor = 0;
  size_t saveCursor = 0;  // the next save outcome to look for from here
  uint64_t frames = 0;
  uint64_t keys = 0;
  bool stopped = false;
  bool played = false;
  std::string problem;
};
