// mirkholme-replay [--headless] [--speed N] [--partial] [--max-hours H] [--save DIR] FILE
// mirkholme-replay --help | --version
//
// Plays a recording back in a window at the speed it was played (--speed N:
// N times faster; Esc or closing the window stops), or with --headless as
// fast as the machine allows, then prints the state the run ended in. When
// the recording holds the state the real run ended in, the two are compared.
// --partial also plays a recording that was cut short (a run that died).
// A recording of more than two hours of frame steps is refused (a headless
// replay costs each step's work), unless --max-hours H takes H hours.
// --save DIR keeps the character files of the replay's save folder in DIR
// (made when missing), for comparing them with the real ones. The replay
// always plays in a folder of its own; a file already in DIR is never
// replaced or removed: a name that is taken there is left alone, and said.
//
// Exit status: 0 played (and the same final state as recorded), 1 the game
// left the recorded path or ended elsewhere, 2 the recording was refused
// (another format version, damaged, cut short, beyond the reader's limits),
// the files could not be kept, or the command line is wrong.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/files.h"
#include "flow/game_folders.h"
#include "replay/recording.h"
#include "replay/replay_player.h"
#include "rules/character_file.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "version.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: mirkholme-replay [--headless] [--speed N] [--partial] [--max-hours H] [--save DIR] FILE\n"
    "       mirkholme-replay --help | --version\n";

int Usage(const char* why) {
  std::fprintf(stderr, "mirkholme-replay: %s\n", why);
  std::fputs(kUsage, stderr);
  return 2;
}

// What --help prints: the usage and what each option does.
int Help() {
  std::fputs(kUsage, stdout);
  std::fputs(
      "\n"
      "Plays a recording of a run (SAVE/RECORDINGS/*.mrec in the data folder) back\n"
      "and prints the state the run ended in; when the recording holds the state\n"
      "the real run ended in, the two are compared.\n"
      "\n"
      "  --headless     no window: as fast as the machine allows\n"
      "  --speed N      in the window, N times faster than it was played\n"
      "  --partial      also play a recording that was cut short (a run that died)\n"
      "  --max-hours H  take recordings of up to H hours of play (default 2)\n"
      "  --save DIR     keep the character files the replay saved in DIR; a file\n"
      "                 already there is never replaced\n"
      "\n"
      "Esc or closing the window stops a replay. Exit status: 0 played (and ended\n"
      "as recorded), 1 the game left the recorded path or ended elsewhere, 2 the\n"
      "recording was refused, the files could not be kept, or the command line is\n"
      "wrong.\n",
      stdout);
  return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

// A window that shows the replay at a chosen speed of real time.
class CWindowPacer : public IReplayPacer, private IWindowTarget {
 public:
  CWindowPacer(IWindowHost& windowHost, uint32_t firstTick, double pace, std::string icon)
      : host(windowHost), origin(firstTick), speed(pace), iconPath(std::move(icon)) {}

  bool Open() {
    WindowDesc desc;
    desc.title = "MIRKHOLME " MIRK_VERSION " REPLAY";
    desc.flags = WINDOW_RESIZABLE;
    desc.iconPath = iconPath.c_str();
    if (!host.RegisterWindowClass("MIRKHOLME REPLAY") || !host.CreateMainWindow(desc, this)) return false;
    host.ShowMainWindow();
    if (host.OpenPresenter(0x10) < 0) return false;
    host.SetPresenting(true);
    started = realClock.NowMs();
    return true;
  }

  bool WaitForTick(uint32_t tick) override {
    const double due = double(uint32_t(tick - origin)) / speed;
    for (;;) {
      Pump();
      if (stop) return false;
      const double now = double(uint32_t(realClock.NowMs() - started));
      if (now >= due) return true;
      const double left = due - now;
      host.WaitMessage(uint32_t(left < 50 ? left + 1 : 50));
    }
  }

  void Show(const CSurface& screen) override {
    host.Present(screen.Pixels(), screen.GetWidth(), screen.GetHeight());
    Pump();
  }

  bool Stopped() const { return stop; }

 private:
  void Pump() {
    ShellMessage message;
    while (host.PeekMessage(message)) host.DispatchMessage(message);
  }
  int64_t HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) override {
    if (message == MSG_KEYDOWN && wParam == KEY_ESCAPE) stop = true;
    if (message == MSG_SYSCOMMAND && (uint32_t(wParam) & 0xFFF0) == SC_CLOSE) stop = true;
    if (message == MSG_QUIT || message == MSG_DESTROY) stop = true;
    return host.DefaultWindowProc(message, wParam, lParam);
  }

  IWindowHost& host;
  CRealClock realClock;
  uint32_t origin;
  uint32_t started = 0;
  double speed;
  std::string iconPath;
  bool stop = false;
};

