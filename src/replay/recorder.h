#pragma once
// Writes a recording (the format is in recording.h) while the game runs.
//
// Appending an entry only formats a few characters into a buffer under a
// lock; a writer thread of its own takes the buffer to the disk a few times a
// second, so a frame never waits for the disk. When the disk refuses (full,
// read-only, gone) the recording stops with one line on standard error and
// the game goes on.
//
// Threads: the frame thread appends keys, frames, pauses, reads and set-ups;
// the window thread appends suspend and resume; Finish runs once, when no
// other thread appends any more.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class CRecorder {
 public:
  CRecorder() = default;
  ~CRecorder();
  CRecorder(const CRecorder&) = delete;
  CRecorder& operator=(const CRecorder&) = delete;

  // Opens a new recording named by the local date and time in `folder`
  // (made when missing) and removes the oldest ones beyond the kept number.
  // False, with one line on standard error, when it cannot.
  bool Start(const std::string& folder, const std::string& program);
  // Opens exactly `path` (tests; a device such as /dev/full shows a full disk).
  bool StartFile(const std::string& path, const std::string& program);

  // The header's last fields; written with the first event, so a seed set
  // after the game's set-up (tests do) is the one recorded. `fixed`: the
  // player fixed the seed (--seed), and the game seeds with it again where
  // each path begins.
  void SetOrigin(uint32_t seed, uint32_t startTick, bool fixed = false);
  // The settings in force, "name = value" each; written after the origin.
  void SetSettings(std::vector<std::string> lines);

  void Key(uint32_t tick, uint32_t key);
  void Frame(uint32_t tick);
  void PauseKey(uint32_t pause, uint32_t tick, uint32_t key);
  // Pause number `pause` was ended by a key at `tick`, having held `heldMs`.
  void PauseEnd(uint32_t pause, uint32_t tick, uint32_t heldMs);
  // `bytes` null: no file was there.
  void CharacterRead(const std::string& name, const std::string* bytes);
  void CharacterWrite(bool written);
  // A setting changed on the settings page ("name = value"), and whether
  // the settings file took it.
  void SettingChanged(const std::string& line, bool written);
  void SetUpAgain(uint32_t tick);
  void Suspend(uint32_t tick);
  void Resume(uint32_t tick);

  // Writes the final state and the end line, and closes. Later calls and
  // later entries do nothing.
  void Finish(const std::vector<std::string>& finalState);

  bool Recording() const;
  const std::string& Path() const { return path; }

 private:
  bool Open(const std::string& filePath, const std::string& program);
  // Every entry but a frame goes in here. Under the lock: the header once,
  // the pending frame run, then the line: `head`, with a tick the ticks
  // since the last timed entry, then `tail`.
  void Append(const std::string& head, std::optional<uint32_t> tick = std::nullopt, const std::string& tail = "");
  void AppendLocked(const std::string& text);
  void FlushRunLocked();
  void EnsureOriginLocked();
  uint32_t DeltaLocked(uint32_t tick);
  void Writer();
  // Writes `chunk`; on failure stops and says so once.
  bool WriteChunk(const std::string& chunk);
  // Closes the file; a recording that never got a byte written (a full disk,
  // a file size limit) leaves no empty file behind.
  bool CloseFile();

  mutable std::mutex mutex;
  std::condition_variable wake;
  std::thread writer;
  std::FILE* file = nullptr;  // the writer thread's, once started
  bool wroteAny = false;      // the writer thread's
  std::string path;
  std::string headerLine;
  std::vector<std::string> settingLines;
  std::string pending;  // formatted, not yet written
  uint32_t hash = 2166136261u;
  uint32_t seed = 0;
  bool seedFixed = false;
  uint32_t startTick = 0;
  uint32_t lastTick = 0;
  bool originWritten = false;
  bool active = false;   // appends are taken
  bool failed = false;   // the disk refused: no more writing
  bool stopping = false;
  uint32_t runStep = 0;  // the pending run of frame steps
  uint32_t runCount = 0;
};
