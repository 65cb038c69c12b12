// Sharp filling: at every size a player's screen gives, each picture pixel
// keeps a solid core within one screen pixel of its neighbours' width, with
// at most one blended screen pixel at each edge between two of them; whole
// multiples are nearest pixels exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "shell/display_kit.h"
#include "shell/presentation.h"

namespace {

// Colours that differ for every pixel of a line, so that each screen pixel
// tells which picture pixel it shows, or that it shows none alone.
uint32_t Distinct(int n) { return (uint32_t(n + 1) * 2654435761u) & 0xFFFFFFu; }

// The blend `shown` of `a` and `b`: how much of it is `b` (0..1), and how
// far the mix of that share is from it (0 for an exact mix).
struct Mix {
  double share, miss;
};
Mix MixOf(uint32_t a, uint32_t b, uint32_t shown) {
  int best = 0;
  double share = 0;
  for (int shift : {0, 8, 16}) {
    const int ca = int((a >> shift) & 0xFF), cb = int((b >> shift) & 0xFF), cs = int((shown >> shift) & 0xFF);
    if (std::abs(cb - ca) > best) {
      best = std::abs(cb - ca);
      share = double(cs - ca) / double(cb - ca);
    }
  }
  double miss = share < 0 ? -share : share > 1 ? share - 1 : 0;
  for (int shift : {0, 8, 16}) {
    const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF, cs = (shown >> shift) & 0xFF;
    miss += std::abs(ca + (cb - ca) * share - cs) / 255;
  }
  return Mix{share, miss};
}

// What is wrong with a line of `shown` screen pixels showing the `source`
// line of the picture; empty when it is sharp: the picture pixels in order,
// each a solid core of screen pixels showing it alone, at most one blended
// screen pixel at each edge, cores within one of their neighbours', and each
// picture pixel as wide as the scale within 0.4 screen pixels, its core and
// its shares of the blends at its edges together (nearest pixels at 2.25x
// give two and three screen pixels side by side; sharp filling is never
// more than a third of a pixel off).
std::string CheckLine(const std::vector<uint32_t>& source, const std::vector<uint32_t>& shown) {
  const int n = int(source.size());
  const double scale = double(shown.size()) / n;
  std::vector<int> core(size_t(n), 0);
  std::vector<double> width(size_t(n), 0);
  int lastSolid = -1;  // the picture pixel of the last solid screen pixel
  int blendedSince = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    const int near = std::min(n - 1, int((double(i) + 0.5) / scale));
    int solid = -1;
    for (int c = std::max(0, near - 1); c <= std::min(n - 1, near + 1); ++c)
      if (source[size_t(c)] == shown[i]) solid = c;
    if (solid < 0) {
      if (lastSolid < 0) return "screen pixel " + std::to_string(i) + " blends before any solid one";
      ++blendedSince;
      continue;
    }
    if (solid < lastSolid) return "picture pixel " + std::to_string(solid) + " comes again at " + std::to_string(i);
    if (solid != lastSolid && lastSolid >= 0 && core[size_t(solid)] > 0)
      return "picture pixel " + std::to_string(solid) + " is cut in two";
    // One blended screen pixel at most for each edge passed.
    if (lastSolid >= 0 && blendedSince > std::max(solid - lastSolid, 0))
      return std::to_string(blendedSince) + " blended screen pixels before " + std::to_string(i);
    if (lastSolid >= 0 && blendedSince > 0 && solid == lastSolid)
      return "a blend inside picture pixel " + std::to_string(solid);
    // Each blend is shared by the two neighbours it mixes (of the pixels
    // from the last solid one to this one, the pair that mixes it best).
    for (size_t b = i - size_t(blendedSince); b < i; ++b) {
      Mix best{0, 1e9};
      int pair = lastSolid;
      for (int c = lastSolid; c < solid; ++c) {
        const Mix mix = MixOf(source[size_t(c)], source[size_t(c + 1)], shown[b]);
        if (mix.miss < best.miss) {
          best = mix;
          pair = c;
        }
      }
      if (best.miss > 0.05) return "screen pixel " + std::to_string(b) + " mixes no two neighbours";
      width[size_t(pair)] += 1 - best.share;
      width[size_t(pair + 1)] += best.share;
    }
    ++core[size_t(solid)];
    width[size_t(solid)] += 1;
    lastSolid = solid;
    blendedSince = 0;
  }
  if (blendedSince > 0) return "the line ends in a blend";
  if (core.front() == 0 || core.back() == 0) return "an edge pixel of the picture is lost";
  for (int c = 0; c + 1 < n; ++c) {
    if (std::abs(core[size_t(c)] - core[size_t(c + 1)]) > 1)
      return "cores " + std::to_string(core[size_t(c)]) + " and " + std::to_string(core[size_t(c + 1)]) +
             " of picture pixels " + std::to_string(c) + " and " + std::to_string(c + 1);
    // From twice the size on, no picture pixel is only blended.
    if (scale >= 2 && core[size_t(c)] == 0) return "picture pixel " + std::to_string(c) + " has no solid core";
    // Not the edges: the line's ends take the edge pixels' blends alone.
    if (c > 0 && c + 1 < n - 1 && std::abs(width[size_t(c)] - scale) > 0.4)
      return "picture pixel " + std::to_string(c) + " is " + std::to_string(width[size_t(c)]) +
             " screen pixels wide at " + std::to_string(scale) + "x";
  }
  return "";
}

// The screen sizes of fill on the desktops players have, and odd ones; and
// a frame with a pad's panel beside the picture.
struct Size {
  int frameW, w, h;
};
const Size kSizes[] = {
    {640, 1440, 1080},  // 1920x1080
    {640, 1024, 768},   // 1366x768
    {640, 1000, 750},  {640, 1366, 1024}, {640, 853, 640}, {640, 2880, 2160},  // 3840x2160
    {640, 1600, 1200}, {640, 700, 525},   {640, 800, 600}, {640, 3000, 2250},
    {800, 1800, 1080}, {800, 1280, 768},
};

