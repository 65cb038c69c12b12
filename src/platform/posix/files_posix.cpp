// The file seam on POSIX calls.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "files/files.h"
#include "files/files_internal.h"

namespace files {

namespace {


// Opens for reading without ever blocking: O_NONBLOCK keeps a FIFO from
// waiting for a writer, and only a regular file is kept.
ReadStatus OpenRegular(const std::string& path, int& fd, uint64_t& size) {
  fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadStatus::Missing : ReadStatus::Failed;
  struct stat info {};
  const bool known = ::fstat(fd, &info) == 0;
  if (!known || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fd = -1;
    return known ? ReadStatus::NotAFile : ReadStatus::Failed;
  }
  // Reads of a regular file never block; plain mode from here on.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  size = uint64_t(info.st_size);
  return ReadStatus::Ok;
}

bool WriteAll(int fd, const void* data, size_t count) {
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::write(fd, p, count);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    count -= size_t(n);
  }
  return true;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

// Creates a new file that no link can redirect, owner-only.
int CreateExclusive(const std::string& path) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

}  // namespace

CInputFile::~CInputFile() { Close(); }

ReadStatus CInputFile::Open(const std::string& path) {
  Close();
  int fd = -1;
  const ReadStatus status = OpenRegular(path, fd, size);
  handle = fd;
  return status;
}

int64_t CInputFile::Read(void* data, size_t count) {
  if (handle < 0) return -1;
  for (;;) {
    const ssize_t n = ::read(int(handle), data, count);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool CInputFile::Seek(uint64_t offset) {
  return handle >= 0 && offset <= uint64_t(INT64_MAX) && ::lseek(int(handle), off_t(offset), SEEK_SET) >= 0;
}

void CInputFile::Close() {
  if (handle >= 0) ::close(int(handle));
  handle = -1;
  size = 0;
}

COutputFile::~COutputFile() { Close(); }

bool COutputFile::CreateNew(const std::string& path) {
  Close();
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  handle = fd;
  error.clear();
  return true;
}

bool COutputFile::Write(const void* data, size_t count) {
  if (handle < 0) return false;
  if (WriteAll(int(handle), data, count)) return true;
  error = std::strerror(errno);
  return false;
}

bool COutputFile::Sync() { return handle >= 0 && ::fsync(int(handle)) == 0; }

bool COutputFile::Close() {
  if (handle < 0) return true;
  const bool ok = ::close(int(handle)) == 0;
  handle = -1;
  return ok;
}

CLockFile::~CLockFile() { Release(); }

CLockFile::Result CLockFile::Take(const std::string& path) {
  Release();
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return Result::Unusable;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return Result::Unusable;
  }
  // flock: held by this open file, gone with the program.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const bool taken = errno == EWOULDBLOCK;
    ::close(fd);
    return taken ? Result::Taken : Result::Unusable;
  }
  handle = fd;
  return Result::Held;
}

void CLockFile::Release() {
  if (handle >= 0) ::close(int(handle));
  handle = -1;
}

bool WriteTempBeside(const std::string& target, const std::string& bytes, std::string& tempPath) {
  tempPath.clear();
  int fd = -1;
  std::string path;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    path = target + "." + UniqueTag() + kTempNameSuffix;
    fd = CreateExclusive(path);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  tempPath = path;
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool CommitTemp(const std::string& tempPath, const std::string& target) {
  if (::rename(tempPath.c_str(), target.c_str()) != 0) return false;
  SyncFolder(ParentFolder(target));
  return true;
}

namespace {

// Moves `tempPath` to `target` only where nothing is there: in one step, so
// the name holds the whole file or nothing.
bool PlaceIfFree(const std::string& tempPath, const std::string& target) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
#endif
  // Where the file system cannot rename so, a second name for the file is
  // made only where there is none.
  if (::link(tempPath.c_str(), target.c_str()) == 0) {
    ::unlink(tempPath.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Neither (a file system without links): the last look and the move are
  // two steps, and a file made between them is replaced.
  return !Exists(target) && ::rename(tempPath.c_str(), target.c_str()) == 0;
}

}  // namespace

bool WriteNewFile(const std::string& path, const std::string& bytes) {
  // Written beside it first: a program killed meanwhile leaves no cut file
  // under the name, only a temporary one that a later call removes.
  RemoveStaleTemps(path);
  if (Exists(path)) return false;
  std::string tempPath;
  const bool written = WriteTempBeside(path, bytes, tempPath) && PlaceIfFree(tempPath, path);
  if (!tempPath.empty()) ::unlink(tempPath.c_str());
  if (written) SyncFolder(ParentFolder(path));
  return written;
}

bool AppendLine(const std::string& path, const std::string& line) {
  // Read and write: the last byte tells whether the file ends a line.
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  if (fd < 0) return false;
  // A file with a second name (a hard link planted there) would carry the
  // line to wherever that name is: refused too.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink > 1) {
    ::close(fd);
    return false;
  }
  // One appender at a time (the others wait here), so that the look at the
  // last byte sees a whole line of another game, never one half written,
  // which would put an empty line in between.
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) break;
  }
  std::string bytes = line;
  char last = '\n';
  if (::fstat(fd, &info) == 0 && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n')
    bytes.insert(0, "\n");
  bool ok = WriteAll(fd, bytes.data(), bytes.size());
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

bool CreateFolder(const std::string& path, bool ownerOnly) {
  return !path.empty() && ::mkdir(path.c_str(), ownerOnly ? 0700 : 0755) == 0;
}

bool RemoveEmptyFolder(const std::string& path) { return ::rmdir(path.c_str()) == 0; }

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsPlainFile(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(path.c_str());
  if (!dir) return names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

bool RemoveFile(const std::string& path) { return ::unlink(path.c_str()) == 0; }

CArguments::CArguments(int argc, const char* const* argv) {
  for (int i = 0; i < argc && argv && argv[i]; ++i) text.push_back(argv[i]);
  for (const std::string& t : text) pointers.push_back(t.c_str());
}

std::string ExecutablePath() {
  std::string path(4096, '\0');
  const ssize_t n = ::readlink("/proc/self/exe", path.data(), path.size());
  if (n <= 0 || size_t(n) >= path.size()) return "";
  path.resize(size_t(n));
  return path;
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

namespace {
// An XDG base folder: the variable when it holds an absolute path, else the
// fallback under the home folder.
std::string XdgHome(const char* variable, const char* fallback) {
  const std::string value = Environment(variable);
  if (!value.empty() && value[0] == '/') return value;
  const std::string home = Environment("HOME");
  if (home.empty() || home[0] != '/') return "";
  return JoinPath(home, fallback);
}
}  // namespace

std::string UserDataHome() { return XdgHome("XDG_DATA_HOME", ".local/share"); }

std::string UserConfigHome() { return XdgHome("XDG_CONFIG_HOME", ".config"); }

int64_t AgeSeconds(const std::string& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return -1;
  return int64_t(std::time(nullptr) - info.st_mtime);
}


}  // namespace files
