// One frame of play: the frame step with the dungeon view drawn and no key,
// on the headless host with the game's media.

#include <benchmark/benchmark.h>

#include <filesystem>

#include "flow/dungeon_app.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/sound_kit.h"

namespace {

void BM_PlayFrame(benchmark::State& state) {
  std::error_code error;
  std::filesystem::current_path(MIRK_GAME_DIR, error);
  CHeadlessHost host;
  CVirtualClock clock(1000);
  CRecordingSoundBackend sound;
  CDisplay display;
  AppConfig config;
  config.instance = 1;
  config.title = "MIRKHOLME 1.07";
  config.framesPerSecond = 40;
  CDungeonApp app(config, host, clock, sound, (std::filesystem::temp_directory_path() / "mirk_bench_save").string());
  app.InitInstance(display, 1);
  CCharacter& ch = app.Character();
  app.SetFlowPhase(PHASE_PLAY);
  app.Game().ResetView();
  app.Game().RedrawAll(0, ch.posX, ch.posY, ch.posZ);
  for (auto _ : state) {
    clock.Advance(25);
    // No idle turn: the frame stays a plain drawing frame.
    ch.ResetIdle();
    benchmark::DoNotOptimize(app.StepFrame(app.BackBuffer(), 0));
  }
  state.SetLabel("frame step with the dungeon view");
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
