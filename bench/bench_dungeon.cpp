// The dungeon formula runs 16 times for every drawn view, 40 views a second.
#include <benchmark/benchmark.h>

#include "rules/dungeon.h"

namespace {

// Times the cell formula alone and through a whole block fill. Both loops step x from 1 to 200 and
// wrap, so inputs vary between iterations, and DoNotOptimize keeps the results alive. An item is
// one CellAt call or one Fill.
void BM_CellAt(benchmark::State& state) {
  const DungeonCoeffs coeffs;
  int32_t x = 1;
  int32_t y = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CellAt(coeffs, x, y, 7));
    if (++x > 200) {
      x = 1;
      if (++y > 200) y = 1;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CellAt);

void BM_FillNeighbourhood(benchmark::State& state) {
  const DungeonCoeffs coeffs;
  Neighbourhood block;
  int32_t x = 1;
  for (auto _ : state) {
    block.Fill(coeffs, x, 100, 7);
    benchmark::DoNotOptimize(block.cell);
    benchmark::ClobberMemory();
    if (++x > 200) x = 1;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FillNeighbourhood);

}  // namespace

BENCHMARK_MAIN();
