// The page's program: the game, or a recording watched in the canvas
// (`--watch FILE [--speed N]`, as the page asks when a .mrec is dropped on
// it): the recorded run played back at real speed or faster, as
// mirkholme-replay plays one in a window, ending with the same final state
// that `mirkholme-replay --headless` prints.
#include <emscripten/emscripten.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "files/files.h"
#include "flow/game_folders.h"
#include "replay/recording.h"
#include "replay/replay_player.h"
#include "shell/keys.h"
#include "shell/platform.h"
#include "version.h"
#include "view/media_folder.h"

// src/flow/main.cpp, built for the page under this name.
int mirk_game_main(int argc, char** argv);

extern "C" {
void mirk_js_watch_end(const char* state, const char* verdict);
}

namespace {

// The page's speed choice and its Stop button (the page's thread writes).
std::atomic<double> watchSpeed{1.0};
std::atomic<bool> watchStop{false};

// A watched recording may run long: a person watches it at their leisure.
constexpr uint64_t kWatchMaxHours = 24;

// Paces the replay against the real clock at the page's speed; a change of
// speed counts on from the picture shown when it came.
class CPagePacer : public IReplayPacer, private IWindowTarget {
 public:
  CPagePacer(IWindowHost& windowHost, uint32_t firstTick) : host(windowHost), baseTick(firstTick) {}

  bool Open() {
    WindowDesc desc;
    desc.title = "MIRKHOLME " MIRK_VERSION " REPLAY";
    desc.flags = WINDOW_RESIZABLE;
    if (!host.RegisterWindowClass("MIRKHOLME REPLAY") || !host.CreateMainWindow(desc, this)) return false;
    host.ShowMainWindow();
    if (host.OpenPresenter(0x10) < 0) return false;
    host.SetPresenting(true);
    baseMs = clock.NowMs();
    speed = watchSpeed.load();
    return true;
  }

  bool WaitForTick(uint32_t tick) override {
    for (;;) {
      Pump();
      if (stop || watchStop.load()) return false;
      const double now = double(uint32_t(clock.NowMs() - baseMs));
      const double wanted = watchSpeed.load();
      if (wanted != speed) {
        // From here on at the new speed.
        baseTick = lastTick;
        baseMs = clock.NowMs();
        speed = wanted;
        continue;
      }
      const double due = double(uint32_t(tick - baseTick)) / speed;
      if (now >= due) {
        lastTick = tick;
        return true;
      }
      const double left = due - now;
      host.WaitMessage(uint32_t(left < 50 ? left + 1 : 50));
    }
  }

  void Show(const CSurface& screen) override {
    host.Present(screen.Pixels(), screen.GetWidth(), screen.GetHeight());
    if (const CScreenText* text = screen.Text()) host.PresentText(text->Lines());
    Pump();
  }

 private:
  void Pump() {
    ShellMessage message;
    while (host.PeekMessage(message)) host.DispatchMessage(message);
  }
  int64_t HandleWindowMessage(uint32_t message, uint64_t wParam, int64_t lParam) override {
    if (message == MSG_KEYDOWN && wParam == KEY_ESCAPE) stop = true;
    if (message == MSG_QUIT || message == MSG_DESTROY) stop = true;
    return host.DefaultWindowProc(message, wParam, lParam);
  }

  IWindowHost& host;
  CRealClock clock;
  uint32_t baseTick;
  uint32_t lastTick = baseTick;
  uint32_t baseMs = 0;
  double speed = 1.0;
  bool stop = false;
};

void Tell(const std::vector<std::string>& state, const std::string& verdict) {
  std::string text;
  for (const std::string& line : state) {
    std::printf("%s\n", line.c_str());
    text += line + "\n";
  }
  std::fflush(stdout);
  std::fprintf(stderr, "mirkholme-web: %s\n", verdict.c_str());
  mirk_js_watch_end(text.c_str(), verdict.c_str());
}

int Watch(const std::string& file) {
  // Checked whole first, as mirkholme-replay does; a run cut short (one
  // still being played, or killed) plays as far as it goes.
  CRecordingReader check(true);
  check.LimitSteps(kWatchMaxHours * kStepsPerHour);
  if (check.OpenFile(file)) {
    RecordedEvent event;
    while (check.NextEvent(event)) {
    }
  }
  if (!check.Problem().empty()) {
    Tell({}, "The recording was refused: " + check.Problem());
    return 2;
  }
  const Recording recording = check.Summary();
  CRecordingReader events(true);
  events.LimitSteps(kWatchMaxHours * kStepsPerHour);
  const std::string save = files::MakeScratchFolder("mirkholme-watch");
  if (!events.OpenFile(file) || save.empty()) {
    Tell({}, "The recording could not be read: " + events.Problem());
    return 2;
  }
  std::unique_ptr<IWindowHost> host = CreateWindowHost();
  std::unique_ptr<ISoundBackend> sound = CreateSoundBackend();
  CPagePacer pacer(*host, recording.start);
  if (!pacer.Open()) {
    Tell({}, "The recording could not be shown.");
    return 2;
  }
  ReplayEnd end = ReplayEnd::Finished;
  std::vector<std::string> state;
  std::string problem;
  {
    CReplayPlayer player(recording, events, save, sound.get(), &pacer);
    player.App().SetMediaFolder(ChooseFolders(ThisRun("")).media.folder);
    // The watched run is read out as the game is.
    if (host->WantsScreenText()) player.App().Screen().KeepText();
    end = player.Play();
    state = player.FinalState();
    problem = player.Problem();
  }
  host->DestroyMainWindow();
  std::string verdict;
  int status = 0;
  if (end == ReplayEnd::Refused) {
    verdict = "The recording was refused: " + problem;
    status = 2;
  } else if (end == ReplayEnd::LeftThePath) {
    verdict = "The replay left the recorded path: " + problem;
    status = 1;
  } else if (end == ReplayEnd::Stopped) {
    verdict = "Stopped before the end.";
  } else if (recording.finalState.empty()) {
    verdict = "The recording has ended (it was cut short: there is no recorded end to compare).";
  } else if (recording.finalState != state) {
    verdict = "The replay ended elsewhere than the recorded run.";
    status = 1;
  } else {
    verdict = "The same end as the recorded run.";
  }
  if (recording.gameVersion != MIRK_VERSION) {
    verdict += " (Recorded by game version " + recording.gameVersion + ", this is " MIRK_VERSION ".)";
  }
  Tell(state, verdict);
  return status;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void mirk_web_watch_speed(double speed) {
  if (speed > 0 && speed <= 1e6) watchSpeed.store(speed);
}

EMSCRIPTEN_KEEPALIVE void mirk_web_watch_stop() { watchStop.store(true); }

}  // extern "C"

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--watch") == 0) {
    if (argc >= 5 && std::strcmp(argv[3], "--speed") == 0) mirk_web_watch_speed(std::strtod(argv[4], nullptr));
    return Watch(argv[2]);
  }
  return mirk_game_main(argc, argv);
}
