// The file seam on Win32 calls. Paths come in as UTF-8 with '/' and become
// wide, absolute "\\?\" paths with '\': no length limit, and a character
// named CON or NUL is a file like any other instead of a device.
#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdint>
#include <string>

#include "files/files.h"
#include "files/files_internal.h"

namespace files {

namespace {

std::wstring Widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(size_t(n), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const wchar_t* text, size_t length) {
  if (length == 0) return std::string();
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string narrow(size_t(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, int(length), narrow.data(), n, nullptr, nullptr);
  return narrow;
}

// A path the rest of the game can use: UTF-8 with '/'.
std::string GamePath(const std::wstring& wide) {
  std::string path = Narrow(wide.data(), wide.size());
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

bool IsSlash(wchar_t c) { return c == L'\\' || c == L'/'; }

// "C:\a\.\b\..\c" -> "C:\a\c", never above the root (the first `rootLength`
// characters, kept as they are).
std::wstring Normalise(const std::wstring& path, size_t rootLength) {
  std::wstring out = path.substr(0, rootLength);
  std::vector<std::wstring> parts;
  size_t i = rootLength;
  while (i < path.size()) {
    size_t end = i;
    while (end < path.size() && !IsSlash(path[end])) ++end;
    const std::wstring part = path.substr(i, end - i);
    if (part == L"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != L".") {
      parts.push_back(part);
    }
    i = end + 1;
  }
  for (size_t p = 0; p < parts.size(); ++p) {
    if (p > 0 || (!out.empty() && out.back() != L'\\')) out += L'\\';
    out += parts[p];
  }
  if (parts.empty() && !out.empty() && out.back() != L'\\') out += L'\\';
  return out;
}

// The wide form of a game path: absolute, with "\\?\" in front, so that
// Windows takes every name literally.
std::wstring WidePath(const std::string& path) {
  std::wstring wide = Widen(path);
  if (wide.empty()) return wide;
  if (wide.rfind(L"\\\\?\\", 0) == 0) return wide;
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  const bool drive = wide.size() >= 2 && wide[1] == L':';
  if (wide.rfind(L"\\\\", 0) == 0) {
    // \\server\share\...: the share is the root.
    size_t root = wide.find(L'\\', 2);
    root = root == std::wstring::npos ? wide.size() : wide.find(L'\\', root + 1);
    if (root == std::wstring::npos) root = wide.size();
    return L"\\\\?\\UNC\\" + Normalise(wide.substr(2), root - 2);
  }
  if (drive && wide.size() >= 3 && wide[2] == L'\\') return L"\\\\?\\" + Normalise(wide, 3);
  if (drive) {
    // "C:name", relative to that drive's own folder: rare enough for the
    // system's own rules (which may take device names).
    const DWORD n = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (n == 0) return wide;
    std::wstring full(n, L'\0');
    const DWORD got = ::GetFullPathNameW(wide.c_str(), n, full.data(), nullptr);
    full.resize(got < n ? got : 0);
    return full;
  }
  const DWORD n = ::GetCurrentDirectoryW(0, nullptr);
  std::wstring current(n, L'\0');
  const DWORD got = n ? ::GetCurrentDirectoryW(n, current.data()) : 0;
  if (got == 0 || got >= n) return wide;
  current.resize(got);
  if (current.rfind(L"\\\\?\\", 0) == 0) current.erase(0, 4);
  if (wide[0] == L'\\') return L"\\\\?\\" + Normalise(current.substr(0, 2) + wide, 3);
  if (current.rfind(L"\\\\", 0) == 0) return WidePath(GamePath(current + L"\\" + wide));
  return L"\\\\?\\" + Normalise(current + L"\\" + wide, 3);
}

DWORD Attributes(const std::string& path) { return ::GetFileAttributesW(WidePath(path).c_str()); }

bool Missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
         error == ERROR_BAD_NETPATH;
}

// A file on a disk, not a folder, a pipe or a device.
bool IsDiskFile(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info{};
  return ::GetFileType(file) == FILE_TYPE_DISK && ::GetFileInformationByHandle(file, &info) &&
         !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool WriteAll(HANDLE file, const void* data, size_t count) {
  const auto* p = static_cast<const char*>(data);
  while (count > 0) {
    const DWORD chunk = count > (DWORD(1) << 30) ? (DWORD(1) << 30) : DWORD(count);
    DWORD written = 0;
    if (!::WriteFile(file, p, chunk, &written, nullptr) || written == 0) return false;
    p += written;
    count -= written;
  }
  return true;
}

std::string LastErrorText() {
  const DWORD code = ::GetLastError();
  wchar_t* text = nullptr;
  const DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
      0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string out = n ? Narrow(text, n) : "error " + std::to_string(code);
  if (text) ::LocalFree(text);
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ')) out.pop_back();
  return out;
}

// A new file for writing: CREATE_NEW never opens what is there, a link
// included.
HANDLE CreateExclusive(const std::string& path) {
  HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
  if (file != INVALID_HANDLE_VALUE && ::GetFileType(file) != FILE_TYPE_DISK) {
    ::CloseHandle(file);
    ::SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  return file;
}

// Writes, flushes and closes; true when all of it reached the disk.
bool WriteFlushClose(HANDLE file, const std::string& bytes) {
  bool ok = WriteAll(file, bytes.data(), bytes.size());
  ok = ::FlushFileBuffers(file) && ok;
  ok = ::CloseHandle(file) && ok;
  return ok;
}

HANDLE AsHandle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

// How long an append waits for other programs appending to the same file.
constexpr ULONGLONG kAppendWaitMs = 30000;

}  // namespace

CInputFile::~CInputFile() { Close(); }

ReadStatus CInputFile::Open(const std::string& path) {
  Close();
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return Missing(::GetLastError()) ? ReadStatus::Missing : ReadStatus::Failed;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ReadStatus::NotAFile;
  // Opening a pipe or a device returns at once; such handles are refused.
  HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Missing(::GetLastError()) ? ReadStatus::Missing : ReadStatus::Failed;
  LARGE_INTEGER fileSize{};
  if (!IsDiskFile(file) || !::GetFileSizeEx(file, &fileSize)) {
    ::CloseHandle(file);
    return ReadStatus::NotAFile;
  }
  handle = reinterpret_cast<intptr_t>(file);
  size = uint64_t(fileSize.QuadPart);
  return ReadStatus::Ok;
}

int64_t CInputFile::Read(void* data, size_t count) {
  if (handle == -1) return -1;
  const DWORD chunk = count > (DWORD(1) << 30) ? (DWORD(1) << 30) : DWORD(count);
  DWORD got = 0;
  if (!::ReadFile(AsHandle(handle), data, chunk, &got, nullptr)) return -1;
  return int64_t(got);
}

bool CInputFile::Seek(uint64_t offset) {
  if (handle == -1 || offset > uint64_t(INT64_MAX)) return false;
  LARGE_INTEGER to{};
  to.QuadPart = LONGLONG(offset);
  return ::SetFilePointerEx(AsHandle(handle), to, nullptr, FILE_BEGIN) != 0;
}

void CInputFile::Close() {
  if (handle != -1) ::CloseHandle(AsHandle(handle));
  handle = -1;
  size = 0;
}

COutputFile::~COutputFile() { Close(); }

bool COutputFile::CreateNew(const std::string& path) {
  Close();
  HANDLE file = CreateExclusive(path);
  if (file == INVALID_HANDLE_VALUE) {
    error = LastErrorText();
    return false;
  }
  handle = reinterpret_cast<intptr_t>(file);
  error.clear();
  return true;
}

bool COutputFile::Write(const void* data, size_t count) {
  if (handle == -1) return false;
  if (WriteAll(AsHandle(handle), data, count)) return true;
  error = LastErrorText();
  return false;
}

bool COutputFile::Sync() { return handle != -1 && ::FlushFileBuffers(AsHandle(handle)); }

bool COutputFile::Close() {
  if (handle == -1) return true;
  const bool ok = ::CloseHandle(AsHandle(handle));
  handle = -1;
  return ok;
}

CLockFile::~CLockFile() { Release(); }

CLockFile::Result CLockFile::Take(const std::string& path) {
  Release();
  // Opened without sharing: a second program's open fails while this one
  // holds it, and the system closes it when the program ends.
  HANDLE file = ::CreateFileW(WidePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? Result::Taken : Result::Unusable;
  }
  if (!IsDiskFile(file)) {
    ::CloseHandle(file);
    return Result::Unusable;
  }
  handle = reinterpret_cast<intptr_t>(file);
  return Result::Held;
}

void CLockFile::Release() {
  if (handle != -1) ::CloseHandle(AsHandle(handle));
  handle = -1;
}

bool WriteTempBeside(const std::string& target, const std::string& bytes, std::string& tempPath) {
  tempPath.clear();
  HANDLE file = INVALID_HANDLE_VALUE;
  std::string path;
  for (int attempt = 0; attempt < 16 && file == INVALID_HANDLE_VALUE; ++attempt) {
    path = target + "." + UniqueTag() + kTempNameSuffix;
    file = CreateExclusive(path);
    if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  tempPath = path;
  return WriteFlushClose(file, bytes);
}

bool CommitTemp(const std::string& tempPath, const std::string& target) {
  // Replaces the old file in one step (a plain rename refuses to), and
  // returns only once the move is on the disk.
  return ::MoveFileExW(WidePath(tempPath).c_str(), WidePath(target).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool WriteNewFile(const std::string& path, const std::string& bytes) {
  // Written beside it first and moved into place only where nothing is
  // there (no MOVEFILE_REPLACE_EXISTING): a program ended meanwhile leaves no
  // cut file under the name, only a temporary one that a later call removes.
  RemoveStaleTemps(path);
  if (Exists(path)) return false;
  std::string tempPath;
  const bool written = WriteTempBeside(path, bytes, tempPath) &&
                       ::MoveFileExW(WidePath(tempPath).c_str(), WidePath(path).c_str(), MOVEFILE_WRITE_THROUGH) != 0;
  if (!written && !tempPath.empty()) ::DeleteFileW(WidePath(tempPath).c_str());
  return written;
}

bool AppendLine(const std::string& path, const std::string& line) {
  // A link is never followed, a folder, pipe or device never written.
  const std::wstring wide = WidePath(path);
  const DWORD attributes = ::GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE)))
    return false;
  // Appending only (no plain write access): every write lands at the end.
  // Writing is not shared, so the look at the last byte and the write are
  // one step of one program; another program's append meanwhile finds the
  // file held (a sharing violation) and waits for its turn.
  HANDLE file = INVALID_HANDLE_VALUE;
  const ULONGLONG deadline = ::GetTickCount64() + kAppendWaitMs;
  for (DWORD attempt = 0;; ++attempt) {
    file = ::CreateFileW(wide.c_str(), GENERIC_READ | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file != INVALID_HANDLE_VALUE) break;
    const DWORD error = ::GetLastError();
    if ((error != ERROR_SHARING_VIOLATION && error != ERROR_LOCK_VIOLATION) || ::GetTickCount64() >= deadline)
      return false;
    // Staggered, so that waiting programs do not knock in step.
    ::Sleep(1 + (attempt * 7 + ::GetCurrentProcessId()) % 16);
  }
  // A file with a second name (a hard link planted there) would carry the
  // line to wherever that name is: refused.
  LARGE_INTEGER size{};
  BY_HANDLE_FILE_INFORMATION info{};
  if (!IsDiskFile(file) || !::GetFileSizeEx(file, &size) || !::GetFileInformationByHandle(file, &info) ||
      info.nNumberOfLinks > 1) {
    ::CloseHandle(file);
    return false;
  }
  // The last byte tells whether the file ends a line.
  std::string bytes = line;
  if (size.QuadPart > 0) {
    LARGE_INTEGER last{};
    last.QuadPart = size.QuadPart - 1;
    char end = '\n';
    DWORD got = 0;
    if (::SetFilePointerEx(file, last, nullptr, FILE_BEGIN) && ::ReadFile(file, &end, 1, &got, nullptr) && got == 1 &&
        end != '\n')
      bytes.insert(0, "\n");
  }
  return WriteFlushClose(file, bytes);
}

// Folders take the access of the folder they are made in: under the user's
// own %APPDATA% or temporary folder that is already the user's alone.
bool CreateFolder(const std::string& path, bool) {
  return !path.empty() && ::CreateDirectoryW(WidePath(path).c_str(), nullptr) != 0;
}

bool RemoveEmptyFolder(const std::string& path) { return ::RemoveDirectoryW(WidePath(path).c_str()) != 0; }

bool IsFolder(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::string& path) {
  // Opened for its attributes only, following a link to what it names.
  HANDLE file = ::CreateFileW(WidePath(path).c_str(), FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool disk = IsDiskFile(file);
  ::CloseHandle(file);
  return disk;
}

bool IsPlainFile(const std::string& path) {
  const DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE));
}

bool Exists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  std::wstring pattern = WidePath(path);
  if (pattern.empty()) return names;
  if (pattern.back() != L'\\') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE find = ::FindFirstFileW(pattern.c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = entry.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name.data(), name.size()));
  } while (::FindNextFileW(find, &entry));
  ::FindClose(find);
  return names;
}

