// Whole frames through the real path: the frame step draws into the
// display's back buffer, the display flips it into a headless host that
// keeps the frame, as the shell's frame thread does (only the frame wait is
// left out). Each is held against copying one whole frame with memcpy.

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "bench/floor.h"
#include "flow/dungeon_app.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/sound_kit.h"

namespace {

constexpr size_t kFrameBytes = size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT * sizeof(uint32_t);

// The game on an open display, stepped one frame at a time.
class CFrameBench : public CDungeonApp {
 public:
  CFrameBench(CHeadlessHost& host, IClock& clock, ISoundBackend& sound)
      : CDungeonApp(GameConfig(), host, clock, sound,
                    (std::filesystem::temp_directory_path() / "mirk_bench_save").string()) {}
  bool Open() {
    if (Failed(display.OpenDisplay(host, Config().displayFlags)) || Failed(display.GetBackBuffer(backBuffer))) {
      return false;
    }
    InitInstance(display, 1);
    return true;
  }
  // What the frame thread does for one frame, without the wait.
  void Frame() {
    StepFrame(*backBuffer, 0);
    display.Flip();
  }
};

struct Rig {
  CHeadlessHost host;
  CVirtualClock clock{1000};
  CRecordingSoundBackend sound;
  CFrameBench app{host, clock, sound};
  bool ready = false;
  Rig() {
    std::error_code error;
    std::filesystem::current_path(MIRK_GAME_DIR, error);
    sound.AcceptMissingFiles(true);
    ready = app.Open();
  }
};

// A frame copy with memcpy: what presenting a frame costs at the least.
void ReportAgainstFrameCopy(benchmark::State& state, Rig& rig, const auto& frame) {
  state.counters["presents_per_frame"] =
      double(rig.host.Presents()) / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
  std::vector<uint32_t> from(kFrameBytes / 4, 1);
  std::vector<uint32_t> to(kFrameBytes / 4);
  bench::ReportAgainst(state, "frame_memcpy", frame, [&] {
    benchmark::DoNotOptimize(to.data());
    std::memcpy(to.data(), from.data(), kFrameBytes);
    benchmark::ClobberMemory();
  });
}

// Idle play: no key, the view redrawn (the same picture every frame), the
// flip compares it with the last one presented.
void BM_PlayFrame(benchmark::State& state) {
  Rig rig;
  if (!rig.ready) {
    state.SkipWithError("the display did not open");
    return;
  }
  CCharacter& ch = rig.app.Character();
  rig.app.SetFlowPhase(PHASE_PLAY);
  rig.app.Game().ResetView();
  rig.app.Game().RedrawAll(0, ch.posX, ch.posY, ch.posZ);
  const auto frame = [&] {
    rig.clock.Advance(25);
    // No idle turn: the frame stays a plain drawing frame.
    ch.ResetIdle();
    rig.app.Frame();
  };
  for (auto _ : state) frame();
  ReportAgainstFrameCopy(state, rig, frame);
  state.SetLabel("idle play: step, redraw, flip");
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

// The title menu: the whole screen filled and the trembling picture copied
// every frame, so most frames differ and are presented.
void BM_TitleFrame(benchmark::State& state) {
  Rig rig;
  if (!rig.ready) {
    state.SkipWithError("the display did not open");
    return;
  }
  const auto frame = [&] {
    rig.clock.Advance(25);
    rig.app.Frame();
  };
  for (auto _ : state) frame();
  ReportAgainstFrameCopy(state, rig, frame);
  state.SetLabel("title: fill, picture, text, flip");
}
BENCHMARK(BM_TitleFrame)->Unit(benchmark::kMicrosecond);

// The title with a pad there: its panel of choices beside the picture, so
// every flip makes the wider frame (the picture, then the panel, row by
// row). Held against copying that wider frame.
void BM_TitleFrameWithPadPanel(benchmark::State& state) {
  Rig rig;
  if (!rig.ready) {
    state.SkipWithError("the display did not open");
    return;
  }
  rig.app.WindowProc(&rig.host, MSG_PAD_COUNT, 1, 1);
  const auto frame = [&] {
    rig.clock.Advance(25);
    rig.app.Frame();
  };
  frame();
  if (rig.host.LastFrame().size() != size_t(LOGICAL_WIDTH + kPadPanelWidth) * LOGICAL_HEIGHT) {
    state.SkipWithError("no panel beside the picture");
    return;
  }
  for (auto _ : state) frame();
  const size_t wide = size_t(LOGICAL_WIDTH + kPadPanelWidth) * LOGICAL_HEIGHT;
  std::vector<uint32_t> from(wide, 1);
  std::vector<uint32_t> to(wide);
  bench::ReportAgainst(state, "wide_frame_memcpy", frame, [&] {
    benchmark::DoNotOptimize(to.data());
    std::memcpy(to.data(), from.data(), wide * sizeof(uint32_t));
    benchmark::ClobberMemory();
  });
  state.SetLabel("title with a pad's panel: fill, picture, text, panel, flip");
}
BENCHMARK(BM_TitleFrameWithPadPanel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