// A save folder of the replay's own, made new under an unused name and
// removed at the end.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    path = files::MakeScratchFolder("mirkholme-replay");
  }
  ~ScratchFolder() {
    std::error_code error;
    if (!path.empty()) fs::remove_all(path, error);
  }
};

// Copies the character files the replay ended with from `from` into
// `into`, under names that are free there. False when one cannot be written.
bool KeepCharacterFiles(const std::string& from, const std::string& into) {
  std::vector<std::string> names = files::ListFolder(from);
  std::sort(names.begin(), names.end());
  std::string leftAlone;
  bool ok = true;
  for (const std::string& name : names) {
    const size_t dot = name.rfind(".svg");
    if (dot == std::string::npos || dot + 4 != name.size() || !IsStorableName(name.substr(0, dot))) continue;
    std::string bytes;
    const std::string source = files::JoinPath(from, name);
    const std::string target = files::JoinPath(into, name);
    // A name taken in `into` (a link too) is never written through.
    if (files::ReadWholeFile(source, 1 << 20, bytes) == files::ReadStatus::Ok && files::WriteNewFile(target, bytes)) {
      continue;
    }
    if (files::Exists(target)) {
      leftAlone += " " + name;
    } else {
      std::fprintf(stderr, "mirkholme-replay: cannot keep %s in %s\n", name.c_str(), into.c_str());
      ok = false;
    }
  }
  if (!leftAlone.empty()) {
    std::fprintf(stderr, "mirkholme-replay: already in %s, left as they were (the replay's not kept):%s\n",
                 into.c_str(), leftAlone.c_str());
  }
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  files::TreatFileSizeLimitAsFullDisk();
  bool headless = false;
  bool partial = false;
  double speed = 1.0;
  uint64_t maxSteps = kDefaultMaxSteps;
  std::string file;
  std::string keepFolder;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if ((arg == "--help" || arg == "--version") && argc != 2) return Usage((arg + " takes no arguments").c_str());
    if (arg == "--help") return Help();
    if (arg == "--version") {
      std::printf("mirkholme-replay %s\n", MIRK_VERSION);
      return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    if (arg == "--headless") {
      headless = true;
    } else if (arg == "--partial") {
      partial = true;
    } else if (arg == "--speed" && i + 1 < argc) {
      char* end = nullptr;
      speed = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(speed > 0) || speed > 1e6) return Usage("--speed takes a number above 0");
    } else if (arg == "--max-hours" && i + 1 < argc) {
      char* end = nullptr;
      const long hours = std::strtol(argv[++i], &end, 10);
      if (end == argv[i] || *end != '\0' || hours < 1 || uint64_t(hours) > kMaxRecordedMs / 3600000) {
        return Usage("--max-hours takes a whole number of hours from 1 to 576");
      }
      maxSteps = uint64_t(hours) * kStepsPerHour;
    } else if (arg == "--save" && i + 1 < argc) {
      keepFolder = argv[++i];
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage(("unknown option " + arg).c_str());
    } else if (file.empty()) {
      file = arg;
    } else {
      return Usage("one recording at a time");
    }
  }
  if (file.empty()) return Usage("no recording named");

  // Checked whole first, then read again as it plays: a damaged file is
  // refused before anything is played, and neither pass holds it in memory.
  CRecordingReader check(partial);
  check.LimitSteps(maxSteps);
  if (check.OpenFile(file)) {
    RecordedEvent event;
    while (check.NextEvent(event)) {
    }
  }
  if (!check.Problem().empty()) {
    std::fprintf(stderr, "mirkholme-replay: %s: %s\n", file.c_str(), check.Problem().c_str());
    if (check.TooManySteps()) std::fprintf(stderr, "mirkholme-replay: --max-hours H takes a longer one\n");
    return 2;
  }
  const Recording recording = check.Summary();
  CRecordingReader events(partial);
  events.LimitSteps(maxSteps);
  if (!events.OpenFile(file)) {
    std::fprintf(stderr, "mirkholme-replay: %s: %s\n", file.c_str(), events.Problem().c_str());
    return 2;
  }
  if (recording.gameVersion != MIRK_VERSION) {
    std::fprintf(stderr, "mirkholme-replay: recorded by game version %s, this is %s: it may take another path\n",
                 recording.gameVersion.c_str(), MIRK_VERSION);
  }

  if (!keepFolder.empty()) {
    if (!files::MakeFolders(keepFolder)) {
      std::fprintf(stderr, "mirkholme-replay: cannot make the folder %s\n", keepFolder.c_str());
      return 2;
    }
  }
  ScratchFolder save;
  if (save.path.empty()) {
    std::fprintf(stderr, "mirkholme-replay: cannot make a save folder for the replay: %s\n", std::strerror(errno));
    return 2;
  }

  // The game's media, found as the game finds them (never through the
  // working folder).
  const std::string media = FindMedia(files::ExecutablePath()).folder;
  ReplayEnd end = ReplayEnd::Finished;
  std::vector<std::string> state;
  std::string problem;
  if (headless) {
    CReplayPlayer player(recording, events, save.path);
    player.App().SetMediaFolder(media);
    // Its states need no picture or sound: under Node, which has no place
    // of the program's own, it finds none, and says nothing of it.
    player.App().NameMediaProblems(false);
    end = player.Play();
    state = player.FinalState();
    problem = player.Problem();
  } else {
    std::unique_ptr<IWindowHost> host = CreateWindowHost();
    std::unique_ptr<ISoundBackend> sound = CreateSoundBackend();
    CWindowPacer pacer(*host, recording.start, speed, MediaFile(media, ICON_PATH));
    if (!pacer.Open()) {
      std::fprintf(stderr, "mirkholme-replay: no window can be opened here (try --headless)\n");
      return 2;
    }
    CReplayPlayer player(recording, events, save.path, sound.get(), &pacer);
    player.App().SetMediaFolder(media);
    end = player.Play();
    state = player.FinalState();
    problem = player.Problem();
    host->DestroyMainWindow();
  }

  if (end == ReplayEnd::Refused) {
    std::fprintf(stderr, "mirkholme-replay: %s: %s\n", file.c_str(), problem.c_str());
    return 2;
  }
  for (const std::string& line : state) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (!keepFolder.empty() && !KeepCharacterFiles(save.path, keepFolder)) return 2;
  if (end == ReplayEnd::LeftThePath) {
    std::fprintf(stderr, "mirkholme-replay: %s\n", problem.c_str());
    return 1;
  }
  if (end == ReplayEnd::Stopped) {
    std::fprintf(stderr, "mirkholme-replay: stopped before the end\n");
    return 0;
  }
  if (!recording.finalState.empty() && recording.finalState != state) {
    std::fprintf(stderr, "mirkholme-replay: the replay ended elsewhere than the recorded run:\n");
    const size_t lines = std::max(recording.finalState.size(), state.size());
    for (size_t i = 0; i < lines; ++i) {
      const std::string want = i < recording.finalState.size() ? recording.finalState[i] : "";
      const std::string got = i < state.size() ? state[i] : "";
      if (want != got) std::fprintf(stderr, "  recorded: %s\n  replayed: %s\n", want.c_str(), got.c_str());
    }
    return 1;
  }
  return 0;
}
