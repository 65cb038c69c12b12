// Headless replay speed: the longest golden session (a stored hero's run of
// thousands of frames with fights, spells, features and deaths) played back
// on virtual time, with the game's media. Reported as frame steps and turns
// (keys handed to the game) per second, how many times faster than the
// session lasted, and against copying one whole frame with memcpy for every
// frame replayed (timed in the same run).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/floor.h"
#include "replay/recording.h"
#include "replay/replay_player.h"
#include "shell/display_kit.h"

namespace {

// From the set-up to the last frame step, in seconds of the session.
double SessionSeconds(const Recording& recording) {
  uint32_t last = recording.start;
  for (const RecordedEvent& e : recording.events) {
    const uint32_t end = e.kind == 'F' ? e.tick + e.step * (e.count - 1) : e.tick;
    if (int32_t(end - last) > 0) last = end;
  }
  return double(last - recording.start) / 1000.0;
}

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
  double fastest = 1e300;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(save, error);
    fs::create_directories(save, error);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    CReplayPlayer player(recording, save.string());
    if (player.Play() != ReplayEnd::Finished) {
      state.SkipWithError(player.Problem().c_str());
      return;
    }
    fastest = std::min(fastest, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    frames += player.Frames();
    turns += player.Keys();
  }
  fs::remove_all(save, error);
  const double framesPerReplay = double(frames) / double(state.iterations());
  constexpr size_t frameBytes = size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT * sizeof(uint32_t);
  std::vector<uint32_t> from(frameBytes / 4, 1);
  std::vector<uint32_t> to(frameBytes / 4);
  const double copyNs = bench::FastestNs([&] {
    benchmark::DoNotOptimize(to.data());
    std::memcpy(to.data(), from.data(), frameBytes);
    benchmark::ClobberMemory();
  });
  const double floorSeconds = copyNs * 1e-9 * framesPerReplay;
  state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
  state.counters["turns/s"] = benchmark::Counter(double(turns), benchmark::Counter::kIsRate);
  state.counters["fastest_ms"] = fastest * 1000;
  state.counters["session_s"] = SessionSeconds(recording);
  state.counters["x_faster_than_played"] = SessionSeconds(recording) / fastest;
  state.counters["frame_memcpy_ms"] = floorSeconds * 1000;
  state.counters["x_frame_memcpy"] = fastest / floorSeconds;
  state.SetLabel("golden session 'veteran', media loaded once per replay");
}
BENCHMARK(BM_HeadlessReplay)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
