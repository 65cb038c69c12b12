#pragma once
// Recordings: every run of the game, written as it happens, so that it can be
// played back exactly (see replay_player.h).
//
// A recording is a text file, SAVE/RECORDINGS/<date>-<time>.mrec, one line
// per entry, fields separated by single spaces, numbers in decimal:
//
//   MREC 1 1.07 mirkholme-windowed   format version, game version, program
//   seed 48213                       the generator's state before the first event
//   start 1190                       the clock's tick when the game set up (ms)
//   K 0 83                           a key handed to the game at the frame wait
//   F 25                             a frame step
//   F 25 40                          40 frame steps
//   P 7 310 13                       a key handed over during pause number 7
//   C HILDA7 0300000048494c...       a character file as it was read (hex),
//   C NOBODY -                       or "-": there was none to read
//   W 1 / W 0                        a character file was written / could not be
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
// it to the very same pause even when two pauses meet on one tick. Suspend and
// resume change nothing in the game (the frame steps carry the time) and are
// kept for the reader. The final state lines and the end line are written
// when the program ends; a recording without them was cut short.

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int kRecordingFormat = 1;
inline constexpr const char* kRecordingMagic = "MREC";
inline constexpr const char* kGameVersion = "1.07";
inline constexpr const char* kRecordingSuffix = ".mrec";
// How many recordings the programs keep; older ones are removed.
inline constexpr size_t kRecordingsKept = 50;
// One "F" line holds at most this many steps (also the reader's limit).
inline constexpr uint32_t kMaxFrameRun = 1u << 20;

// One entry of a recording, with its tick made absolute.
struct RecordedEvent {
  char kind = 0;        // 'K', 'F', 'P', 'C', 'W', 'I', 'S', 'R'
  uint32_t tick = 0;    // the (first) step's tick for 'F'
  uint32_t step = 0;    // 'F': milliseconds between the steps of a run
  uint32_t count = 1;   // 'F': steps in the run
  uint32_t key = 0;     // 'K', 'P'
  uint32_t pause = 0;   // 'P'
  std::string name;     // 'C'
  bool present = false; // 'C': a file was there; 'W': the file was written
  std::vector<uint8_t> bytes;  // 'C'
  int line = 0;         // where it stands in the file, for messages
};

struct Recording {
  std::string gameVersion;
  std::string program;
  uint32_t seed = 0;
  uint32_t start = 0;
  std::vector<RecordedEvent> events;
  std::vector<std::string> finalState;  // empty when cut short
  bool complete = false;                // the end line is there and sound
};

// Reads a recording. A foreign format version, a damaged line, a broken
// checksum or (unless `allowCutShort`) a missing end make it fail, with one
// line of explanation in `error`.
bool ParseRecording(const std::string& text, Recording& out, std::string& error, bool allowCutShort = false);
bool LoadRecording(const std::string& path, Recording& out, std::string& error, bool allowCutShort = false);

// FNV-1a over `size` bytes, continuing from `hash`.
uint32_t RecordingHash(const char* data, size_t size, uint32_t hash = 2166136261u);

// Character names as files hold them: 1 to 19 of A-Z and 0-9.
bool IsRecordableName(const std::string& name);
