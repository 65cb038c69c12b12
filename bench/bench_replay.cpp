// Headless replay speed: the longest golden session (a stored hero's run of
// thousands of frames with fights, spells, features and deaths) played back
// on virtual time, with the game's media. Reported as frame steps per second
// and turns (keys handed to the game) per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "flow/recording.h"
#include "flow/replay_player.h"

namespace {

void BM_HeadlessReplay(benchmark::State& state) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::current_path(MIRK_GAME_DIR, error);
  Recording recording;
  std::string problem;
  if (!LoadRecording(std::string(MIRK_GOLDEN_DIR) + "/veteran.mrec", recording, problem)) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const fs::path save = fs::temp_directory_path() / "mirk_bench_replay_save";
  uint64_t frames = 0;
  uint64_t turns = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(save, error);
    fs::create_directories(save, error);
    state.ResumeTiming();
    CReplayPlayer player(recording, save.string());
    if (player.Play() != ReplayEnd::Finished) {
      state.SkipWithError(player.Problem().c_str());
      return;
    }
    frames += player.Frames();
    turns += player.Keys();
  }
  fs::remove_all(save, error);
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["turns/s"] = benchmark::Counter(double(turns), benchmark::Counter::kIsRate);
  state.SetLabel("golden session 'veteran', media loaded once per replay");
}
BENCHMARK(BM_HeadlessReplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