bool RemoveFile(const std::string& path) { return ::DeleteFileW(WidePath(path).c_str()) != 0; }

int64_t AgeSeconds(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExW(WidePath(path).c_str(), GetFileExInfoStandard, &data)) return -1;
  FILETIME now{};
  ::GetSystemTimeAsFileTime(&now);
  auto ticks = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
  // FILETIME counts 100 ns steps.
  return (int64_t(ticks(now)) - int64_t(ticks(data.ftLastWriteTime))) / 10000000;
}

CArguments::CArguments(int argc, const char* const* argv) {
  int count = 0;
  if (wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count)) {
    for (int i = 0; i < count; ++i) text.push_back(Narrow(wide[i], wcslen(wide[i])));
    ::LocalFree(wide);
  } else {
    for (int i = 0; i < argc && argv && argv[i]; ++i) text.push_back(argv[i]);
  }
  for (const std::string& t : text) pointers.push_back(t.c_str());
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (n == 0) return "";
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    if (path.size() >= 32768) return "";
    path.resize(path.size() * 2);
  }
  if (path.rfind(L"\\\\?\\", 0) == 0) path.erase(0, 4);
  return GamePath(path);
}

std::string Environment(const char* name) {
  const std::wstring wideName = Widen(name ? name : "");
  if (wideName.empty()) return "";
  std::wstring value(256, L'\0');
  for (;;) {
    const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), DWORD(value.size()));
    if (n == 0) return "";
    if (n < value.size()) return Narrow(value.data(), n);
    value.resize(n);
  }
}

namespace {
// %APPDATA% (the roaming application data folder): the variable when it
// holds an absolute path, else the shell's own answer.
std::string ApplicationData() {
  std::string value = Environment("APPDATA");
  for (char& c : value) {
    if (c == '\\') c = '/';
  }
  if (value.size() >= 3 && value[1] == ':' && value[2] == '/') return value;
  if (value.rfind("//", 0) == 0) return value;
  wchar_t* folder = nullptr;
  std::string path;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &folder)) && folder) {
    path = GamePath(folder);
  }
  ::CoTaskMemFree(folder);
  return path;
}
}  // namespace

std::string UserDataHome() { return ApplicationData(); }

std::string UserConfigHome() { return ApplicationData(); }

}  // namespace files
