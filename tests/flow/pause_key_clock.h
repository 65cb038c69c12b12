#pragma once
// Virtual time where a key may come in the middle of a pause: each wait of
// the game's pauses stops half-way and asks `duringPause`, which may press
// keys (through OnKeyDown, as the window thread does) and says whether it did.

#include <functional>

#include "shell/auto_event.h"
#include "shell/clock.h"

class CPauseKeyClock : public CVirtualClock {
 public:
  using CVirtualClock::CVirtualClock;
  bool WaitMs(uint32_t ms, CAutoResetEvent& wake) override {
    if (wake.TryWait()) return true;
    if (duringPause && ms > 1) {
      const uint32_t part = ms / 2;
      Advance(part);
      if (duringPause()) return wake.TryWait();
      Advance(ms - part);
      return wake.TryWait();
    }
    return CVirtualClock::WaitMs(ms, wake);
  }
  // Returns true when it pressed a key.
  std::function<bool()> duringPause;
};
