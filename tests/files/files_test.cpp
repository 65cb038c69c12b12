// The file seam: safe reads, durable replaces, new files only, folders. The
// same tests hold for every platform's side of it.
#include "files/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#include <set>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A new folder with a random part in its name: tests run side by side,
// also other builds' under Node, where every program has the same clock
// and process number.
struct Scratch {
  fs::path root = files::MakeScratchFolder("mirk_files");
  Scratch() { EXPECT_FALSE(root.empty()) << "no scratch folder"; }
  ~Scratch() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  std::string Path(const std::string& name) const { return (root / name).generic_string(); }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(root / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(root / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  size_t Count() const { return size_t(std::distance(fs::directory_iterator(root), fs::directory_iterator())); }
};

TEST(Files, ReadWholeFileTellsWhatItFound) {
  Scratch dir;
  dir.Write("six", "abcdef");
  fs::create_directories(dir.root / "folder");
  std::string bytes = "old";
  // The limit is inclusive: six bytes fit a limit of 6, and the same file is TooLarge at 5.
  EXPECT_EQ(files::ReadWholeFile(dir.Path("six"), 6, bytes), files::ReadStatus::Ok);
  EXPECT_EQ(bytes, "abcdef");
  EXPECT_EQ(files::ReadWholeFile(dir.Path("six"), 5, bytes), files::ReadStatus::TooLarge);
  EXPECT_EQ(files::ReadWholeFile(dir.Path("none"), 99, bytes), files::ReadStatus::Missing);
  EXPECT_EQ(files::ReadWholeFile(dir.Path("none/deeper"), 99, bytes), files::ReadStatus::Missing);
  EXPECT_EQ(files::ReadWholeFile(dir.Path("folder"), 99, bytes), files::ReadStatus::NotAFile);
  // The first read left "abcdef" here, so an empty string shows that a failed read clears the
  // caller's buffer rather than leaving old contents.
  EXPECT_TRUE(bytes.empty());
  dir.Write("empty", "");
  // An empty file is a successful read, distinct from a missing one.
  EXPECT_EQ(files::ReadWholeFile(dir.Path("empty"), 99, bytes), files::ReadStatus::Ok);
  EXPECT_STREQ(files::Describe(files::ReadStatus::NotAFile), "not a regular file");
}

#ifndef _WIN32
TEST(Files, AFifoIsRefusedWithoutWaitingForAWriter) {
  Scratch dir;
  // Nobody opens the pipe for writing, so a plain blocking open for reading would wait forever.
  ASSERT_EQ(::mkfifo(dir.Path("pipe").c_str(), 0600), 0);
  std::string bytes;
  ::alarm(10);  // a read that blocked would end the test here
  EXPECT_EQ(files::ReadWholeFile(dir.Path("pipe"), 99, bytes), files::ReadStatus::NotAFile);
  files::CInputFile file;
  EXPECT_EQ(file.Open(dir.Path("pipe")), files::ReadStatus::NotAFile);
  // Nor is a line appended to one.
  EXPECT_FALSE(files::AppendLine(dir.Path("pipe"), "x\n"));
  ::alarm(0);
}
#endif

TEST(Files, ReplaceFileWritesNewAndReplacesOld) {
  Scratch dir;
  const std::string target = dir.Path("HERO.svg");
  ASSERT_TRUE(files::ReplaceFile(target, "first"));
  ASSERT_TRUE(files::ReplaceFile(target, "second, longer"));
  EXPECT_EQ(dir.Read("HERO.svg"), "second, longer");
  // The scratch folder held nothing else, so a temporary file surviving either replace would raise
  // the count to 2.
  EXPECT_EQ(dir.Count(), 1u) << "no temporary file is left behind";
  // A replace does not create missing parent folders; callers need MakeFolders first.
  EXPECT_FALSE(files::ReplaceFile(dir.Path("no/such/folder/X"), "x"));
}

TEST(Files, TheTwoStepsOfAReplaceAndTheirLeftovers) {
  Scratch dir;
  const std::string target = dir.Path("HERO.svg");
  dir.Write("HERO.svg", "old");
  std::string temp;
  ASSERT_TRUE(files::WriteTempBeside(target, "new", temp));
  // The temporary file has to lie in the target's own folder, so that the commit can be a rename
  // within one file system.
  EXPECT_EQ(files::ParentFolder(temp), dir.root.generic_string());
  // Until CommitTemp runs, the target still holds its old bytes; a save broken off between the
  // steps loses nothing.
  EXPECT_EQ(dir.Read("HERO.svg"), "old");
  // A leftover of an interrupted save is kept while it may still be in use,
  // and cleared once it is old; other files are never touched.
  dir.Write("HERO.svg.mine.tmp", "player's");
  files::RemoveStaleTemps(target);
  EXPECT_TRUE(files::IsFile(temp));
  // Both files are made an hour old, so age no longer tells them apart. Only the name does: the
  // temporary made by WriteTempBeside goes, and the player's similar "HERO.svg.mine.tmp" stays.
  fs::last_write_time(temp, fs::file_time_type::clock::now() - std::chrono::hours(1));
  fs::last_write_time(dir.root / "HERO.svg.mine.tmp", fs::file_time_type::clock::now() - std::chrono::hours(1));
  files::RemoveStaleTemps(target);
  EXPECT_FALSE(files::Exists(temp));
  EXPECT_TRUE(files::IsFile(dir.Path("HERO.svg.mine.tmp")));

  ASSERT_TRUE(files::WriteTempBeside(target, "newer", temp));
  ASSERT_TRUE(files::CommitTemp(temp, target));
  EXPECT_EQ(dir.Read("HERO.svg"), "newer");
  // The commit uses the temporary up, leaving nothing for RemoveStaleTemps.
  EXPECT_FALSE(files::Exists(temp));
}

TEST(Files, NewFilesNeverReplaceWhatIsThere) {
  Scratch dir;
  dir.Write("kept", "mine");
  EXPECT_FALSE(files::WriteNewFile(dir.Path("kept"), "theirs"));
  EXPECT_EQ(dir.Read("kept"), "mine");
  EXPECT_TRUE(files::WriteNewFile(dir.Path("fresh"), "new"));
  EXPECT_EQ(dir.Read("fresh"), "new");

  files::COutputFile out;
  EXPECT_FALSE(out.CreateNew(dir.Path("kept")));
  EXPECT_FALSE(out.LastError().empty());
  // The same object is used again on purpose: a refused CreateNew must leave it able to open
  // another file.
  ASSERT_TRUE(out.CreateNew(dir.Path("log")));
  EXPECT_TRUE(out.Write("abc", 3));
  EXPECT_TRUE(out.Sync());
  EXPECT_TRUE(out.Close());
  EXPECT_EQ(dir.Read("log"), "abc");
}

// One program at a time holds a lock file; it is free again once released
// (and, the system sees to it, once its program ended).
TEST(Files, ALockFileIsHeldByOneAtATime) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the page runs one program: its file system keeps no locks";
#endif
  Scratch dir;
  const std::string path = dir.Path("in-use.lock");
  files::CLockFile first, second;
  EXPECT_EQ(first.Take(path), files::CLockFile::Result::Held);
  EXPECT_EQ(second.Take(path), files::CLockFile::Result::Taken);
  first.Release();
  EXPECT_EQ(second.Take(path), files::CLockFile::Result::Held);
  EXPECT_EQ(first.Take(dir.Path("no/such/folder/in-use.lock")), files::CLockFile::Result::Unusable);
}

// Each line appended stays a line of its own, also after a cut last line;
// only a regular file takes one (a FIFO: above).
TEST(Files, AppendedLinesStayWholeLines) {
  Scratch dir;
  const std::string log = dir.Path("fallen.txt");
  ASSERT_TRUE(files::AppendLine(log, "one\n"));
  ASSERT_TRUE(files::AppendLine(log, "two\n"));
  EXPECT_EQ(dir.Read("fallen.txt"), "one\ntwo\n");
  dir.Write("cut.txt", "half a li");
  ASSERT_TRUE(files::AppendLine(dir.Path("cut.txt"), "three\n"));
  EXPECT_EQ(dir.Read("cut.txt"), "half a li\nthree\n");
  fs::create_directories(dir.root / "folder");
  EXPECT_FALSE(files::AppendLine(dir.Path("folder"), "x\n"));
  EXPECT_FALSE(files::AppendLine(dir.Path("no/such/folder/fallen.txt"), "x\n"));
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(::stat(log.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
#endif
}

#ifdef MIRK_APPEND_PROGRAM
// Starts the programs of `commands` (each a program and its arguments) at
// once and waits for all; how many ended with status 0.
int RunAtOnce(const std::vector<std::vector<std::string>>& commands) {
  int succeeded = 0;
#ifdef _WIN32
  // The C library's spawn joins the arguments with spaces: each is quoted.
  std::vector<intptr_t> started;
  for (const auto& command : commands) {
    std::vector<std::string> quoted;
    for (const std::string& arg : command) quoted.push_back('"' + arg + '"');
    std::vector<const char*> argv;
    for (const std::string& arg : quoted) argv.push_back(arg.c_str());
    argv.push_back(nullptr);
    const intptr_t child = ::_spawnv(_P_NOWAIT, command[0].c_str(), argv.data());
    if (child != -1) started.push_back(child);
  }
  for (intptr_t child : started) {
    int status = 1;
    if (::_cwait(&status, child, 0) != -1 && status == 0) ++succeeded;
  }
#else
  std::vector<pid_t> started;
  for (const auto& command : commands) {
    std::vector<char*> argv;
    for (const std::string& arg : command) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0) started.push_back(child);
  }
  for (pid_t child : started) {
    int status = 0;
    if (::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0) ++succeeded;
  }
#endif
  return succeeded;
}

// Heroes falling in several games at the same moment: every line of every
// program is in the record of the fallen once, whole.
TEST(Files, ProgramsAppendingAtOnceLoseNoLine) {
  Scratch dir;
  const std::string program = files::JoinPath(files::ParentFolder(files::ExecutablePath()), "append_lines")
#ifdef _WIN32
                              + ".exe"
#endif
      ;
  ASSERT_TRUE(files::IsFile(program)) << program;
  const std::string record = dir.Path("fallen.txt");
  constexpr int kPrograms = 8, kLines = 100;
  std::vector<std::vector<std::string>> commands;
  for (int p = 0; p < kPrograms; ++p) commands.push_back({program, record, "HERO" + std::to_string(p), std::to_string(kLines)});
  EXPECT_EQ(RunAtOnce(commands), kPrograms) << "a program could not append all its lines";

  std::istringstream lines(dir.Read("fallen.txt"));
  std::set<std::string> seen;
  size_t count = 0;
  for (std::string line; std::getline(lines, line); ++count) seen.insert(line);
  EXPECT_EQ(count, size_t(kPrograms * kLines));
  EXPECT_EQ(seen.size(), size_t(kPrograms * kLines)) << "lines lost, doubled or mixed";
  for (int p = 0; p < kPrograms; ++p) {
    EXPECT_EQ(seen.count("HERO" + std::to_string(p) + " 1"), 1u);
    EXPECT_EQ(seen.count("HERO" + std::to_string(p) + " " + std::to_string(kLines)), 1u);
  }
}
#endif

#ifndef _WIN32
TEST(Files, LinksAreNeverFollowedWhenWriting) {
  Scratch dir;
  dir.Write("victim", "keep me");
  ASSERT_EQ(::symlink(dir.Path("victim").c_str(), dir.Path("link").c_str()), 0);
  EXPECT_FALSE(files::WriteNewFile(dir.Path("link"), "x"));
  files::COutputFile out;
  EXPECT_FALSE(out.CreateNew(dir.Path("link")));
  EXPECT_FALSE(files::AppendLine(dir.Path("link"), "x\n"));
  EXPECT_EQ(dir.Read("victim"), "keep me");
#ifndef __EMSCRIPTEN__  // the page's file system makes no hard links
  // A second name of another file (a hard link) carries no line there.
  ASSERT_EQ(::link(dir.Path("victim").c_str(), dir.Path("fallen.txt").c_str()), 0);
  EXPECT_FALSE(files::AppendLine(dir.Path("fallen.txt"), "x\n"));
  EXPECT_EQ(dir.Read("victim"), "keep me");
#endif
  EXPECT_TRUE(files::Exists(dir.Path("link")));
  EXPECT_FALSE(files::IsPlainFile(dir.Path("link")));
  EXPECT_TRUE(files::RemoveFile(dir.Path("link")));
  EXPECT_EQ(dir.Read("victim"), "keep me");
}
#endif

TEST(Files, FoldersAndPaths) {
  Scratch dir;
  const std::string deep = dir.Path("a/b/c");
  EXPECT_TRUE(files::MakeFolders(deep, true));
  EXPECT_TRUE(files::IsFolder(deep));
  EXPECT_TRUE(files::MakeFolders(deep));  // already there
  dir.Write("a/file", "x");
  EXPECT_FALSE(files::MakeFolders(dir.Path("a/file")));
  EXPECT_FALSE(files::MakeFolders(dir.Path("a/file/sub")));
  // A path that cannot be made (longer than any the system takes, or a
  // file in the way) leaves no folder of it behind.
  std::string endless = dir.Path("long");
  while (endless.size() < 120000) endless += "/ab";
  EXPECT_FALSE(files::MakeFolders(endless + "/mirkholme", true));
  EXPECT_FALSE(files::Exists(dir.Path("long")));
  EXPECT_FALSE(files::MakeFolders(dir.Path("new/newer/") + std::string(40000, 'n')));
  EXPECT_FALSE(files::Exists(dir.Path("new")));
#ifndef _WIN32
  struct stat info {};
  ASSERT_EQ(::stat(deep.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
#endif
  auto names = files::ListFolder(dir.Path("a"));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"b", "file"}));
  EXPECT_TRUE(files::ListFolder(dir.Path("none")).empty());
  EXPECT_GE(files::AgeSeconds(dir.Path("a/file")), 0);
  EXPECT_EQ(files::AgeSeconds(dir.Path("none")), -1);

  const std::string scratch = files::MakeScratchFolder("mirk_files");
  const std::string other = files::MakeScratchFolder("mirk_files");
  EXPECT_TRUE(files::IsFolder(scratch));
  EXPECT_NE(scratch, other);
  EXPECT_FALSE(files::MakeNewFolder(scratch)) << "never a folder that is there";
  EXPECT_TRUE(files::MakeNewFolder(dir.Path("fresh folder")));
  fs::remove_all(scratch);
  fs::remove_all(other);

  EXPECT_EQ(files::JoinPath("SAVE", "HERO.svg"), "SAVE/HERO.svg");
  EXPECT_EQ(files::JoinPath("SAVE/", "HERO.svg"), "SAVE/HERO.svg");
  EXPECT_EQ(files::JoinPath("", "HERO.svg"), "HERO.svg");
  EXPECT_EQ(files::ParentFolder("SAVE/HERO.svg"), "SAVE");
  EXPECT_EQ(files::ParentFolder("HERO.svg"), ".");
  EXPECT_EQ(files::ParentFolder("/HERO.svg"), "/");
}

#ifndef _WIN32
TEST(Files, UserFoldersFollowTheXdgRules) {
  struct Case {
    const char* home;
    const char* dataHome;
    const char* configHome;
    std::string data, config;
  } cases[] = {
      {"/home/ann", nullptr, nullptr, "/home/ann/.local/share", "/home/ann/.config"},
      {"/home/ann", "/data", "/conf", "/data", "/conf"},
      {"/home/ann", "relative", "", "/home/ann/.local/share", "/home/ann/.config"},  // only absolute paths count
      {nullptr, nullptr, nullptr, "", ""},
  };
  const std::string saved[3] = {files::Environment("HOME"), files::Environment("XDG_DATA_HOME"),
                                files::Environment("XDG_CONFIG_HOME")};
  auto set = [](const char* name, const char* value) { value ? ::setenv(name, value, 1) : ::unsetenv(name); };
  for (const Case& c : cases) {
    set("HOME", c.home);
    set("XDG_DATA_HOME", c.dataHome);
    set("XDG_CONFIG_HOME", c.configHome);
    EXPECT_EQ(files::UserDataHome(), c.data);
    EXPECT_EQ(files::UserConfigHome(), c.config);
  }
  set("HOME", saved[0].empty() ? nullptr : saved[0].c_str());
  set("XDG_DATA_HOME", saved[1].empty() ? nullptr : saved[1].c_str());
  set("XDG_CONFIG_HOME", saved[2].empty() ? nullptr : saved[2].c_str());
}
#endif

// Names the game can give a file, in folders a player can have: device names
// of old (a character may be called CON), letters beyond ASCII, and paths
// longer than Windows' old limit of 260 characters.
TEST(Files, EveryNameIsAFileInAnyFolder) {
  Scratch dir;
  // The three parts and their slashes make 302 characters even before the scratch folder is added,
  // which passes 260, while each part stays short enough to be a legal name.
  const std::string deep = dir.Path(std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(60, 'c'));
  // The literal is split after \x9c because a hex escape takes every hex digit that follows, and
  // the "b" of "bermut" is one.
  for (const std::string& folder : {dir.Path("plain"), dir.Path("Spieler \xc3\x9c" "bermut"), deep}) {
    ASSERT_TRUE(files::MakeFolders(folder)) << folder;
    for (const std::string name : {"CON.svg", "NUL", "AUX.svg", "COM1.svg", "LPT1", "\xc3\x84rger \xc3\x9f.svg"}) {
      const std::string path = files::JoinPath(folder, name);
      SCOPED_TRACE(path);
      ASSERT_TRUE(files::ReplaceFile(path, "first"));
      // The second replace has an existing file to overwrite, a different path from creating one,
      // and must work for these names too.
      ASSERT_TRUE(files::ReplaceFile(path, "second"));
      std::string bytes;
      EXPECT_EQ(files::ReadWholeFile(path, 99, bytes), files::ReadStatus::Ok);
      EXPECT_EQ(bytes, "second");
      EXPECT_TRUE(files::IsPlainFile(path));
      EXPECT_FALSE(files::WriteNewFile(path, "x"));
      const auto names = files::ListFolder(folder);
      // The listing must give the name back byte for byte, in UTF-8, or a file found there could
      // not be opened again by its name.
      EXPECT_NE(std::find(names.begin(), names.end(), name), names.end());
      EXPECT_TRUE(files::RemoveFile(path));
      EXPECT_FALSE(files::Exists(path));
    }
  }
}

#ifdef _WIN32
TEST(Files, WindowsPathsAndFolders) {
  Scratch dir;
  dir.Write("HERO.svg", "hero");
  std::string native = dir.Path("HERO.svg");
  std::replace(native.begin(), native.end(), '/', '\\');
  std::string bytes;
  EXPECT_EQ(files::ReadWholeFile(native, 99, bytes), files::ReadStatus::Ok) << "'\\' is a separator too";
  // No SAVE folder exists here, yet the read succeeds: "SAVE/.." is resolved in the text of the
  // path, before the disk is asked.
  EXPECT_EQ(files::ReadWholeFile(dir.Path("SAVE/../HERO.svg"), 99, bytes), files::ReadStatus::Ok);
  EXPECT_EQ(files::ReadWholeFile("NUL", 99, bytes), files::ReadStatus::Missing) << "never the device";

  // %APPDATA% when it names a folder, else the shell's own answer; '/' inside.
  const std::string saved = files::Environment("APPDATA");
  // Set through the wide call so that the letter arrives whatever the code page is; the next check
  // expects it as the two UTF-8 bytes c3 85.
  ASSERT_EQ(_wputenv_s(L"APPDATA", L"D:\\Users\\\u00c5sa\\AppData\\Roaming"), 0);
  EXPECT_EQ(files::UserDataHome(), "D:/Users/\xc3\x85sa/AppData/Roaming");
  EXPECT_EQ(files::UserConfigHome(), files::UserDataHome());
  ASSERT_EQ(_putenv_s("APPDATA", "relative"), 0);
  // A relative value is passed over, and the folder then comes from the shell, so only its form
  // can be checked and not its exact text.
  EXPECT_NE(files::UserDataHome(), "relative");
  EXPECT_FALSE(files::UserDataHome().empty());
  EXPECT_EQ(files::UserDataHome().find('\\'), std::string::npos);
  // On Windows an empty value removes the variable, so one that was unset before is unset again.
  _putenv_s("APPDATA", saved.c_str());
  EXPECT_EQ(files::ExecutablePath().find('\\'), std::string::npos);
}
#endif

TEST(Files, TheProgramKnowsWhereItIs) {
  // Its arguments: on Windows from the wide command line, with its own
  // path first.
  const char* given[] = {"files_test", "--gtest_brief=1"};
  const files::CArguments arguments(2, given);
  // Only a lower bound, since on Windows the count comes from the real command line and not from
  // the array given here.
  ASSERT_GE(arguments.Count(), 1);
  EXPECT_NE(std::string(arguments.Values()[0]).find("files_test"), std::string::npos);
#ifndef _WIN32
  EXPECT_EQ(arguments.Count(), 2);
  EXPECT_STREQ(arguments.Values()[1], "--gtest_brief=1");
#endif
  const std::string self = files::ExecutablePath();
  ASSERT_FALSE(self.empty());
  EXPECT_TRUE(files::IsFile(self));
  // Ties the test to the name of its program: building it under a name without "files_test" makes
  // this check fail.
  EXPECT_NE(self.find("files_test"), std::string::npos);
}

}  // namespace
