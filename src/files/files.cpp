// The parts of the file seam that need no platform call of their own.
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include "files/files.h"
#include "files/files_internal.h"

namespace files {

namespace {

// Leftover temporary files younger than this may belong to a save in progress.
constexpr int64_t kStaleTempSeconds = 600;
// UniqueTag makes tags of this length and IsTempNameOf measures names by it, so both must keep
// using the same constant or leftovers stop being recognised.
constexpr size_t kTempTagLength = 8;

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// <target>.<tag>.tmp, as WriteTempBeside names them.
bool IsTempNameOf(const std::string& name, const std::string& targetName) {
  // For the target "hero.sav" a match has 8 + 1 + 8 + 4 = 21 characters, such as
  // "hero.sav.Ab3dE6gH.tmp". The exact length keeps out longer names that merely share the start
  // and end; the tag's own characters are not checked.
  const size_t suffix = std::strlen(kTempNameSuffix);
  return name.size() == targetName.size() + 1 + kTempTagLength + suffix &&
         name.compare(0, targetName.size(), targetName) == 0 && name[targetName.size()] == '.' &&
         name.compare(name.size() - suffix, suffix, kTempNameSuffix) == 0;
}

}  // namespace

const char* Describe(ReadStatus status) {
  switch (status) {
    case ReadStatus::Ok: return "read";
    case ReadStatus::Missing: return "missing";
    case ReadStatus::NotAFile: return "not a regular file";
    case ReadStatus::TooLarge: return "too large";
    case ReadStatus::Failed: break;
  }
  return "unreadable";
}

// `bytes` holds the file's contents only when the result is Ok; a failure during the reading
// leaves it at its working size.
ReadStatus ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  CInputFile file;
  const ReadStatus status = file.Open(path);
  if (status != ReadStatus::Ok) return status;
  if (file.Size() > maxBytes) return ReadStatus::TooLarge;
  // The size may have changed since the open: read to the end, within the cap.
  bytes.resize(size_t(file.Size()) + 1);
  size_t have = 0;
  for (;;) {
    // The spare byte lets an unchanged file finish without growing the buffer: 100 bytes land in
    // 101, and the next read, with one byte of room, returns 0. Only a file that grew meanwhile
    // gets here with a full buffer.
    if (have == bytes.size()) bytes.resize(have + 4096);
    const int64_t n = file.Read(bytes.data() + have, bytes.size() - have);
    if (n < 0) return ReadStatus::Failed;
    if (n == 0) break;
    have += size_t(n);
    if (have > maxBytes) return ReadStatus::TooLarge;
  }
  bytes.resize(have);
  return ReadStatus::Ok;
}

bool ReplaceFile(const std::string& target, const std::string& bytes) {
  std::string tempPath;
  // The move runs only after a complete, flushed write, so a failed write never touches the
  // target.
  const bool written = WriteTempBeside(target, bytes, tempPath) && CommitTemp(tempPath, target);
  // An empty `tempPath` means that no temporary file was made, so there is nothing to remove.
  if (!written && !tempPath.empty()) RemoveFile(tempPath);
  return written;
}

void RemoveStaleTemps(const std::string& target) {
  const std::string folder = ParentFolder(target);
  const std::string targetName = BaseName(target);
  for (const std::string& name : ListFolder(folder)) {
    if (!IsTempNameOf(name, targetName)) continue;
    const std::string path = JoinPath(folder, name);
    // An age that cannot be told is -1, below the limit, so such a file stays. Links and folders
    // with a matching name stay too.
    if (IsPlainFile(path) && AgeSeconds(path) >= kStaleTempSeconds) RemoveFile(path);
  }
}

void TreatFileSizeLimitAsFullDisk() {
#ifdef SIGXFSZ
  // With the signal ignored, write() returns -1 with EFBIG, which WriteAll reports as a failed
  // write.
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::string UniqueTag() {
  // Seeded once per thread, so threads need no lock and, with the thread's id in the seed, do not
  // share one sequence.
  static thread_local std::mt19937_64 generator(
      std::random_device{}() ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      uint64_t(std::hash<std::thread::id>{}(std::this_thread::get_id())) << 1);
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string tag;
  // The subtraction leaves out the string's closing zero byte, so the index stays within the 62
  // letters and digits.
  for (size_t i = 0; i < kTempTagLength; ++i) tag += kDigits[generator() % (sizeof kDigits - 1)];
  return tag;
}

bool MakeFolders(const std::string& path, bool ownerOnly) {
  if (path.empty()) return false;
#if defined(PATH_MAX) && !defined(_WIN32)
  // Longer than the system takes a path: nothing can be made (Windows takes
  // long paths in the form the file seam uses).
  if (path.size() >= PATH_MAX) return false;
#endif
  if (IsFolder(path)) return true;
  // The folders missing, the deepest first.
  std::vector<std::string> missing;
  for (std::string at = path;;) {
    missing.push_back(at);
    const std::string parent = ParentFolder(at);
    if (parent == at || parent == "." || parent == "/" || IsFolder(parent)) break;
    at = parent;
  }
  // Made from the top down. When one cannot be made (a path too long for
  // the system, a file in the way), those made here are taken away again:
  // a folder that cannot be had leaves nothing behind.
  std::vector<std::string> made;
  for (size_t i = missing.size(); i-- > 0;) {
    if (CreateFolder(missing[i], ownerOnly)) {
      made.push_back(missing[i]);
      continue;
    }
    // Made meanwhile by someone else is as good.
    if (IsFolder(missing[i])) continue;
    for (size_t j = made.size(); j-- > 0;) RemoveEmptyFolder(made[j]);
    return false;
  }
  return true;
}

bool MakeNewFolder(const std::string& path) { return CreateFolder(path, true); }

std::string MakeScratchFolder(const std::string& stem) {
  std::error_code error;
  const std::string temp = std::filesystem::temp_directory_path(error).generic_string();
  if (error || temp.empty()) return "";
  for (int attempt = 0; attempt < 16; ++attempt) {
    const std::string path = JoinPath(temp, stem + "-" + UniqueTag());
    // CreateFolder fails on a name already taken, so a returned folder was made by this call;
    // another tag is tried up to 16 times.
    if (MakeNewFolder(path)) return path;
  }
  return "";
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // A slash in first place is the root itself: "/x" gives "/", where the cut below would give an
  // empty string.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace files
