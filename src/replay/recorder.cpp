/*
 * Turns game events into text lines and gets them to a file from a second thread. Event methods
 * take the mutex, format a line into `pending` and update the running hash; Writer swaps that
 * buffer out and writes it with the lock released. Methods ending in Locked expect the caller to
 * hold the mutex. Origin and settings must be set before the first entry, which writes the header
 * and freezes them. Finish adds the final state and the hash, then joins the writer before the
 * file is closed.
 */
#include "replay/recorder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <system_error>

#include "files/files.h"
#include "flow/local_time.h"
#include "replay/recording.h"
#include "rules/character_file.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

// The writer's pace: often enough that little is lost if the program dies.
constexpr auto kWriteInterval = std::chrono::milliseconds(250);

void Say(const std::string& text) { std::fprintf(stderr, "mirkholme: %s\n", text.c_str()); }

// `text` as one field (or, with `keep` ' ', one line): blanks become '_'.
std::string Word(const std::string& text, char keep = 0) {
  std::string out;
  for (char c : text) out += c != keep && (c == ' ' || c == '\n' || c == '\r' || c == '\t') ? '_' : c;
  // An empty text becomes "?", so that its place in a blank-separated line is still filled.
  return out.empty() ? "?" : out;
}

// The names the recorder gives: <date>-<time>.mrec, or <date>-<time>_NN.mrec
// for a second start within the same second.
bool IsRecorderName(const std::string& name) {
  const std::string suffix = kRecordingSuffix;
  const auto digits = [&](size_t from, size_t count) {
    for (size_t i = from; i < from + count; ++i) {
      if (name[i] < '0' || name[i] > '9') return false;
    }
    return true;
  };
  // A stem is 15 characters (8 digits, a dash, 6 digits) or 18 with "_NN". A name shorter than the
  // suffix gets stem 0 and fails the comparison, and the length test comes first so that the fixed
  // positions read below exist.
  const size_t stem = name.size() >= suffix.size() ? name.size() - suffix.size() : 0;
  if (name.compare(stem, std::string::npos, suffix) != 0 || (stem != 15 && stem != 18)) return false;
  if (!digits(0, 8) || name[8] != '-' || !digits(9, 6)) return false;
  return stem == 15 || (name[15] == '_' && digits(16, 2));
}

// Removes the oldest recordings so that one more leaves kRecordingsKept. Only
// the recorder's own files count and go: a recording the player named and
// put there is theirs.
void PruneRecordings(const fs::path& folder) {
  std::error_code error;
  std::vector<fs::path> found;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (IsRecorderName(it->path().filename().string()) && it->is_regular_file(error)) found.push_back(it->path());
  }
  // Names begin with the date and time, so their order is their age.
  std::sort(found.begin(), found.end());
  // Reaching the limit already removes one, which makes room for the file about to be opened. A
  // file that cannot be removed still leaves the list, so the loop ends.
  while (found.size() >= kRecordingsKept) {
    fs::remove(found.front(), error);
    found.erase(found.begin());
  }
}

}  // namespace

// Without a Finish before it, the file gets no end line. After Finish there is no thread to join
// and no file to close, so this changes nothing.
CRecorder::~CRecorder() {
  {
    // The lock must be released before the join: the writer needs the mutex to see `stopping` and
    // leave.
    std::lock_guard<std::mutex> lock(mutex);
    active = false;
    stopping = true;
  }
  wake.notify_one();
  if (writer.joinable()) writer.join();
  CloseFile();
}

// Call this after the writer is joined, since `file` and `wroteAny` are used here without the
// lock. With no file open it reports success, so a second call is harmless.
bool CRecorder::CloseFile() {
  if (!file) return true;
  const bool closed = std::fclose(file) == 0;
  file = nullptr;
  // Only an empty regular file of ours: never a device given as the path.
  std::string bytes;
  // A failed write can still have left some bytes while `wroteAny` is false, so the file itself is
  // checked as well.
  if (!wroteAny && files::IsPlainFile(path) && files::ReadWholeFile(path, 0, bytes) == files::ReadStatus::Ok)
    files::RemoveFile(path);
  return closed;
}

