#pragma once
// The one source of time: every tick read and every sleep of the program goes
// through an IClock, so tests can run a whole game on virtual time.

#include <atomic>
#include <chrono>
#include <cstdint>

#include "shell/auto_event.h"

class IClock {
 public:
  virtual ~IClock() = default;
  // Milliseconds since the clock started; wraps after 49.7 days, so compare
  // ticks only by unsigned difference (now - then).
  virtual uint32_t NowMs() = 0;
  // Blocks the calling thread for about `ms` milliseconds.
  virtual void SleepMs(uint32_t ms) = 0;
  // Blocks for up to `ms` milliseconds, less when `wake` is set meanwhile;
  // true when woken (the signal is taken). A set signal wakes at once. This
  // form sleeps through SleepMs and then looks at the signal, which suits
  // clocks whose sleeps are instant.
  virtual bool WaitMs(uint32_t ms, CAutoResetEvent& wake);
};

// Monotonic wall time.
class CRealClock : public IClock {
 public:
  CRealClock();
  uint32_t NowMs() override;
  void SleepMs(uint32_t ms) override;
  bool WaitMs(uint32_t ms, CAutoResetEvent& wake) override;

 private:
  std::chrono::steady_clock::time_point start;
};

// Time that moves only when told: SleepMs advances it at once (and yields, so
// a thread spinning on virtual sleeps lets the others run). Thread-safe.
class CVirtualClock : public IClock {
 public:
  explicit CVirtualClock(uint32_t startMs = 0) : now(startMs) {}
  uint32_t NowMs() override { return now.load(); }
  void SleepMs(uint32_t ms) override;
  void Advance(uint32_t ms) { now.fetch_add(ms); }
  // Total of all SleepMs calls, to check pauses.
  uint64_t SleptMs() const { return slept.load(); }

 private:
  std::atomic<uint32_t> now;
  std::atomic<uint64_t> slept{0};
};
