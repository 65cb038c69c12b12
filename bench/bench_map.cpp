// What `mirkholme-map png` does for a level: draw its picture and pack it as
// a PNG, the way the tool packs it (quick) and at zlib's best (smallest, the
// packing it had before), each beside the drawing alone: no packing can make
// the tool faster than that. Milliseconds a level (`op_us` / 1000).
#include <benchmark/benchmark.h>

#include "bench/floor.h"
#include "level_map.h"
#include "png/png_writer.h"

namespace {

void Run(benchmark::State& state, mirk::PngPacking packing) {
  const DungeonCoeffs coeffs;
  const int32_t z = int32_t(state.range(0));
  const auto op = [&] {
    const CPicture picture = DrawLevelMap(coeffs, z);
    benchmark::DoNotOptimize(mirk::EncodePng(picture.width, picture.height, picture.pixels.data(), packing));
  };
  const auto floor = [&] { benchmark::DoNotOptimize(DrawLevelMap(coeffs, z)); };
  for (auto _ : state) op();
  bench::ReportAgainst(state, "draw", op, floor, 4);
}

void BM_LevelPngQuick(benchmark::State& state) { Run(state, mirk::PngPacking::Quick); }
void BM_LevelPngSmallest(benchmark::State& state) { Run(state, mirk::PngPacking::Smallest); }
BENCHMARK(BM_LevelPngQuick)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelPngSmallest)->Arg(1)->Arg(25)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
