#pragma once
// A minimal application on the shell until the game application lands: it
// clears the screen, writes a line with the plain font and flips at the
// shell's frame rate. Esc quits.

#include <atomic>
#include <cstdint>

#include "shell/app_shell.h"

class CPlaceholderApp : public CAppShell {
 public:
  CPlaceholderApp(const AppConfig& config, IWindowHost& host, IClock& clock) : CAppShell(config, host, clock) {}

  int32_t InitInstance(CDisplay& display, uint32_t instance) override;
  int32_t StepFrame(CSurface& backBuffer, uint32_t flags) override;
  int32_t OnKeyDown(uint32_t key, const KeyList& keyList) override;

  uint64_t Frames() const { return frames.load(); }

 private:
  CBitmapFont font;
  std::atomic<uint64_t> frames{0};
};
