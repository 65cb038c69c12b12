#include "shell/presentation.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

bool NeedsSharpFill(PresentScaling scaling, const PresentRect& rect, int logicalW) {
  if (scaling != PresentScaling::Fill || rect.w <= 0 || rect.h <= 0 || logicalW <= 0) return false;
  return rect.w % logicalW != 0 || rect.h % HEIGHT != 0 || rect.w / logicalW != rect.h / HEIGHT;
}

namespace {

// `first` and `second` mixed, `share` (1..255) of 256 of the second, per
// channel with rounding. Red and blue share one multiply: neither channel's
// product reaches the next.
uint32_t Blend(uint32_t first, uint32_t second, uint32_t share) {
  const uint32_t keep = 256 - share;
  const uint32_t redBlue = ((first & 0xFF00FF) * keep + (second & 0xFF00FF) * share + 0x800080) >> 8;
  const uint32_t green = ((first & 0xFF00) * keep + (second & 0xFF00) * share + 0x8000) >> 8;
  return (redBlue & 0xFF00FF) | (green & 0xFF00);
}

// A screen row between two widened rows: each pixel `share` of `lower`.
// Four pixels at a time as sixteen 16-bit channels (the compiler's vectors,
// the same on every platform), exactly as Blend mixes them.
void BlendRows(const uint32_t* upper, const uint32_t* lower, uint32_t* to, int w, uint32_t share) {
  using Bytes = uint8_t __attribute__((vector_size(16)));
  using Wide = uint16_t __attribute__((vector_size(32)));
  const uint16_t keep = uint16_t(256 - share), part = uint16_t(share);
  int x = 0;
  for (; x + 4 <= w; x += 4) {
    Bytes a, b;
    std::memcpy(&a, upper + x, sizeof a);
    std::memcpy(&b, lower + x, sizeof b);
    const Wide mixed = (__builtin_convertvector(a, Wide) * keep + __builtin_convertvector(b, Wide) * part + 128) >> 8;
    const Bytes out = __builtin_convertvector(mixed, Bytes);
    std::memcpy(to + x, &out, sizeof out);
  }
  for (; x < w; ++x) to[x] = Blend(upper[x], lower[x], share);
}

}  // namespace

std::vector<CSharpFill::Tap> CSharpFill::Taps(int source, int target) {
  std::vector<Tap> taps(size_t(std::max(target, 0)));
  if (target <= 0) return taps;
  // Enlarged by k (nearest), `wide` pixels, then sampled linearly at the
  // centres of the target's pixels.
  const int64_t k = (int64_t(target) + source - 1) / source;
  const int64_t wide = int64_t(source) * k;
  for (int64_t i = 0; i < target; ++i) {
    // The sample's place in the enlarged picture, in 256ths, from the centre
    // of its first pixel.
    const int64_t at = (2 * i + 1) * wide * 256 / (2 * int64_t(target)) - 128;
    const int64_t left = std::max<int64_t>(at, 0) >> 8;
    const int64_t right = std::min(left + 1, wide - 1);
    const uint16_t first = uint16_t(left / k);
    const uint16_t second = uint16_t(right / k);
    const uint16_t share = first == second ? 0 : uint16_t(std::max<int64_t>(at, 0) & 255);
    taps[size_t(i)] = Tap{first, share == 0 ? first : second, share};
  }
  return taps;
}

void CSharpFill::Scale(const uint32_t* frame, int frameW, int w, int h, uint32_t* out, size_t pitch) {
  if (w <= 0 || h <= 0 || frameW <= 0) return;
  if (tapsW != w || tapsFrameW != frameW) {
    columns = Taps(frameW, w);
    tapsW = w;
    tapsFrameW = frameW;
  }
  if (tapsH != h) {
    rows = Taps(HEIGHT, h);
    tapsH = h;
  }
  // Across first, every picture row once; then down, where most screen rows
  // are one widened row as it is.
  widened.resize(size_t(w) * HEIGHT);
  for (int y = 0; y < HEIGHT; ++y) {
    const uint32_t* from = frame + size_t(y) * size_t(frameW);
    uint32_t* to = widened.data() + size_t(y) * size_t(w);
    for (int x = 0; x < w; ++x) {
      const Tap& t = columns[size_t(x)];
      to[x] = t.share == 0 ? from[t.first] : Blend(from[t.first], from[t.second], t.share);
    }
  }
  for (int y = 0; y < h; ++y) {
    const Tap& t = rows[size_t(y)];
    const uint32_t* upper = widened.data() + size_t(t.first) * size_t(w);
    uint32_t* to = out + size_t(y) * pitch;
    if (t.share == 0) {
      std::memcpy(to, upper, size_t(w) * sizeof(uint32_t));
      continue;
    }
    const uint32_t* lower = widened.data() + size_t(t.second) * size_t(w);
    BlendRows(upper, lower, to, w, t.share);
  }
}

bool CFrameMailbox::Put(const uint32_t* pixels, int width, int height) {
  if (!pixels || width < WIDTH || width > MAX_FRAME_WIDTH || height != HEIGHT) return false;
  const size_t count = size_t(width) * HEIGHT;
  {
    std::lock_guard<std::mutex> lock(mutex);
    // Comparing costs a fraction of what showing the frame costs.
    if (!takeAnyway && keptWidth == width && std::memcmp(kept.data(), pixels, count * sizeof(uint32_t)) == 0)
      return false;
    kept.assign(pixels, pixels + count);
    keptWidth = width;
    fresh = true;
    takeAnyway = false;
  }
  return !wakePosted.exchange(true);
}

void CFrameMailbox::TakeNextAnyway() {
  std::lock_guard<std::mutex> lock(mutex);
  takeAnyway = true;
}

bool CFrameMailbox::Stranded() {
  std::lock_guard<std::mutex> lock(mutex);
  return fresh && !wakePosted.load();
}

int CFrameMailbox::KeptWidth() {
  std::lock_guard<std::mutex> lock(mutex);
  return keptWidth;
}

void TraceHost(const char* what) {
  const char* trace = std::getenv("MIRK_TRACE");
  if (trace && *trace) {
    std::fprintf(stderr, "mirkholme: %s\n", what);
    std::fflush(stderr);
  }
}