bool CRecorder::Start(const std::string& folder, const std::string& program) {
  std::error_code error;
  fs::create_directories(folder, error);
  // The result of making the folder is not looked at; what counts is that a folder is there now.
  if (!fs::is_directory(folder, error)) {
    Say("cannot record this run: " + folder + " is not a folder that can be made");
    return false;
  }
  PruneRecordings(folder);
  const std::string stamp = LocalTimeText("%Y%m%d-%H%M%S", "00000000-000000");
  fs::path target = fs::path(folder) / (stamp + kRecordingSuffix);
  // Two starts within a second: _02, _03, ... sort after the first.
  for (int n = 2; fs::exists(target, error) && n < 100; ++n) {
    // The number stays at two digits because IsRecorderName accepts exactly two. If _99 is taken
    // too, Open fails on the existing file and does not overwrite it.
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "_%02d", n);
    target = fs::path(folder) / (stamp + suffix + kRecordingSuffix);
  }
  return Open(target.string(), program);
}

bool CRecorder::StartFile(const std::string& filePath, const std::string& program) { return Open(filePath, program); }

// Refuses while a file is open or a writer runs. A path under /dev/ is opened without "x", because
// a device already exists and an exclusive open would fail.
bool CRecorder::Open(const std::string& filePath, const std::string& program) {
  if (file || writer.joinable()) return false;
  // "x": never write over another recording; "b": the same bytes on every
  // platform (Windows would write "\r\n" for each "\n").
  file = std::fopen(filePath.c_str(), filePath.rfind("/dev/", 0) == 0 ? "wb" : "wbx");
  if (!file) {
    Say("cannot record this run: " + filePath + ": " + std::error_code(errno, std::generic_category()).message());
    return false;
  }
  path = filePath;
  char line[128];
  std::snprintf(line, sizeof line, "%s %d %s %s\n", kRecordingMagic, kRecordingFormat, MIRK_VERSION,
                Word(program).c_str());
  // The header is only kept here; it reaches the file with the first entry. These fields are set
  // before the thread starts, so they need no lock.
  headerLine = line;
  active = true;
  writer = std::thread([this] { Writer(); });
  return true;
}

void CRecorder::SetOrigin(uint32_t seedValue, uint32_t tick, bool fixed) {
  std::lock_guard<std::mutex> lock(mutex);
  if (originWritten) return;
  seed = seedValue;
  seedFixed = fixed;
  startTick = tick;
}

void CRecorder::SetSettings(std::vector<std::string> lines) {
  std::lock_guard<std::mutex> lock(mutex);
  if (originWritten) return;
  settingLines = std::move(lines);
}

bool CRecorder::Recording() const {
  std::lock_guard<std::mutex> lock(mutex);
  return active && !failed;
}

// The hash is carried from call to call, so it covers the text in the order it was appended.
void CRecorder::AppendLocked(const std::string& text) {
  hash = RecordingHash(text.data(), text.size(), hash);
  pending += text;
}

void CRecorder::EnsureOriginLocked() {
  if (originWritten) return;
  originWritten = true;
  char line[64];
  AppendLocked(headerLine);
  std::snprintf(line, sizeof line, "seed %u%s\nstart %u\n", seed, seedFixed ? " fixed" : "", startTick);
  AppendLocked(line);
  for (const std::string& setting : settingLines) AppendLocked("set " + Word(setting, ' ') + "\n");
  // The first timed entry counts from the start tick: with start 1000, a key at 1016 gets 16.
  lastTick = startTick;
}

void CRecorder::FlushRunLocked() {
  if (runCount == 0) return;
  char line[48];
  // Three frames 16 ticks apart become "F 16 3", a single one "F 16".
  if (runCount == 1) {
    std::snprintf(line, sizeof line, "F %u\n", runStep);
  } else {
    std::snprintf(line, sizeof line, "F %u %u\n", runStep, runCount);
  }
  runCount = 0;
  AppendLocked(line);
}

uint32_t CRecorder::DeltaLocked(uint32_t tick) {
  // Suspend and resume come from the window thread and may carry a tick a
  // moment older than the frame thread's last: never go back.
  if (int32_t(tick - lastTick) < 0) tick = lastTick;
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32. A
  // tick of 995 after 1000 was raised to 1000 above and gives 0.
  const uint32_t delta = tick - lastTick;
  lastTick = tick;
  return delta;
}

void CRecorder::Append(const std::string& head, std::optional<uint32_t> tick, const std::string& tail) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!active || failed) return;
  // The origin comes first because it sets the `lastTick` the delta is taken from. The frame run
  // must go out before this line, or the frames would stand after an event they preceded.
  EnsureOriginLocked();
  FlushRunLocked();
  std::string line = head;
  if (tick) line += " " + std::to_string(DeltaLocked(*tick));
  AppendLocked(line + tail + "\n");
}

void CRecorder::Key(uint32_t tick, uint32_t key) { Append("K", tick, " " + std::to_string(key)); }