TEST(SharpFill, EveryPicturePixelKeepsAnEvenSolidCore) {
  CSharpFill fill;
  for (const Size& size : kSizes) {
    SCOPED_TRACE(std::to_string(size.frameW) + " wide to " + std::to_string(size.w) + "x" + std::to_string(size.h));
    const int fw = size.frameW;
    std::vector<uint32_t> shown(size_t(size.w) * size.h);
    // Columns that all differ, the same in every row: the screen's rows
    // show them across.
    std::vector<uint32_t> frame(size_t(fw) * LOGICAL_HEIGHT);
    std::vector<uint32_t> across(static_cast<size_t>(fw)), down(LOGICAL_HEIGHT);
    for (int x = 0; x < fw; ++x) across[size_t(x)] = Distinct(x);
    for (int y = 0; y < LOGICAL_HEIGHT; ++y) down[size_t(y)] = Distinct(y + 2000);
    for (int y = 0; y < LOGICAL_HEIGHT; ++y) std::copy(across.begin(), across.end(), frame.begin() + ptrdiff_t(y) * fw);
    fill.Scale(frame.data(), fw, size.w, size.h, shown.data(), size_t(size.w));
    for (int y : {0, size.h / 3, size.h - 1}) {
      const std::vector<uint32_t> line(shown.begin() + ptrdiff_t(y) * size.w,
                                       shown.begin() + ptrdiff_t(y + 1) * size.w);
      EXPECT_EQ(CheckLine(across, line), "") << "across, screen row " << y;
    }
    // Rows that all differ: the screen's columns show them down.
    for (int y = 0; y < LOGICAL_HEIGHT; ++y)
      std::fill(frame.begin() + ptrdiff_t(y) * fw, frame.begin() + ptrdiff_t(y + 1) * fw, down[size_t(y)]);
    fill.Scale(frame.data(), fw, size.w, size.h, shown.data(), size_t(size.w));
    for (int x : {0, size.w / 2, size.w - 1}) {
      std::vector<uint32_t> line(size_t(size.h));
      for (int y = 0; y < size.h; ++y) line[size_t(y)] = shown[size_t(y) * size.w + size_t(x)];
      EXPECT_EQ(CheckLine(down, line), "") << "down, screen column " << x;
    }
  }
}

// A blend lies between the two pixels it mixes, channel by channel, and the
// picture lands where the pitch says.
TEST(SharpFill, BlendsMixNeighboursAndRowsKeepTheirPitch) {
  std::vector<uint32_t> frame(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = (i + i / LOGICAL_WIDTH) % 2 ? 0xFF10E0 : 0x00F020;
  const int w = 1440, h = 1080, pitch = 1500;
  std::vector<uint32_t> shown(size_t(pitch) * h, 0x123456);
  CSharpFill fill;
  fill.Scale(frame.data(), LOGICAL_WIDTH, w, h, shown.data(), size_t(pitch));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = shown[size_t(y) * pitch + size_t(x)];
      for (int shift : {0, 8, 16}) {
        const uint32_t c = (p >> shift) & 0xFF;
        const uint32_t a = (0xFF10E0u >> shift) & 0xFF, b = (0x00F020u >> shift) & 0xFF;
        ASSERT_TRUE(c >= std::min(a, b) && c <= std::max(a, b)) << x << "," << y;
      }
      ASSERT_EQ(p >> 24, 0u);
    }
    ASSERT_EQ(shown[size_t(y) * pitch + size_t(w)], 0x123456u) << "past the row, row " << y;
  }
}

// Whole multiples, and every other size in whole scaling, are nearest
// pixels: no sharp filling there.
TEST(SharpFill, OnlyFillAtOtherThanWholeMultiplesIsFilled) {
  struct Case {
    PresentScaling scaling;
    PresentRect rect;
    bool sharp;
  };
  const Case cases[] = {
      {PresentScaling::Fill, {240, 0, 1440, 1080}, true},  {PresentScaling::Fill, {0, 0, 1024, 768}, true},
      {PresentScaling::Fill, {0, 0, 1280, 960}, false},    {PresentScaling::Fill, {0, 0, 640, 480}, false},
      {PresentScaling::Fill, {0, 0, 1280, 480}, true},     {PresentScaling::Fill, {0, 0, 320, 240}, true},
      {PresentScaling::Fill, {0, 0, 0, 0}, false},         {PresentScaling::Whole, {0, 0, 320, 240}, false},
      {PresentScaling::Whole, {320, 60, 1280, 960}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(NeedsSharpFill(c.scaling, c.rect), c.sharp) << c.rect.w << "x" << c.rect.h;
  // With a pad's panel beside the picture the frame is wider.
  EXPECT_FALSE(NeedsSharpFill(PresentScaling::Fill, {0, 0, 1600, 960}, 800));
  EXPECT_TRUE(NeedsSharpFill(PresentScaling::Fill, {0, 0, 1800, 1080}, 800));

  std::vector<uint32_t> frame(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = Distinct(int(i));
  std::vector<uint32_t> shown(size_t(1280) * 960);
  CSharpFill fill;
  fill.Scale(frame.data(), LOGICAL_WIDTH, 1280, 960, shown.data(), 1280);
  for (int y = 0; y < 960; ++y)
    for (int x = 0; x < 1280; ++x)
      ASSERT_EQ(shown[size_t(y) * 1280 + size_t(x)], frame[size_t(y / 2) * LOGICAL_WIDTH + size_t(x / 2)]);
}

}  // namespace
