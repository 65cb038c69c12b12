/*
 * Supplies the sleeping and waking behind the clock interface, on wall time or on simulated time
 * that advances only in steps.
 */
#include "shell/clock.h"

#include <thread>

bool IClock::WaitMs(uint32_t ms, CAutoResetEvent& wake) {
  // A signal already set is taken before sleeping, so no time passes on the clock for it.
  if (wake.TryWait()) return true;
  SleepMs(ms);
  return wake.TryWait();
}

CRealClock::CRealClock() : start(std::chrono::steady_clock::now()) {}

uint32_t CRealClock::NowMs() {
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  // Truncation to 32 bits is the intended wrap.
  return uint32_t(uint64_t(elapsed.count()));
}

void CRealClock::SleepMs(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

bool CRealClock::WaitMs(uint32_t ms, CAutoResetEvent& wake) { return wake.WaitFor(ms); }

void CVirtualClock::SleepMs(uint32_t ms) {
  now.fetch_add(ms);
  slept.fetch_add(ms);
  std::this_thread::yield();
}