void CRecorder::Frame(uint32_t tick) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!active || failed) return;
  EnsureOriginLocked();
  const uint32_t delta = DeltaLocked(tick);
  // With a start at 0, frames at 16, 32, 48 and 65 make a run of three steps of 16; the step of 17
  // then flushes it and opens a new run. `lastTick` has moved on even when the frame only raises
  // the count.
  if (runCount > 0 && delta == runStep && runCount < kMaxFrameRun) {
    ++runCount;
    return;
  }
  FlushRunLocked();
  runStep = delta;
  runCount = 1;
}

void CRecorder::PauseKey(uint32_t pause, uint32_t tick, uint32_t key) {
  Append("P " + std::to_string(pause), tick, " " + std::to_string(key));
}

void CRecorder::PauseEnd(uint32_t pause, uint32_t tick, uint32_t heldMs) {
  Append("E " + std::to_string(pause), tick, " " + std::to_string(heldMs));
}

void CRecorder::CharacterWrite(bool written) { Append(written ? "W 1" : "W 0"); }

void CRecorder::SettingChanged(const std::string& line, bool written) {
  Append(std::string(written ? "V 1 " : "V 0 ") + Word(line, ' '));
}

void CRecorder::CharacterRead(const std::string& name, const std::string* bytes) {
  // The name is written as it stands, without Word, so a name that fails this test gets no entry.
  if (!IsStorableName(name)) return;
  std::string line = "C " + name + " ";
  // A missing file is "-", while an empty one leaves nothing after the blank, so the two stay
  // distinct.
  if (!bytes) {
    line += "-";
  } else {
    static const char digits[] = "0123456789abcdef";
    for (const char c : *bytes) {
      // Plain char may be signed; the cast keeps both table indexes within 0 to 15. The byte 0xC3
      // becomes "c3".
      const auto b = uint8_t(c);
      line += digits[b >> 4];
      line += digits[b & 15];
    }
  }
  Append(line);
}

void CRecorder::SetUpAgain(uint32_t tick) { Append("I", tick); }

void CRecorder::Suspend(uint32_t tick) { Append("S", tick); }

void CRecorder::Resume(uint32_t tick) { Append("R", tick); }

void CRecorder::Finish(const std::vector<std::string>& finalState) {
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (active && !failed) {
      EnsureOriginLocked();
      FlushRunLocked();
      for (const std::string& line : finalState) {
        std::string clean = line;
        // A line break inside a state line would split it into two entries.
        std::replace(clean.begin(), clean.end(), '\n', ' ');
        AppendLocked("= " + clean + "\n");
      }
      char end[32];
      std::snprintf(end, sizeof end, "end %08x\n", hash);
      // The end line bypasses AppendLocked, so the hash it carries covers everything before it and
      // not itself.
      pending += end;
    }
    active = false;
    stopping = true;
  }
  wake.notify_one();
  if (writer.joinable()) writer.join();
  if (!CloseFile()) {
    std::lock_guard<std::mutex> lock(mutex);
    // A failure while writing was already reported by WriteChunk, so a failed close is reported
    // only when it is the first.
    if (!failed) Say("recording stopped, " + path + ": " + std::error_code(errno, std::generic_category()).message());
    failed = true;
  }
}

bool CRecorder::WriteChunk(const std::string& chunk) {
  // The flush pushes the bytes out of the C library's buffer, so a refusing disk tends to show
  // here and not only at the close.
  if (std::fwrite(chunk.data(), 1, chunk.size(), file) == chunk.size() && std::fflush(file) == 0) {
    wroteAny = true;
    return true;
  }
  Say("recording stopped, " + path + ": " + std::error_code(errno, std::generic_category()).message());
  return false;
}

void CRecorder::Writer() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    // Waiting releases the mutex, so events can be appended meanwhile; a stop request ends the
    // wait early.
    wake.wait_for(lock, kWriteInterval, [this] { return stopping; });
    // A long run of even frames is written too, so a dying program loses little.
    if (!stopping) FlushRunLocked();
    std::string chunk;
    // The swap empties `pending` under the lock, and the slow write below then holds up no
    // appending thread.
    chunk.swap(pending);
    const bool stop = stopping;
    const bool skip = failed;
    lock.unlock();
    const bool ok = skip || chunk.empty() || WriteChunk(chunk);
    lock.lock();
    if (!ok) {
      failed = true;
      // Text that arrived during the failed write is dropped; from now on `skip` discards each
      // chunk unwritten.
      pending.clear();
    }
    // `stop` was read together with the chunk. If the request came during the write, it is still
    // false here, and another round picks up the last lines, the end line among them.
    if (stop && pending.empty()) return;
  }
}
