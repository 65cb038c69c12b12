#pragma once
// Floors for the benchmarks. The machine is shared and noisy, so a figure
// means something only beside what the machine does at best with the same
// bytes at the same moment: each benchmark times its own operation and its
// floor (memset, memcpy or memcmp of the same bytes) the same way, in the
// same run, and reports both and their ratio beside Google Benchmark's mean.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace bench {

// Nanoseconds one call of `op` takes over a batch of `calls`.
template <class Op>
double BatchNs(Op& op, long calls) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  for (long i = 0; i < calls; ++i) op();
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count()) / double(calls);
}

// Calls of `op` that last at least two milliseconds.
template <class Op>
long BatchCalls(Op& op) {
  long calls = 1;
  while (BatchNs(op, calls) * double(calls) < 2e6 && calls < (1L << 30)) calls *= 2;
  return calls;
}

// Nanoseconds a call of `op` takes: the fastest of `batches` batches (the
// least disturbed one).
template <class Op>
double FastestNs(Op&& op, int batches = 12) {
  const long calls = BatchCalls(op);
  double best = BatchNs(op, calls);
  for (int batch = 1; batch < batches; ++batch) best = std::min(best, BatchNs(op, calls));
  return best;
}

// Times `op` and `floor` alike, their batches taking turns so that both see
// the machine in the same state, and puts on the benchmark's line the floor
// in microseconds (counter `<name>_us`), `op` the same way (`op_us`) and
// their ratio (`x_<name>`).
template <class Op, class Floor>
void ReportAgainst(benchmark::State& state, const std::string& name, Op&& op, Floor&& floor, int batches = 12) {
  const long opCalls = BatchCalls(op);
  const long floorCalls = BatchCalls(floor);
  double opNs = 1e300;
  double floorNs = 1e300;
  for (int batch = 0; batch < batches; ++batch) {
    opNs = std::min(opNs, BatchNs(op, opCalls));
    floorNs = std::min(floorNs, BatchNs(floor, floorCalls));
  }
  state.counters["op_us"] = opNs / 1000;
  state.counters[name + "_us"] = floorNs / 1000;
  state.counters["x_" + name] = opNs / floorNs;
}

}  // namespace bench
