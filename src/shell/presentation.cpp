#include "shell/presentation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "shell/display_kit.h"

namespace {
constexpr int WIDTH = LOGICAL_WIDTH;
constexpr int HEIGHT = LOGICAL_HEIGHT;
}  // namespace

void WindowedSize(int deskW, int deskH, int& w, int& h, int logicalW) {
  // Room for the frame, the title bar and a panel.
  int scale = std::min((deskW - 32) / logicalW, (deskH - 64) / HEIGHT);
  scale = std::max(scale, 1);
  w = logicalW * scale;
  h = HEIGHT * scale;
}

PresentRect LetterboxRect(int outW, int outH, PresentScaling scaling, int logicalW) {
  if (outW <= 0 || outH <= 0 || logicalW <= 0) return PresentRect{0, 0, 0, 0};
  int scale = std::min(outW / logicalW, outH / HEIGHT);
  int w = 0;
  int h = 0;
  if (scale >= 1 && scaling == PresentScaling::Whole) {
    w = logicalW * scale;
    h = HEIGHT * scale;
  } else if (int64_t(outW) * HEIGHT <= int64_t(outH) * logicalW) {
    // Fill, or smaller than the logical screen: as large as fits, keeping
    // the shape.
    w = outW;
    h = int(int64_t(outW) * HEIGHT / logicalW);
  } else {
    h = outH;
    w = int(int64_t(outH) * logicalW / HEIGHT);
  }
  return PresentRect{(outW - w) / 2, (outH - h) / 2, w, h};
}

bool CFrameMailbox::Put(const uint32_t* pixels, int width, int height) {
  if (!pixels || width < WIDTH || width > MAX_FRAME_WIDTH || height != HEIGHT) return false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    pending.assign(pixels, pixels + size_t(width) * HEIGHT);
    pendingWidth = width;
    waiting = true;
  }
  return !wakePosted.exchange(true);
}

bool CFrameMailbox::Stranded() {
  std::lock_guard<std::mutex> lock(mutex);
  return waiting && !wakePosted.load();
}

bool CFrameMailbox::Take(std::vector<uint32_t>& shown, int& width) {
  wakePosted.store(false);
  std::lock_guard<std::mutex> lock(mutex);
  if (!waiting) return false;
  shown.swap(pending);
  width = pendingWidth;
  waiting = false;
  return true;
}

void TraceHost(const char* what) {
  const char* trace = std::getenv("MIRK_TRACE");
  if (trace && *trace) {
    std::fprintf(stderr, "mirkholme: %s\n", what);
    std::fflush(stderr);
  }
}
