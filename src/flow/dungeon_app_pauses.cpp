// CDungeonApp: the frame time and the pauses, on the real clock or a
// replay's script.

#include "flow/dungeon_app.h"

#include <algorithm>

// --- Time, pauses, the screen ---

void CDungeonApp::UpdateFrameTime(uint32_t now) {
  // Time held by PauseMs during the last step is no animation time.
  const int64_t elapsed = int64_t(uint32_t(now - frameClock)) - int64_t(pausedMs);
  frameTime = float(double(std::max<int64_t>(elapsed, 0)) / 1000.0);
  frameClock = now;
  pausedMs = 0;
}

void CDungeonApp::PauseMs(uint32_t ms) {
  const uint32_t pause = ++pauseCount;
  const uint32_t held = script != nullptr ? script->Pause(pause, ms) : WaitInPause(pause, ms);
  pausedMs += held;
}

uint32_t CDungeonApp::WaitInPause(uint32_t pause, uint32_t ms) {
  // Wait for the deadline or the next key; a key is the game's at once, or
  // kept for after the pause, and with skip_pauses it ends the pause.
  const uint32_t start = clock.NowMs();
  for (;;) {
    const uint32_t now = clock.NowMs();
    const uint32_t waited = now - start;
    if (TakePauseKeys(pause, now) && options.skipPauses) {
      const uint32_t held = std::min(waited, ms);
      recorder.PauseEnd(pause, now, held);
      return held;
    }
    if (waited >= ms) return ms;
    clock.WaitMs(ms - waited, keyArrived);
  }
}

