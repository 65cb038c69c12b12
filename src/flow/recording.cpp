/*
 * Turns the text of a recording into a list of events with absolute ticks, refusing malformed
 * lines with one line of explanation. LoadRecording reads the whole file into memory and hands it
 * to ParseRecording, which walks it line by line through a fixed order of parts: header, seed,
 * start, events, final state, end line. Each entry's distance is added to a running tick, so an
 * entry's time depends on those before it. After a failure the Recording may be partly filled and
 * is not meant for use.
 */
#include "flow/recording.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// A character file is a few hundred bytes; anything far larger is damage.
constexpr size_t kMaxCharacterBytes = 4096;
// Recordings of a long evening stay well below this.
constexpr std::streamsize kMaxRecordingBytes = std::streamsize(1) << 30;

// Empty fields are kept, so a doubled space shows up as an extra empty field instead of being
// skipped. An empty line gives one empty field, which is why the parser may read f[0] without a
// check.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t at = 0;
  // The test is <= so that a trailing space still yields its last, empty field.
  while (at <= line.size()) {
    const size_t space = line.find(' ', at);
    if (space == std::string::npos) {
      out.push_back(line.substr(at));
      break;
    }
    out.push_back(line.substr(at, space - at));
    at = space + 1;
  }
  return out;
}

// Plain decimal, no sign, within 32 bits.
bool Number(const std::string& text, uint32_t& out) {
  // Ten digits is the length of 4294967295, so the 64-bit sum below cannot overflow before the
  // range check. Leading zeros count towards the ten.
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  if (value > 0xFFFFFFFFull) return false;
  out = uint32_t(value);
  return true;
}

// Lower case only: an end line or character file written with A to F is refused as damaged.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The hash so far is passed in, so text can be hashed in pieces: "ab" gives the same as "b"
// continued from the hash of "a". The cast keeps bytes above 127 from being sign-extended, and the
// product wraps at 32 bits.
uint32_t RecordingHash(const char* data, size_t size, uint32_t hash) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= uint8_t(data[i]);
    hash *= 16777619u;
  }
  return hash;
}

