// The Win32 backend's side of the platform seam: thread priority, the real
// clock on the performance counter, and the host and sound it makes.
#include "platform/win32/win32.h"

#include "platform/win32/win32_host.h"
#include "platform/win32/win32_sound.h"
#include "shell/platform.h"

namespace {

// Milliseconds from the performance counter. Sleeps are asked for at the
// timer's finest step, so a 25 ms frame is not stretched to 31.
class CPerformanceClock : public IClock {
 public:
  CPerformanceClock() {
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    timeBeginPeriod(1);
  }
  ~CPerformanceClock() override { timeEndPeriod(1); }
  CPerformanceClock(const CPerformanceClock&) = delete;
  CPerformanceClock& operator=(const CPerformanceClock&) = delete;

  uint32_t NowMs() override {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const uint64_t ticks = uint64_t(now.QuadPart - start.QuadPart);
    const uint64_t perSecond = uint64_t(frequency.QuadPart);
    // Whole seconds and the rest apart, so the product cannot overflow.
    const uint64_t ms = ticks / perSecond * 1000 + ticks % perSecond * 1000 / perSecond;
    return uint32_t(ms);  // the intended wrap
  }
  void SleepMs(uint32_t ms) override { Sleep(ms); }
  bool WaitMs(uint32_t ms, CAutoResetEvent& wake) override { return wake.WaitFor(ms); }

 private:
  LARGE_INTEGER frequency{};
  LARGE_INTEGER start{};
};

}  // namespace

void RaiseThreadPriority() { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL); }

std::unique_ptr<IWindowHost> CreateWindowHost() { return std::make_unique<CWin32Host>(); }

std::unique_ptr<ISoundBackend> CreateSoundBackend() { return std::make_unique<CWaveOutBackend>(); }

std::unique_ptr<IClock> CreateRealClock() { return std::make_unique<CPerformanceClock>(); }
