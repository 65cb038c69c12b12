#pragma once
// An auto-reset event: Set wakes one waiter (or the next Wait), which resets
// it. Built on a mutex and a condition variable.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CAutoResetEvent {
 public:
  void Set() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      signalled = true;
    }
    cv.notify_one();
  }
  void Reset() {
    std::lock_guard<std::mutex> lock(mutex);
    signalled = false;
  }
  // Waits without limit.
  void Wait() {
    std::unique_lock<std::mutex> lock(mutex);
    cv.wait(lock, [this] { return signalled; });
    signalled = false;
  }
  // Waits up to `ms` real milliseconds; true when signalled (and reset).
  bool WaitFor(uint32_t ms) {
    std::unique_lock<std::mutex> lock(mutex);
    if (!cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return signalled; })) return false;
    signalled = false;
    return true;
  }
  // Takes the signal if set, without waiting.
  bool TryWait() { return WaitFor(0); }

 private:
  std::mutex mutex;
  std::condition_variable cv;
  bool signalled = false;
};