// The replay builds a file path from this name, so separators, dots and lower-case letters are
// kept out here.
bool IsRecordableName(const std::string& name) {
  if (name.empty() || name.size() > 19) return false;
  for (char c : name) {
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

bool ParseRecording(const std::string& text, Recording& out, std::string& error, bool allowCutShort) {
  out = Recording{};
  int lineNumber = 0;
  size_t at = 0;
  uint32_t tick = 0;
  enum { HEADER, SEED, START, EVENTS, STATE, DONE } part = HEADER;
  const auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNumber) + ": " + why;
    return false;
  };
  // Ticks wrap at 32 bits: from 4294967290, a distance of 10 leads to tick 4.
  const auto advance = [&](uint32_t delta) {
    tick += delta;
    return tick;
  };

  while (at < text.size()) {
    const size_t newline = text.find('\n', at);
    ++lineNumber;
    // The checksum covers only what stands before the end line, so nothing may follow it.
    if (part == DONE) return fail("text after the end line");
    if (newline == std::string::npos) {
      // A last line without its newline: the file was cut in the middle.
      if (allowCutShort && part != HEADER) break;
      error = "the recording is cut short (line " + std::to_string(lineNumber) + " is incomplete)";
      return false;
    }
    const std::string line = text.substr(at, newline - at);
    const size_t lineStart = at;
    at = newline + 1;
    const std::vector<std::string> f = Fields(line);
    const std::string& kind = f[0];

    if (part == HEADER) {
      if (kind != kRecordingMagic || f.size() != 4) {
        error = "not a Mirkholme recording";
        return false;
      }
      uint32_t version = 0;
      if (!Number(f[1], version)) {
        error = "not a Mirkholme recording";
        return false;
      }
      if (version != uint32_t(kRecordingFormat)) {
        error = "recording format version " + f[1] + " is not read by this game (it reads version " +
                std::to_string(kRecordingFormat) + ")";
        return false;
      }
      out.gameVersion = f[2];
      out.program = f[3];
      part = SEED;
      continue;
    }
    if (part == SEED) {
      if (kind != "seed" || f.size() != 2 || !Number(f[1], out.seed)) return fail("expected the seed");
      part = START;
      continue;
    }
    if (part == START) {
      if (kind != "start" || f.size() != 2 || !Number(f[1], out.start)) return fail("expected the start tick");
      tick = out.start;
      part = EVENTS;
      continue;
    }
    if (kind == "end") {
      uint32_t want = 0;
      const std::string& digits = f.size() == 2 ? f[1] : std::string();
      if (digits.size() != 8) return fail("damaged end line");
      for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return fail("damaged end line");
        // Eight digits of four bits fill the 32 bits exactly, the first digit ending up highest.
        want = (want << 4) | uint32_t(d);
      }
      // The hash runs up to the start of the end line and so includes the newline before it.
      if (RecordingHash(text.data(), lineStart) != want) {
        error = "the recording is damaged (its checksum does not match)";
        return false;
      }
      out.complete = true;
      part = DONE;
      continue;
    }
    if (kind == "=") {
      // Taken from the whole line, not the fields, so that spaces inside the text survive. A bare
      // "=" stands for an empty line.
      out.finalState.push_back(line.size() > 2 ? line.substr(2) : std::string());
      part = STATE;
      continue;
    }
    if (part == STATE) return fail("an event after the final state");

    RecordedEvent event;
    event.line = lineNumber;
    // A longer word becomes '?' and falls through to the unknown entry, so "KEY" is not taken for
    // a K.
    event.kind = kind.size() == 1 ? kind[0] : '?';
    uint32_t delta = 0;
    switch (event.kind) {
      case 'K':
        if (f.size() != 3 || !Number(f[1], delta) || !Number(f[2], event.key) || event.key == 0)
          return fail("damaged key entry");
        event.tick = advance(delta);
        break;
      case 'F':
        if ((f.size() != 2 && f.size() != 3) || !Number(f[1], delta)) return fail("damaged frame entry");
        if (f.size() == 3 && (!Number(f[2], event.count) || event.count == 0 || event.count > kMaxFrameRun))
          return fail("damaged frame entry");
        event.step = delta;
        // The event keeps the first step's tick while the running tick moves on to the last. After
        // tick 1000, "F 25 40" gives an event at 1025, and the remaining 39 steps bring the
        // running tick to 2000.
        event.tick = advance(delta);
        // The run's last step is where the next entry counts from.
        advance(uint32_t(uint64_t(delta) * (event.count - 1)));
        break;
      case 'P':
        if (f.size() != 4 || !Number(f[1], event.pause) || event.pause == 0 || !Number(f[2], delta) ||
            !Number(f[3], event.key) || event.key == 0)
          return fail("damaged pause key entry");
        // Only the latest earlier P entry needs comparing, since those before it passed the same
        // check. Equal numbers are allowed, as one pause may take several keys.
        if (!out.events.empty()) {
          // Pauses are numbered in the order they were made.
          for (auto it = out.events.rbegin(); it != out.events.rend(); ++it) {
            if (it->kind != 'P') continue;
            if (it->pause > event.pause) return fail("pause numbers go back");
            break;
          }
        }
        event.tick = advance(delta);
        break;
      case 'C': {
        if (f.size() != 3 || !IsRecordableName(f[1])) return fail("damaged character entry");
        event.name = f[1];
        // Reads and saves carry no distance of their own: they take the tick of the entry before.
        event.tick = tick;
        // "-" means there was no file. An empty field is different: a file that was there but held
        // no bytes.
        if (f[2] != "-") {
          const std::string& hex = f[2];
          if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxCharacterBytes) return fail("damaged character entry");
          for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]);
            const int lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return fail("damaged character entry");
            event.bytes.push_back(uint8_t(hi * 16 + lo));
          }
          event.present = true;
        }
        break;
      }
      case 'W':
        if (f.size() != 2 || (f[1] != "0" && f[1] != "1")) return fail("damaged save entry");
        event.tick = tick;
        event.present = f[1] == "1";
        break;
      case 'I':
      case 'S':
      case 'R':
        if (f.size() != 2 || !Number(f[1], delta)) return fail("damaged entry");
        event.tick = advance(delta);
        break;
      default:
        return fail("unknown entry '" + kind.substr(0, 12) + "'");
    }
    out.events.push_back(std::move(event));
  }
  if (part == HEADER) {
    error = "not a Mirkholme recording (empty)";
    return false;
  }
  // Even a recording allowed to be cut short needs these two, because a replay cannot begin
  // without them.
  if (part == SEED || part == START) {
    error = "the recording is cut short (no seed and start)";
    return false;
  }
  if (!out.complete && !allowCutShort) {
    error = "the recording is cut short (no end line)";
    return false;
  }
  error.clear();
  return true;
}

bool LoadRecording(const std::string& path, Recording& out, std::string& error, bool allowCutShort) {
  // Binary mode keeps the bytes as written; translated line ends would break the checksum.
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamsize size = in.tellg();
  // A failed tellg gives -1, which is caught here before it is used as a string size.
  if (size < 0 || size > kMaxRecordingBytes) {
    error = "cannot read " + path;
    return false;
  }
  in.seekg(0, std::ios::beg);
  std::string text(size_t(size), '\0');
  if (!in.read(text.data(), size)) {
    error = "cannot read " + path;
    return false;
  }
  return ParseRecording(text, out, error, allowCutShort);
}
