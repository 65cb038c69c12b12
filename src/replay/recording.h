#pragma once
// Recordings: every run of the game, written as it happens, so that it can be
// played back exactly (see replay_player.h).
//
// A recording is a text file, SAVE/RECORDINGS/<date>-<time>.mrec of the data
// folder, one line per entry, fields separated by single spaces, numbers in
// decimal:
//
//   MREC 3 1.07 mirkholme-windowed   format version, game version, program
//   seed 48213                       the generator's state before the first event
//   seed 7 fixed                     or a seed the player fixed (--seed): the game
//                                    seeds with it again where each path begins
//   start 1190                       the clock's tick when the game set up (ms)
//   set patient = false              a setting in force, one line each (settings.h)
//   K 0 83                           a key handed to the game at the frame wait
//   F 25                             a frame step
//   F 25 40                          40 frame steps
//   P 7 310 13                       a key handed over during pause number 7
//   E 8 120 95                       pause number 8 ended by a key, after 95 ms
//   C HILDA7 0300000048494c...       a character file as it was read (hex),
//   C NOBODY -                       or "-": there was none to read
//   W 1 / W 0                        a character file was written / could not be
//   V 1 scaling = fill               a setting changed on the settings page, and
//                                    the settings file took it (1) or not (0)
//   I 12                             the game set up again (display change)
//   S 4 / R 9000                     the window was suspended / resumed
//   = name: HILDA7                   one line of the final state
//   end 1a2b3c4d                     FNV-1a (32 bits) of every byte before it
//
// Ticks are written as the milliseconds since the entry before (the first
// since `start`); a repeated frame step carries the same distance for every
// step of the run. Keys are the virtual-key codes as OnKeyDown received them.
// Pauses are numbered 1, 2, ... over the whole run in the order the game
// makes them; a key handed over in a pause names its pause, so a replay gives
// it to the very same pause even when two pauses meet on one tick; a pause
// that a key ended (skip_pauses) says how long it held, which a replay takes
// as it is. The settings are those of settings.ini in the recorded run; a
// replay plays with them. A change on the settings page is made by the keys
// that made it in the run: its "V" entry says what it became, which the
// replay's change must match, and whether the file took it, which the replay
// takes as it is (it writes no file). Format 1, written before there were
// settings or ended pauses, is read too, as a run with every setting at its
// default; format 2 is format 3 without "V" entries.
// Suspend and resume change nothing in the game (the frame steps carry the
// time) and are kept for the reader. The final state lines and the end line are written
// when the program ends; a recording without them was cut short.
//
// A recording is outside input: it is read as a stream, line by line, in a
// few hundred kilobytes whatever its size, and refused beyond the limits
// below, which lie far above anything a run writes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "flow/settings.h"

// The format written; every one from 1 on is read.
inline constexpr int kRecordingFormat = 3;
inline constexpr const char* kRecordingMagic = "MREC";
inline constexpr const char* kRecordingSuffix = ".mrec";
// How many recordings the programs keep; older ones are removed.
inline constexpr size_t kRecordingsKept = 50;
// One "F" line holds at most this many steps (also the reader's limit).
inline constexpr uint32_t kMaxFrameRun = 1u << 20;

// What a reader takes. Every frame step costs a replay the step's real work
// (it draws the picture and moves the game's timers or draws from its
// generator, so none can be left out), so the steps are capped: two hours of
// play at 40 a second unless the reader is told more. The ticks are 32-bit
// milliseconds, compared as differences, so a recording spans at most 24 days.
inline constexpr uint64_t kStepsPerHour = 3600 * 40;
inline constexpr uint64_t kDefaultMaxSteps = 2 * kStepsPerHour;
inline constexpr uint64_t kMaxRecordedMs = 24ull * 24 * 3600 * 1000;
// A step's keys, reads, saves, suspends and resumes all follow its "F" line.
inline constexpr size_t kMaxEntriesPerStep = 4096;
inline constexpr size_t kMaxRecordingLine = 4096;  // bytes, without the newline
inline constexpr size_t kMaxFinalStateLines = 64;
inline constexpr size_t kMaxSettingLines = 64;
inline constexpr uint64_t kMaxRecordingBytes = uint64_t(1) << 30;

namespace files {
class CInputFile;
}

