// mirkholme-replay as people run it, a child process in the game folder:
// --save never replaces or removes a file, refusals name their line and end
// with status 2, a file that is no regular file is refused at once, and a
// recording of 200 MB plays in little memory (peak RSS of the child, beside
// that of a one-line recording as the floor).

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "replay/recording_text.h"
#include "version.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

class CScratch {
 public:
  CScratch() {
    std::string pattern = (fs::temp_directory_path() / "mirk-replay-tool-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
  }
  ~CScratch() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  std::string path;
};

struct ToolRun {
  int status = -1;  // the exit status; -1 killed (it did not end in time)
  std::string out;
  std::string err;
  long peakKb = 0;  // the child's peak resident set
};

// Runs mirkholme-replay (the game folder's unless `program` names another)
// with `args`; a run that has not ended after `limit` is killed (a hang, not
// a measurement).
ToolRun RunTool(const std::vector<std::string>& args, const std::string& scratch,
                std::chrono::seconds limit = std::chrono::seconds(60),
                std::string program = std::string(MIRK_GAME_DIR) + "/mirkholme-replay") {
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string outPath = scratch + "/stdout";
  const std::string errPath = scratch + "/stderr";
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  ToolRun run;
  const int spawned = posix_spawn(&child, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return run;
  int status = 0;
  struct rusage usage {};
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (::wait4(child, &status, WNOHANG, &usage) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::wait4(child, &status, 0, &usage);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.peakKb = usage.ru_maxrss;
  run.out = ReadText(outPath);
  run.err = ReadText(errPath);
  return run;
}

TEST(ReplayTool, SaveNeverReplacesOrRemovesAFile) {
  CScratch dir;
  const std::string keep = dir.path + "/keep";
  fs::create_directories(keep);
  const std::string hero(236, '\x07');
  WriteText(keep + "/HERO.svg", hero);
  WriteText(keep + "/NOBODY.svg", "a character the recording says was not there");
  WriteText(dir.path + "/victim.txt", "not a character");
  fs::create_symlink(dir.path + "/victim.txt", keep + "/LINKED.svg");
  // The run read HERO (five bytes), LINKED and NEWBIE, and found no NOBODY.
  const std::string file = dir.path + "/run.mrec";
  WriteText(file, Sealed("F 25\nC HERO 0102030405\nC NOBODY -\nC LINKED 0a0b\nC NEWBIE 0c0d\nF 25\n"));

  const ToolRun run = RunTool({"--headless", "--save", keep, file}, dir.path);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadText(keep + "/HERO.svg"), hero);
  EXPECT_EQ(ReadText(keep + "/NOBODY.svg"), "a character the recording says was not there");
  EXPECT_TRUE(fs::is_symlink(keep + "/LINKED.svg"));
  EXPECT_EQ(ReadText(dir.path + "/victim.txt"), "not a character");
  EXPECT_EQ(ReadText(keep + "/NEWBIE.svg"), "\x0c\x0d") << "a free name is kept";
  EXPECT_NE(run.err.find("left as they were"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" HERO.svg"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find(" LINKED.svg"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("NEWBIE"), std::string::npos) << run.err;
}

TEST(ReplayTool, RefusalsNameTheLineAndEndWithStatusTwo) {
  CScratch dir;
  const std::string fifo = dir.path + "/fifo.mrec";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Seven idle hours in one line; an hour and a step.
  const std::string idle = dir.path + "/idle.mrec";
  WriteText(idle, Sealed("F 25 1048576\n"));
  const std::string hour = dir.path + "/hour.mrec";
  WriteText(hour, Sealed("F 25 144001\n"));
  const std::string huge = dir.path + "/huge.mrec";
  WriteText(huge, kTestRecordingHeader);
  fs::resize_file(huge, kMaxRecordingBytes + 1);  // sparse: no disk is filled
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{fifo}, "not a regular file"},
      {{dir.path}, "not a regular file"},
      {{idle}, "line 4: more than 288000 frame steps (2 hours of play"},
      {{idle}, "--max-hours H takes a longer one"},
      {{"--max-hours", "1", hour}, "line 4: more than 144000 frame steps (1 hour of play"},
      {{"--max-hours", "0", hour}, "--max-hours takes a whole number of hours from 1 to 576"},
      {{"--max-hours", "577", hour}, "--max-hours takes"},
      {{"--max-hours", "2h", hour}, "--max-hours takes"},
      {{huge}, "larger than 1 GiB"},
      {{dir.path + "/missing.mrec"}, "cannot open it"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--headless"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args.back());
    // A reader that waited on the FIFO, or played the idle hours, would be killed here.
    const ToolRun run = RunTool(args, dir.path, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
  }
}

// --help and --version as a packager's tools call them: the answer on
// standard output and status 0; with more on the line, a refusal.
TEST(ReplayTool, HelpAndVersionAnswerWithStatusZero) {
  CScratch dir;
  const struct {
    std::vector<std::string> args;
    int status;
    const char* out;  // a part of standard output ("" for none)
  } cases[] = {
      {{"--help"}, 0, "usage: mirkholme-replay [--headless]"},
      {{"--help"}, 0, "--save DIR"},
      {{"--version"}, 0, "mirkholme-replay " MIRK_VERSION "\n"},
      {{"--help", "run.mrec"}, 2, ""},
      {{"--headless", "--version"}, 2, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ToolRun run = RunTool(c.args, dir.path, std::chrono::seconds(10));
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_NE(run.out.find(c.out), std::string::npos) << run.out;
    EXPECT_EQ(c.status == 0 ? run.err : run.out, "");
  }
}

// A headless replay computes its states without a picture or a sound: a
// copy of the program with no MEDIA anywhere near plays to the same state as
// the game folder's and names no missing file (as under Node, where the
// program's place is Node's own).
TEST(ReplayTool, AHeadlessReplayNeedsNoMedia) {
  CScratch dir;
  const std::string alone = dir.path + "/alone/mirkholme-replay";
  fs::create_directories(dir.path + "/alone");
  fs::copy_file(std::string(MIRK_GAME_DIR) + "/mirkholme-replay", alone);
  const std::string file = dir.path + "/run.mrec";
  WriteText(file, Sealed("F 25 40\nK 0 83\nF 25 40\nK 0 13\nF 25 40\n"));

  const ToolRun inGame = RunTool({"--headless", file}, dir.path);
  const ToolRun played = RunTool({"--headless", file}, dir.path, std::chrono::seconds(60), alone);
  ASSERT_EQ(inGame.status, 0) << inGame.err;
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_EQ(played.err.find("media file"), std::string::npos) << played.err;
  EXPECT_EQ(played.err, inGame.err);
  EXPECT_EQ(played.out, inGame.out);
  EXPECT_NE(played.out.find("phase:"), std::string::npos) << played.out;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// 200 MB of keys on the title: read twice (checked, then played), never
// held. Then the same file with its last byte changed: refused at the end.
TEST(ReplayTool, A200MegabyteRecordingPlaysInLittleMemory) {
  if (kSanitized) GTEST_SKIP() << "peak memory means something only without the sanitizers' shadow memory";
  CScratch dir;
  const std::string small = dir.path + "/small.mrec";
  WriteText(small, Sealed("F 25\nK 0 65\n"));
  const std::string big = dir.path + "/big.mrec";
  {
    std::ofstream out(big, std::ios::binary);
    std::string text = std::string(kTestRecordingHeader) + "F 25\n";
    uint32_t hash = RecordingHash(text.data(), text.size());
    out << text;
    std::string block;
    for (int i = 0; i < 100000; ++i) block += "K 0 65\n";
    const uint32_t blocks = 200'000'000 / uint32_t(block.size()) + 1;
    for (uint32_t i = 0; i < blocks; ++i) {
      hash = RecordingHash(block.data(), block.size(), hash);
      out << block;
    }
    out << EndLine(hash);
  }
  ASSERT_GE(fs::file_size(big), 200'000'000u);

  const ToolRun floor = RunTool({"--headless", small}, dir.path);
  ASSERT_EQ(floor.status, 0) << floor.err;
  const ToolRun played = RunTool({"--headless", big}, dir.path, std::chrono::seconds(240));
  EXPECT_EQ(played.status, 0) << played.err;
  EXPECT_NE(played.out.find("phase: menu, title"), std::string::npos);

  // A damaged checksum is found only at the end: all of it was read.
  {
    std::fstream patch(big, std::ios::binary | std::ios::in | std::ios::out);
    patch.seekg(-2, std::ios::end);  // the last digit of the end line
    const char digit = char(patch.get());
    patch.seekp(-2, std::ios::end);
    patch.put(digit == '0' ? '1' : '0');
  }
  const ToolRun refused = RunTool({"--headless", big}, dir.path, std::chrono::seconds(240));
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("checksum"), std::string::npos) << refused.err;

  std::printf("peak RSS: one-line recording %.1f MB (the floor); 200 MB recording played %.1f MB (%.2fx), "
              "refused %.1f MB (%.2fx)\n",
              floor.peakKb / 1024.0, played.peakKb / 1024.0, double(played.peakKb) / double(floor.peakKb),
              refused.peakKb / 1024.0, double(refused.peakKb) / double(floor.peakKb));
  EXPECT_LT(played.peakKb, 64 * 1024);
  EXPECT_LT(refused.peakKb, 64 * 1024);
}

}  // namespace
