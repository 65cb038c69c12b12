/*
 * Clears the screen each frame and draws a title and frame counter, or white blocks when
 * InitInstance loaded no usable font.
 */
#include "flow/placeholder_app.h"

#include <cstdio>

int32_t CPlaceholderApp::InitInstance(CDisplay&, uint32_t) {
  font.CreateSurface("MEDIA/FONTS/plain.png");
  font.SetColorKey(0xFF00FF);
  font.CreateFont();
  return 0;
}

int32_t CPlaceholderApp::StepFrame(CSurface& screen, uint32_t) {
  // fetch_add returns the count before the addition, so the first frame shows 1. The counter is
  // atomic so that Frames() may be called from another thread.
  uint64_t frame = frames.fetch_add(1) + 1;
  screen.FillRect(nullptr, 0);
  if (font.IsFont()) {
    screen.DrawText(96, 224, "MIRKHOLME 1.07 - pRESS esc", font);
    char line[64];
    std::snprintf(line, sizeof line, "FRAME %llu", static_cast<unsigned long long>(frame));
    screen.DrawText(96, 256, line, font);
  } else {
    // No font yet: a row of white blocks, so there is still something to see.
    for (int i = 0; i < 8; ++i) {
      CRect block{96 + i * 56, 224, 96 + i * 56 + 40, 256};
      screen.FillRect(&block, 0xFFFFFF);
    }
  }
  return 0;
}

int32_t CPlaceholderApp::OnKeyDown(uint32_t key, const KeyList&) {
  if (key == 27) RequestQuit();
  return 0;
}