// One entry of a recording, with its tick made absolute.
struct RecordedEvent {
  char kind = 0;        // 'K', 'F', 'P', 'E', 'C', 'W', 'V', 'I', 'S', 'R'
  uint32_t tick = 0;    // the (first) step's tick for 'F'
  uint32_t step = 0;    // 'F': milliseconds between the steps of a run
  uint32_t count = 1;   // 'F': steps in the run
  uint32_t key = 0;     // 'K', 'P'
  uint32_t pause = 0;   // 'P', 'E'
  uint32_t held = 0;    // 'E': milliseconds the pause held
  std::string name;     // 'C'; 'V': the setting's line, "name = value"
  bool present = false; // 'C': a file was there; 'W', 'V': the file was written
  std::vector<uint8_t> bytes;  // 'C'
  int line = 0;         // where it stands in the file, for messages
};

struct Recording {
  int format = kRecordingFormat;
  std::string gameVersion;
  std::string program;
  uint32_t seed = 0;
  // The player fixed the seed (CDungeonApp::FixSeed).
  bool fixedSeed = false;
  uint32_t start = 0;
  // What the run played with: the defaults unless its "set" lines say.
  Settings settings;
  std::vector<RecordedEvent> events;    // empty when only checked
  std::vector<std::string> finalState;  // empty when cut short
  bool complete = false;                // the end line is there and sound
};

// Entries one by one, in the order of the file.
class IRecordedEvents {
 public:
  virtual ~IRecordedEvents() = default;
  // The next entry; false at the end, or when no more can be read, and then
  // ReadProblem() says why.
  virtual bool NextEvent(RecordedEvent& event) = 0;
  virtual std::string ReadProblem() const { return {}; }
};

// Reads a recording as a stream. Every refusal is one line that names the
// line of the recording where it was found: a foreign format version, a
// damaged or over-long line, a count beyond the limits above, a broken
// checksum, or (unless `allowCutShort`) a missing end.
class CRecordingReader : public IRecordedEvents {
 public:
  // `chunkBytes`: how much is read at a time (tests read in tiny chunks).
  explicit CRecordingReader(bool allowCutShort = false, size_t chunkBytes = 64 * 1024);
  ~CRecordingReader() override;
  CRecordingReader(const CRecordingReader&) = delete;
  CRecordingReader& operator=(const CRecordingReader&) = delete;

  // Start reading, and read the header (format, seed, start); false, with
  // Problem(), when that fails. Only a regular file is opened, without
  // waiting on it. `text` must outlive the reader.
  bool OpenFile(const std::string& path);
  bool OpenText(std::string_view text);

  // Takes up to `steps` frame steps instead of kDefaultMaxSteps; before Open.
  void LimitSteps(uint64_t steps) { maxSteps = steps; }
  // The refusal was for more steps than that.
  bool TooManySteps() const { return tooManySteps; }

  // False at the end of the recording; Problem() is empty when it was sound.
  bool NextEvent(RecordedEvent& event) override;
  std::string ReadProblem() const override { return problem; }
  const std::string& Problem() const { return problem; }

  // The header; the final state and `complete` once NextEvent has said the end.
  const Recording& Summary() const { return summary; }

 private:
  bool Fill();
  // The next whole line into `line`; false at the end of the input (a last
  // line without its newline is left in `line`, with `cut` set).
  bool NextLine();
  bool ReadHeader();
  bool Fail(const std::string& why);
  bool Refuse(const std::string& why);
  bool Finish();

  bool allowCut;
  size_t chunk;
  std::unique_ptr<files::CInputFile> file;  // null: reading `text`
  std::string_view text;
  size_t textAt = 0;
  std::string buffer;  // read, not yet taken
  size_t bufferAt = 0;
  bool eof = false;
  uint64_t fileBytes = 0;
  std::string line;
  bool cut = false;
  int lineNumber = 0;
  uint32_t hash = 2166136261u;
  uint32_t tick = 0;
  uint64_t elapsedMs = 0;
  uint64_t steps = 0;
  uint64_t maxSteps = kDefaultMaxSteps;
  bool tooManySteps = false;
  size_t sinceStep = 0;
  uint32_t lastPause = 0;
  bool eventSeen = false;
  size_t settingLines = 0;
  enum { HEADER, EVENTS, STATE, DONE, ENDED } part = HEADER;
  Recording summary;
  std::string problem;
};

// A whole recording with all its events in memory (tests, benchmarks, small
// files). The replay tool reads with CRecordingReader instead.
bool ParseRecording(std::string_view text, Recording& out, std::string& error, bool allowCutShort = false);
bool LoadRecording(const std::string& path, Recording& out, std::string& error, bool allowCutShort = false);

// FNV-1a over `size` bytes, continuing from `hash`.
uint32_t RecordingHash(const char* data, size_t size, uint32_t hash = 2166136261u);
