#pragma once
// The file seam: the few file operations the game needs, written once per
// platform (src/platform/posix/files_posix.cpp, src/platform/win32/
// files_win32.cpp). Paths are UTF-8 and use '/' (the Win32 side turns them
// into wide paths with its own separator).
//
// Everything that reads outside input opens it so that it cannot block: a
// FIFO, a device or a folder where a file is expected is refused at once,
// never waited on. Everything that writes a file the player keeps writes it
// new beside the target under a unique name and moves it into place, so a
// planted link cannot redirect the write and an interrupted write leaves the
// old file whole.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

enum class ReadStatus {
  Ok,
  Missing,    // nothing there
  NotAFile,   // a folder, a FIFO, a device: refused without blocking
  TooLarge,   // larger than the caller allows
  Failed,     // could not be opened or read
};

// A short text for a status, in the game's words ("missing", "not a file").
const char* Describe(ReadStatus status);

// Reads a whole regular file of at most `maxBytes` into `bytes`.
ReadStatus ReadWholeFile(const std::string& path, size_t maxBytes, std::string& bytes);

// A regular file opened for reading in pieces (recordings, sounds read as
// they play). Not copyable.
class CInputFile {
 public:
  CInputFile() = default;
  ~CInputFile();
  CInputFile(const CInputFile&) = delete;
  CInputFile& operator=(const CInputFile&) = delete;

  // Opens a regular file without blocking; its size is then Size().
  ReadStatus Open(const std::string& path);
  uint64_t Size() const { return size; }
  // Up to `count` bytes; 0 at the end, -1 on a read error.
  int64_t Read(void* data, size_t count);
  // The next Read starts `offset` bytes from the file's start.
  bool Seek(uint64_t offset);
  void Close();

 private:
  intptr_t handle = -1;
  uint64_t size = 0;
};

// A file created new for writing (recordings). Never opens an existing file
// or follows a link; not copyable.
class COutputFile {
 public:
  COutputFile() = default;
  ~COutputFile();
  COutputFile(const COutputFile&) = delete;
  COutputFile& operator=(const COutputFile&) = delete;

  // False when the file exists already or cannot be made; the reason is
  // then LastError().
  bool CreateNew(const std::string& path);
  bool IsOpen() const { return handle != -1; }
  // Writes all of it; false on a short write (a full disk).
  bool Write(const void* data, size_t count);
  // Pushes the bytes to the disk itself.
  bool Sync();
  bool Close();
  const std::string& LastError() const { return error; }

 private:
  intptr_t handle = -1;
  std::string error;
};

// A lock that one program at a time holds on a file, released when the
// program ends however it ends (killed too). Not copyable.
class CLockFile {
 public:
  CLockFile() = default;
  ~CLockFile();
  CLockFile(const CLockFile&) = delete;
  CLockFile& operator=(const CLockFile&) = delete;

  enum class Result {
    Held,      // this program holds it now
    Taken,     // another program holds it
    Unusable,  // the file cannot be made or locked (a read-only folder)
  };
  // Takes the lock on `path` (made when missing), without waiting.
  Result Take(const std::string& path);
  void Release();

 private:
  intptr_t handle = -1;
};

// Temporary files of WriteTempBeside are named <target>.<8 letters>.tmp.
inline constexpr const char* kTempNameSuffix = ".tmp";

// Writes `bytes` to a new file beside `target` with a unique name (made for
// this call only, owner-only access), flushed to the disk. The path is left
// in `tempPath` when the file was made, also when writing it failed.
bool WriteTempBeside(const std::string& target, const std::string& bytes, std::string& tempPath);
// Moves `tempPath` over `target` in one step and makes the move durable.
bool CommitTemp(const std::string& tempPath, const std::string& target);
// Both steps; the temporary file is removed again when either fails.
bool ReplaceFile(const std::string& target, const std::string& bytes);
// Removes temporary files that an interrupted ReplaceFile of `target` left
// behind, once they are old enough that no other save can still own them.
void RemoveStaleTemps(const std::string& target);
// Writes `bytes` into `path` only when nothing is there yet: written beside
// it and moved into place in one step that refuses a file made meanwhile, so
// that the name never holds a cut file, however the program ends.
bool WriteNewFile(const std::string& path, const std::string& bytes);
// Appends `line` (ending in '\n') to the file at `path`, made owner-only when
// missing, as a line of its own: after a '\n' when the file's last line was
// cut. Only a regular file of one name is written: a link is never followed,
// a file with a second name (a hard link) refused, a FIFO or a device refused
// without waiting. Programs appending at the same moment each get their whole
// line in (on Windows one waits for the other). Flushed to the disk; false
// when it failed.
bool AppendLine(const std::string& path, const std::string& line);

// Creates the folder (and its parents) when missing; owner-only access when
// `ownerOnly`. True when it is a folder afterwards; when it cannot be made,
// the folders made on the way are removed again.
bool MakeFolders(const std::string& path, bool ownerOnly = false);
// Makes one folder that is not there yet, for the user alone; false when
// anything is there already or it cannot be made.
bool MakeNewFolder(const std::string& path);
// A new folder of its own in the system's temporary folder, named
// <stem>-<8 letters>; "" when none can be made.
std::string MakeScratchFolder(const std::string& stem);
bool IsFolder(const std::string& path);
// A regular file (links are followed).
bool IsFile(const std::string& path);
// Anything at all is there, a dangling link included.
bool Exists(const std::string& path);
// The names in a folder (no "." or ".."); empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& path);
// A regular file that is not a link.
bool IsPlainFile(const std::string& path);
// Removes a file (a link itself, never what it points at).
bool RemoveFile(const std::string& path);
// Seconds since the file was last written; -1 when it cannot be told.
int64_t AgeSeconds(const std::string& path);

// The program's arguments as UTF-8. On Windows they are read again from the
// wide command line, since the narrow one keeps only the letters of the
// local code page (a folder named for Åsa would lose its Å).
class CArguments {
 public:
  CArguments(int argc, const char* const* argv);
  int Count() const { return int(pointers.size()); }
  // Count() strings, as main's argv.
  const char* const* Values() const { return pointers.data(); }

 private:
  std::vector<std::string> text;
  std::vector<const char*> pointers;
};

// The running program's own file, absolute; "" when it cannot be told.
std::string ExecutablePath();
// An environment variable's value; "" when it is not set.
std::string Environment(const char* name);
// Where this user's programs keep their data and their settings: on Linux
// $XDG_DATA_HOME (default ~/.local/share) and $XDG_CONFIG_HOME (default
// ~/.config), on Windows %APPDATA% for both. "" when neither can be told.
std::string UserDataHome();
std::string UserConfigHome();

// A write past the user's file size limit then fails like one to a full
// disk, which every writer handles, instead of killing the program
// (SIGXFSZ). Once, at the start of each program.
void TreatFileSizeLimitAsFullDisk();

// `folder` + '/' + `name`.
std::string JoinPath(const std::string& folder, const std::string& name);
// The folder part of a path ("." when there is none).
std::string ParentFolder(const std::string& path);

}  // namespace files
