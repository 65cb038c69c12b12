/*
 * Turns the text of a recording into checked entries, one per call, without holding the whole
 * input. Bytes go from the file or the caller's text through Fill into buffer; NextLine cuts a
 * line from it, and ReadHeader or NextEvent splits that line into Fields, checks it and adds it to
 * the running hash. The state in part only moves forward, from HEADER towards ENDED, and decides
 * which lines may still come. An Open call has to succeed before NextEvent gives anything.
 * ParseRecording and LoadRecording drain the same reader into memory.
 */
#include "replay/recording.h"

#include <algorithm>

#include "files/files.h"
#include "rules/character_file.h"

namespace {

// A line's fields, split at single spaces; more than four are not kept.
struct Fields {
  // The views point into the line given to the constructor, so they are good only until that line
  // changes; NextEvent copies out what an event keeps.
  std::string_view field[4];
  size_t count = 0;  // 5 stands for "more than four"

  // Two spaces in a row give an empty field, and so does a trailing space, so a stray space
  // changes size() and entries with a fixed count refuse it. An empty line has one empty field. "F
  // 25" gives 2; "V 1 scaling = fill" stops at 5 with its first four kept.
  explicit Fields(std::string_view line) {
    size_t at = 0;
    for (;;) {
      const size_t space = line.find(' ', at);
      const std::string_view one = line.substr(at, space == std::string_view::npos ? space : space - at);
      if (count == 4) {
        count = 5;
        return;
      }
      field[count++] = one;
      if (space == std::string_view::npos) return;
      at = space + 1;
    }
  }
  // Past the end this gives an empty view, so a caller may look at f[0] or f[1] before it checks
  // size().
  std::string_view operator[](size_t i) const { return i < count && i < 4 ? field[i] : std::string_view(); }
  size_t size() const { return count; }
};

// Plain decimal, no sign, within 32 bits.
bool Number(std::string_view text, uint32_t& out) {
  // Ten digits is the length of 4294967295. At most 9999999999 can build up in value, which 64
  // bits hold, so the range check after the loop sees the true number. On failure out is left as
  // it was.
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

// Lower case only: 'A' to 'F' give -1 like other characters, which the callers take as damage.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// The result can be passed back in as hash, so a line and then its newline hash to the same value
// as both at once. The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the
// upper bits where char is signed.
uint32_t RecordingHash(const char* data, size_t size, uint32_t hash) {
  for (size_t i = 0; i < size; ++i) {
    hash ^= uint8_t(data[i]);
    hash *= 16777619u;
  }
  return hash;
}

// A chunk of 0 would make Fill get nothing and take that for the end of the input, hence at least
// 1.
CRecordingReader::CRecordingReader(bool allowCutShort, size_t chunkBytes)
    : allowCut(allowCutShort), chunk(std::max<size_t>(chunkBytes, 1)) {}

// Defined here because unique_ptr needs the complete CInputFile to delete it, and the header only
// declares that class.
CRecordingReader::~CRecordingReader() = default;

bool CRecordingReader::OpenFile(const std::string& path) {
  // A FIFO or a device would hold the replay in open() or read(): the seam
  // opens without waiting, and only a regular file is read.
  file = std::make_unique<files::CInputFile>();
  const files::ReadStatus status = file->Open(path);
  if (status == files::ReadStatus::Missing) return Refuse("cannot open it: there is no such file");
  if (status != files::ReadStatus::Ok) return Refuse(std::string("cannot open it: ") + files::Describe(status));
  if (file->Size() > kMaxRecordingBytes) return Refuse("larger than 1 GiB, which no run records");
  return ReadHeader();
}

bool CRecordingReader::OpenText(std::string_view all) {
  text = all;
  return ReadHeader();
}

// Adds up to chunk bytes behind what is left in buffer. False with problem set is a failure; false
// without it is the end of the input. Offsets into buffer from before the call may be stale after
// it.
bool CRecordingReader::Fill() {
  if (eof) return false;
  // What was taken goes; the rest of a line moves to the front.
  buffer.erase(0, bufferAt);
  bufferAt = 0;
  if (!file) {
    const size_t n = std::min(chunk, text.size() - textAt);
    buffer.append(text.substr(textAt, n));
    textAt += n;
    // As chunk is at least 1, n is 0 only when the text is used up, so the end shows as an empty
    // piece, just as it does with a file.
    eof = textAt == text.size() && n == 0;
    return n > 0;
  }
  const size_t before = buffer.size();
  // The string grows by a whole chunk so that Read can write straight into it, then shrinks to
  // what came. A negative result counts as 0 there, or the new size would wrap.
  buffer.resize(before + chunk);
  const int64_t got = file->Read(buffer.data() + before, chunk);
  buffer.resize(before + size_t(std::max<int64_t>(got, 0)));
  if (got < 0) {
    problem = "cannot read it";
    return false;
  }
  // A file that grows while it is read (a run still recording) is held to the same size.
  fileBytes += uint64_t(got);
  if (fileBytes > kMaxRecordingBytes) {
    problem = "larger than 1 GiB, which no run records";
    return false;
  }
  eof = got == 0;
  return got > 0;
}

// False has three meanings, which callers tell apart in this order: problem set is a failure, cut
// is a last line without its newline, neither is the plain end. Counting lines is left to the
// callers.
bool CRecordingReader::NextLine() {
  cut = false;
  line.clear();
  // Searching goes on behind the bytes already looked at, so a line that comes in many small
  // chunks is still scanned once.
  size_t scanned = bufferAt;
  for (;;) {
    const size_t newline = buffer.find('\n', scanned);
    if (newline != std::string::npos && newline - bufferAt <= kMaxRecordingLine) {
      line.assign(buffer, bufferAt, newline - bufferAt);
      bufferAt = newline + 1;
      return true;
    }
    // This also catches a newline that was found too far away, and it bounds the buffer: input
    // without newlines would otherwise be gathered whole. A line of exactly 4096 bytes passes. The
    // line is not counted yet, hence lineNumber + 1.
    if (buffer.size() - bufferAt > kMaxRecordingLine) {
      problem = "line " + std::to_string(lineNumber + 1) + ": longer than " + std::to_string(kMaxRecordingLine) +
                " characters";
      return false;
    }
    // Fill moves the rest of the line to the front of the buffer.
    scanned = buffer.size() - bufferAt;
    if (!Fill()) {
      if (!problem.empty()) return false;
      line.assign(buffer, bufferAt, std::string::npos);
      bufferAt = buffer.size();
      cut = !line.empty();
      return false;
    }
  }
}

bool CRecordingReader::Fail(const std::string& why) { return Refuse("line " + std::to_string(lineNumber) + ": " + why); }

// Returns false so that callers can return its result directly. ENDED has to be set along with
// dropping the file, because Fill takes a null file to mean that it reads text.
bool CRecordingReader::Refuse(const std::string& why) {
  problem = why;
  part = ENDED;
  file.reset();
  return false;
}

// The three header lines are hashed too, since the end line's checksum covers them. part becomes
// EVENTS only after the third, so NextEvent gives nothing after a failed Open.
bool CRecordingReader::ReadHeader() {
  for (int want = 0; want < 3; ++want) {
    if (!NextLine()) {
      if (!problem.empty()) return Refuse(problem);
      ++lineNumber;
      // allowCut does not save a recording cut inside its header, as there is nothing to play
      // without seed and start; it only changes the message.
      if (want == 0 && !cut) return Refuse("not a Mirkholme recording (empty)");
      if (cut && (want == 0 || !allowCut)) {
        return Refuse("the recording is cut short (line " + std::to_string(lineNumber) + " is incomplete)");
      }
      return Refuse("the recording is cut short (no seed and start)");
    }
    ++lineNumber;
    const Fields f(line);
    if (want == 0) {
      uint32_t version = 0;
      if (f[0] != kRecordingMagic || f.size() != 4 || !Number(f[1], version)) {
        return Refuse("not a Mirkholme recording");
      }
      if (version < 1 || version > uint32_t(kRecordingFormat)) {
        return Refuse("recording format version " + std::string(f[1]) +
                      " is not read by this game (it reads versions 1 to " + std::to_string(kRecordingFormat) + ")");
      }
      summary.format = int(version);
      summary.gameVersion = f[2];
      summary.program = f[3];
    } else if (want == 1) {
      if (f[0] != "seed" || f.size() < 2 || f.size() > 3 || !Number(f[1], summary.seed) ||
          (f.size() == 3 && f[2] != "fixed")) {
        return Fail("expected the seed");
      }
      summary.fixedSeed = f.size() == 3;
    } else {
      if (f[0] != "start" || f.size() != 2 || !Number(f[1], summary.start)) return Fail("expected the start tick");
      tick = summary.start;
    }
    hash = RecordingHash(line.data(), line.size(), hash);
    hash = RecordingHash("\n", 1, hash);
  }
  part = EVENTS;
  return true;
}

// The accepted end also returns false; an empty problem tells it from a refusal.
bool CRecordingReader::Finish() {
  if (!summary.complete && !allowCut) return Refuse("the recording is cut short (no end line)");
  part = ENDED;
  file.reset();
  return false;
}

// Lines that give no entry (settings, final state, end) are dealt with inside the loop, which
// returns at the first line that does. After false, the content of event means nothing.
bool CRecordingReader::NextEvent(RecordedEvent& event) {
  if (part == ENDED || part == HEADER) return false;
  // elapsedMs keeps the full 64-bit sum for the limit below, while tick keeps only the low 32 bits
  // and may wrap.
  const auto advance = [&](uint32_t delta, uint32_t times) {
    elapsedMs += uint64_t(delta) * times;
    tick += uint32_t(uint64_t(delta) * times);
  };
  for (;;) {
    if (!NextLine()) {
      if (!problem.empty()) return Refuse(problem);
      if (!cut) return Finish();
      ++lineNumber;
      if (part == DONE) return Fail("text after the end line");
      // A last line without its newline: the file was cut in the middle.
      if (allowCut) return Finish();
      return Refuse("the recording is cut short (line " + std::to_string(lineNumber) + " is incomplete)");
    }
    ++lineNumber;
    if (part == DONE) return Fail("text after the end line");
    const Fields f(line);
    const std::string_view kind = f[0];

    // Handled before the hashing below, since the checksum does not cover its own line. Each digit
    // moves the earlier ones up four bits: "1a" gives 1, then 16 + 10 = 26. Exactly eight digits
    // fill the 32 bits.
    if (kind == "end") {
      const std::string_view digits = f.size() == 2 ? f[1] : std::string_view();
      uint32_t want = 0;
      if (digits.size() != 8) return Fail("damaged end line");
      for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0) return Fail("damaged end line");
        want = (want << 4) | uint32_t(d);
      }
      if (hash != want) return Refuse("the recording is damaged (its checksum does not match)");
      summary.complete = true;
      // The loop reads on instead of returning, so that text after the end line is still found and
      // refused.
      part = DONE;
      continue;
    }
    hash = RecordingHash(line.data(), line.size(), hash);
    hash = RecordingHash("\n", 1, hash);
    if (kind == "=") {
      if (summary.finalState.size() == kMaxFinalStateLines) {
        return Fail("more than " + std::to_string(kMaxFinalStateLines) + " lines of final state");
      }
      // Drops the leading "= "; a bare "=" stands for an empty line of state.
      summary.finalState.push_back(line.size() > 2 ? line.substr(2) : std::string());
      part = STATE;
      continue;
    }
    if (part == STATE) return Fail("an event after the final state");
    // In format 1 such a line falls through and is refused as an unknown entry.
    if (kind == "set" && summary.format >= 2) {
      // The settings come before everything the run did.
      if (eventSeen) return Fail("a setting after the first entry");
      if (++settingLines > kMaxSettingLines) return Fail("more than " + std::to_string(kMaxSettingLines) + " settings");
      std::string why;
      // Skips "set ". The min is for a line that is just "set", as substr throws when it starts
      // beyond the end.
      if (!ApplySettingLine(std::string_view(line).substr(std::min<size_t>(4, line.size())), summary.settings, why)) {
        return Fail("damaged setting (" + why + ")");
      }
      continue;
    }
    eventSeen = true;

    event = RecordedEvent{};
    event.line = lineNumber;
    // A longer or empty word becomes '?', which no case takes, so it ends in the default refusal.
    event.kind = kind.size() == 1 ? kind[0] : '?';
    uint32_t delta = 0;
    switch (event.kind) {
      case 'K':
        if (f.size() != 3 || !Number(f[1], delta) || !Number(f[2], event.key) || event.key == 0)
          return Fail("damaged key entry");
        advance(delta, 1);
        event.tick = tick;
        break;
      case 'F':
        if ((f.size() != 2 && f.size() != 3) || !Number(f[1], delta)) return Fail("damaged frame entry");
        if (f.size() == 3 && (!Number(f[2], event.count) || event.count == 0 || event.count > kMaxFrameRun))
          return Fail("damaged frame entry");
        event.step = delta;
        // With the clock at 1190, "F 25 40" puts the first step at 1215; the other 39 distances of
        // 25 then leave tick at 2190. Without a third field count is 1 and the second call adds
        // nothing.
        advance(delta, 1);
        event.tick = tick;
        // The run's last step is where the next entry counts from.
        advance(delta, event.count - 1);
        steps += event.count;
        // kMaxFrameRun bounds one line, this the sum of all lines. A limit of 288000 is reported
        // as "2 hours", one of 1000 as "25 seconds".
        if (steps > maxSteps) {
          tooManySteps = true;
          const uint64_t hours = maxSteps / kStepsPerHour;
          return Fail("more than " + std::to_string(maxSteps) + " frame steps (" +
                      (hours * kStepsPerHour != maxSteps ? std::to_string(maxSteps / 40) + " seconds"
                       : hours == 1                      ? std::string("1 hour")
                                                         : std::to_string(hours) + " hours") +
                      " of play at 40 a second)");
        }
        break;
      case 'P':
        if (f.size() != 4 || !Number(f[1], event.pause) || event.pause == 0 || !Number(f[2], delta) ||
            !Number(f[3], event.key) || event.key == 0)
          return Fail("damaged pause key entry");
        // Pauses are numbered in the order they were made.
        if (event.pause < lastPause) return Fail("pause numbers go back");
        lastPause = event.pause;
        advance(delta, 1);
        event.tick = tick;
        break;
      case 'E':
        if (summary.format < 2) return Fail("unknown entry 'E'");
        if (f.size() != 4 || !Number(f[1], event.pause) || event.pause == 0 ||
            !Number(f[2], delta) || !Number(f[3], event.held))
          return Fail("damaged pause end entry");
        if (event.pause < lastPause) return Fail("pause numbers go back");
        lastPause = event.pause;
        advance(delta, 1);
        event.tick = tick;
        break;
      case 'C': {
        // The name is checked here because CReplayPlayer::PrepareReads later builds a file path
        // from it.
        if (f.size() != 3 || !IsStorableName(f[1])) return Fail("damaged character entry");
        event.name = f[1];
        event.tick = tick;
        const std::string_view hex = f[2];
        // "-" leaves present false, while an empty field is a file that was there with no bytes. A
        // pair such as "4b" becomes 4 * 16 + 11 = 75.
        if (hex != "-") {
          // The game reads no more of a file than this; a longer entry is damage.
          if (hex.size() % 2 != 0 || hex.size() / 2 > kMaxCharacterFileBytes) return Fail("damaged character entry");
          event.bytes.reserve(hex.size() / 2);
          for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]);
            const int lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return Fail("damaged character entry");
            event.bytes.push_back(uint8_t(hi * 16 + lo));
          }
          event.present = true;
        }
        break;
      }
      case 'W':
        if (f.size() != 2 || (f[1] != "0" && f[1] != "1")) return Fail("damaged save entry");
        event.tick = tick;
        event.present = f[1] == "1";
        break;
      case 'V': {
        if (summary.format < 3) return Fail("unknown entry 'V'");
        // The setting's text holds spaces itself, so there is no exact field count to ask for;
        // four characters are needed for the substr(4) below.
        if (f.size() < 2 || (f[1] != "0" && f[1] != "1") || line.size() < 4) return Fail("damaged setting entry");
        // A line the settings take, as the game writes it.
        Settings check;
        std::string why;
        event.name = line.substr(4);
        // check is thrown away: the line is only tried out, and summary.settings keeps what the
        // run began with.
        if (!ApplySettingLine(event.name, check, why)) return Fail("damaged setting entry (" + why + ")");
        event.tick = tick;
        event.present = f[1] == "1";
        break;
      }
      case 'I':
      case 'S':
      case 'R':
        if (f.size() != 2 || !Number(f[1], delta)) return Fail("damaged entry");
        advance(delta, 1);
        event.tick = tick;
        break;
      default:
        return Fail("unknown entry '" + std::string(kind.substr(0, 12)) + "'");
    }
    // 24 days are 2073600000 ms, below 2^31, so the signed difference of two ticks in one
    // recording keeps its sign. One entry adds less than 2^52, so elapsedMs cannot overflow before
    // it is checked.
    if (elapsedMs > kMaxRecordedMs) return Fail("the recording spans more than 24 days, more than a replay takes");
    // Whatever a step or a key brings follows it; a crafted run of entries
    // without either would have to be held at once by a replay.
    if (event.kind == 'F' || event.kind == 'K' || event.kind == 'I') {
      sinceStep = 0;
    } else if (++sinceStep > kMaxEntriesPerStep) {
      return Fail("more than " + std::to_string(kMaxEntriesPerStep) + " entries without a frame step or a key");
    }
    return true;
  }
}

namespace {

// After a failure out still has the header fields and entries read up to there. event can be moved
// from, because NextEvent resets it before filling it again.
bool ReadAll(CRecordingReader& reader, bool opened, Recording& out, std::string& error) {
  std::vector<RecordedEvent> events;
  if (opened) {
    RecordedEvent event;
    while (reader.NextEvent(event)) events.push_back(std::move(event));
  }
  out = reader.Summary();
  out.events = std::move(events);
  error = reader.Problem();
  return error.empty();
}

}  // namespace

bool ParseRecording(std::string_view text, Recording& out, std::string& error, bool allowCutShort) {
  CRecordingReader reader(allowCutShort);
  const bool opened = reader.OpenText(text);
  return ReadAll(reader, opened, out, error);
}

bool LoadRecording(const std::string& path, Recording& out, std::string& error, bool allowCutShort) {
  CRecordingReader reader(allowCutShort);
  const bool opened = reader.OpenFile(path);
  return ReadAll(reader, opened, out, error);
}
