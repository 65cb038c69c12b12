// The display kit's drawing contracts: copies, keys, clipping, fills, text
// and picture loading.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "png/png_writer.h"
#include "shell/display_kit.h"
#include "shell/keyed_rows.h"

namespace {

// A surface whose pixel (x, y) is 0x10000 * x + y + 1: every pixel differs.
CSurface Numbered(int w, int h) {
  CSurface s;
  s.CreateSurface(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) s.SetPixel(x, y, uint32_t(0x10000 * x + y + 1));
  return s;
}

uint32_t NumberOf(int x, int y) { return uint32_t(0x10000 * x + y + 1); }

// Checks that `target` holds `src` pixels exactly where a copy of `from`
// with its top left at (x, y) lands, and `background` everywhere else.
void ExpectCopy(const CSurface& target, int x, int y, CRect from, uint32_t background) {
  for (int ty = 0; ty < target.GetHeight(); ++ty) {
    for (int tx = 0; tx < target.GetWidth(); ++tx) {
      int sx = tx - x + from.left;
      int sy = ty - y + from.top;
      bool inside = sx >= from.left && sx < from.right && sy >= from.top && sy < from.bottom;
      uint32_t want = inside ? NumberOf(sx, sy) : background;
      ASSERT_EQ(target.GetPixel(tx, ty), want) << "at " << tx << "," << ty;
    }
  }
}

TEST(Surface, CreateGivesBlackSurfaceAndRefusesBadSizes) {
  CSurface s;
  EXPECT_EQ(s.CreateSurface(3, 2), RESULT_OK);
  EXPECT_EQ(s.GetWidth(), 3);
  EXPECT_EQ(s.GetHeight(), 2);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(s.GetPixel(x, y), 0u);
  for (auto [w, h] : std::vector<std::pair<int, int>>{{0, 5}, {5, 0}, {-1, 5}, {100000, 2}}) {
    EXPECT_LT(s.CreateSurface(w, h), 0);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Pixels(), nullptr);
  }
}

TEST(Surface, OpaqueCopyOfWholeSourceAndOfARectangle) {
  CSurface src = Numbered(6, 5);
  CSurface dst;
  dst.CreateSurface(10, 8);
  EXPECT_EQ(dst.BltFast(2, 1, src, nullptr, BLT_OPAQUE), RESULT_OK);
  ExpectCopy(dst, 2, 1, CRect{0, 0, 6, 5}, 0);

  dst.FillRect(nullptr, 0);
  CRect part{1, 2, 4, 5};
  dst.BltFast(5, 0, src, &part, BLT_OPAQUE);
  ExpectCopy(dst, 5, 0, part, 0);
}

// Every edge of the target, every edge of the source, and both at once.
TEST(Surface, CopiesAreClippedAtEveryEdge) {
  CSurface src = Numbered(4, 4);
  struct Case {
    int x, y;
    CRect from;     // the rectangle asked for
    CRect visible;  // the part of the source that exists
  };
  const Case cases[] = {
      {-2, 1, {0, 0, 4, 4}, {0, 0, 4, 4}},     // off the left
      {1, -3, {0, 0, 4, 4}, {0, 0, 4, 4}},     // off the top
      {4, 1, {0, 0, 4, 4}, {0, 0, 4, 4}},      // off the right
      {1, 5, {0, 0, 4, 4}, {0, 0, 4, 4}},      // off the bottom
      {-3, -3, {0, 0, 4, 4}, {0, 0, 4, 4}},    // corner
      {10, 10, {0, 0, 4, 4}, {0, 0, 4, 4}},    // wholly outside
      {1, 1, {-2, -1, 3, 3}, {0, 0, 3, 3}},    // source rect starts before the source
      {1, 1, {2, 2, 9, 9}, {2, 2, 4, 4}},      // and runs past its end
      {-1000000, 2000000000, {0, 0, 4, 4}, {0, 0, 4, 4}},  // far away: no overflow
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x << " y=" << c.y);
    CSurface dst;
    dst.CreateSurface(6, 6);
    dst.FillRect(nullptr, 0x123456);
    EXPECT_EQ(dst.BltFast(c.x, c.y, src, &c.from, BLT_OPAQUE), RESULT_OK);
    // A cut at the start of the source moves the copy with it.
    int x = c.x + (c.visible.left - c.from.left);
    int y = c.y + (c.visible.top - c.from.top);
    ExpectCopy(dst, x, y, c.visible, 0x123456);
  }
}

TEST(Surface, EmptyAndInvertedRectanglesAndEmptySurfacesDrawNothing) {
  CSurface src = Numbered(4, 4);
  CSurface empty;
  CSurface dst;
  dst.CreateSurface(4, 4);
  CRect inverted{3, 3, 1, 1};
  EXPECT_EQ(dst.BltFast(0, 0, src, &inverted, BLT_OPAQUE), RESULT_OK);
  EXPECT_EQ(dst.BltFast(0, 0, empty, nullptr, BLT_KEYED), RESULT_OK);
  EXPECT_EQ(dst.FillRect(&inverted, 0xFFFFFF), RESULT_OK);
  ExpectCopy(dst, 0, 0, CRect{0, 0, 0, 0}, 0);
  // Drawing onto an empty surface is harmless too.
  EXPECT_EQ(empty.BltFast(0, 0, src, nullptr, BLT_OPAQUE), RESULT_OK);
  EXPECT_EQ(empty.FillRect(nullptr, 0), RESULT_OK);
  EXPECT_EQ(empty.GetPixel(0, 0), 0u);
}

TEST(Surface, KeyedCopySkipsEachKindOfKey) {
  for (uint32_t key : {0x000000u, 0xFF00FFu, 0xFFFFFFu}) {
    SCOPED_TRACE(key);
    CSurface src;
    src.CreateSurface(3, 1);
    src.SetPixel(0, 0, key);
    src.SetPixel(1, 0, 0x336699);
    src.SetPixel(2, 0, key ^ 0x000001);  // one step from the key: drawn
    src.SetColorKey(key);
    CSurface dst;
    dst.CreateSurface(3, 1);
    dst.FillRect(nullptr, 0x0A0B0C);
    dst.BltFast(0, 0, src, nullptr, BLT_KEYED);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x0A0B0Cu);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x336699u);
    EXPECT_EQ(dst.GetPixel(2, 0), key ^ 0x000001);
    // The opaque copy ignores the key.
    dst.BltFast(0, 0, src, nullptr, BLT_OPAQUE);
    EXPECT_EQ(dst.GetPixel(0, 0), key);
  }
}

// Rows are worked in blocks of pixels with a tail: every width over a few
// blocks, at places that are not block-aligned, against the pixel rule.
TEST(Surface, EveryRowWidthCopiesAndFillsPixelForPixel) {
  constexpr uint32_t key = 0xFF00FF;
  constexpr uint32_t background = 0x0A0B0C;
  CSurface src = Numbered(40, 3);
  for (int x = 0; x < 40; x += 3) src.SetPixel(x, 1, key);
  src.Pixels()[2] = 0xFF000000u | key;  // bits above the colour do not hide the key
  src.SetColorKey(key);
  for (int w = 1; w <= 27; ++w) {
    for (int x : {0, 1, 5}) {
      SCOPED_TRACE(testing::Message() << "width " << w << " at " << x);
      const CRect from{1, 0, 1 + w, 3};
      for (uint32_t flags : {BLT_OPAQUE, BLT_KEYED}) {
        CSurface dst;
        dst.CreateSurface(48, 3);
        dst.FillRect(nullptr, background);
        dst.BltFast(x, 0, src, &from, flags);
        for (int ty = 0; ty < 3; ++ty) {
          for (int tx = 0; tx < 48; ++tx) {
            const bool inside = tx >= x && tx < x + w;
            const uint32_t p = inside ? src.Pixels()[ty * 40 + tx - x + 1] : background;
            const bool skipped = flags == BLT_KEYED && (p & 0xFFFFFF) == key;
            ASSERT_EQ(dst.GetPixel(tx, ty), skipped ? background : p) << tx << "," << ty << " flags " << flags;
          }
        }
      }
      for (uint32_t colour : {0x000000u, 0x445566u}) {
        CSurface dst;
        dst.CreateSurface(48, 3);
        dst.FillRect(nullptr, background);
        const CRect rect{x, 1, x + w, 3};
        dst.FillRect(&rect, colour);
        for (int ty = 0; ty < 3; ++ty)
          for (int tx = 0; tx < 48; ++tx)
            ASSERT_EQ(dst.GetPixel(tx, ty), (ty >= 1 && tx >= x && tx < x + w) ? colour : background) << tx << "," << ty;
      }
    }
  }
  // Whole rows of source and target at once.
  CSurface same;
  same.CreateSurface(40, 3);
  same.BltFast(0, 0, src, nullptr, BLT_OPAQUE);
  EXPECT_EQ(std::vector<uint32_t>(same.Pixels(), same.Pixels() + 120),
            std::vector<uint32_t>(src.Pixels(), src.Pixels() + 120));
  const CRect lowerRows{0, 1, 40, 3};
  same.FillRect(&lowerRows, 0);
  EXPECT_EQ(same.GetPixel(39, 0), NumberOf(39, 0));
  EXPECT_EQ(same.GetPixel(0, 1), 0u);
  EXPECT_EQ(same.GetPixel(39, 2), 0u);
}

// Every keyed-row routine this processor runs gives the plain rule's pixels,
// for every width over a few of the widest vectors and the tails between, at
// places that are not aligned; the key hides whatever bits lie above it.
TEST(Surface, EveryKeyedRowRoutineGivesThePlainRulesPixels) {
  constexpr uint32_t key = 0xFF00FF;
  constexpr uint32_t background = 0x0A0B0C;
  constexpr int kSourceW = 70, kTargetW = 80, kRows = 3;
  std::vector<uint32_t> source(kSourceW * kRows);
  for (size_t i = 0; i < source.size(); ++i) {
    const uint32_t high = uint32_t(i % 5) << 24;
    source[i] = high | ((i % 3 == 0 || i % 7 == 1) ? key : uint32_t(0x10000 * i + 1));
  }
  for (const KeyedRowsChoice& choice : KeyedRowsChoices()) {
    for (int w = 0; w <= 66; ++w) {
      for (int at : {0, 1, 7, 13}) {
        SCOPED_TRACE(testing::Message() << choice.name << " width " << w << " at " << at);
        std::vector<uint32_t> target(kTargetW * kRows, background);
        choice.rows(target.data() + at, kTargetW, source.data() + 2, kSourceW, w, kRows, key);
        for (int y = 0; y < kRows; ++y) {
          for (int x = 0; x < kTargetW; ++x) {
            const bool inside = x >= at && x < at + w;
            const uint32_t p = inside ? source[size_t(y * kSourceW + x - at + 2)] : background;
            ASSERT_EQ(target[size_t(y * kTargetW + x)], (p & 0xFFFFFF) == key ? background : p) << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(Surface, CopyOntoItselfOverlapping) {
  CSurface s = Numbered(5, 5);
  CRect from{0, 0, 4, 4};
  s.BltFast(1, 1, s, &from, BLT_OPAQUE);
  for (int y = 1; y < 5; ++y)
    for (int x = 1; x < 5; ++x) EXPECT_EQ(s.GetPixel(x, y), NumberOf(x - 1, y - 1));
  EXPECT_EQ(s.GetPixel(0, 0), NumberOf(0, 0));
}

TEST(Surface, FillIsClippedAndNullMeansAll) {
  CSurface s;
  s.CreateSurface(5, 4);
  s.FillRect(nullptr, 0xFFFFFF);
  CRect partly{-3, 2, 2, 99};
  EXPECT_EQ(s.FillRect(&partly, 0), RESULT_OK);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s.GetPixel(x, y), (x < 2 && y >= 2) ? 0u : 0xFFFFFFu) << x << "," << y;
  EXPECT_EQ(s.GetPixel(-1, 0), 0u);
  EXPECT_EQ(s.GetPixel(5, 0), 0u);
  s.SetPixel(99, 99, 1);  // ignored
}

// A font whose glyph for code c is a single pixel of colour c at the cell's
// top left, and magenta elsewhere.
CBitmapFont MarkerFont() {
  CBitmapFont font;
  font.CreateSurface(256, 96);
  font.FillRect(nullptr, 0xFF00FF);
  for (int code = 32; code <= 127; ++code) {
    CRect cell;
    CBitmapFont::GlyphRect(code, cell);
    font.SetPixel(cell.left, cell.top, uint32_t(code));
  }
  font.SetColorKey(0xFF00FF);
  EXPECT_EQ(font.CreateFont(), RESULT_OK);
  return font;
}

TEST(Font, GlyphGridOfSixteenByteSixteenCells) {
  CRect r;
  ASSERT_TRUE(CBitmapFont::GlyphRect('A', r));  // 65 - 32 = 33: row 2, column 1
  EXPECT_EQ(r.left, 16);
  EXPECT_EQ(r.top, 32);
  EXPECT_EQ(r.right, 32);
  EXPECT_EQ(r.bottom, 48);
  ASSERT_TRUE(CBitmapFont::GlyphRect(127, r));
  EXPECT_EQ(r.left, 240);
  EXPECT_EQ(r.top, 80);
  EXPECT_FALSE(CBitmapFont::GlyphRect(31, r));
  EXPECT_FALSE(CBitmapFont::GlyphRect(128, r));
}

TEST(Font, TextPlacesCharactersSixteenApartAndSkipsOutsideCodes) {
  CBitmapFont font = MarkerFont();
  CSurface screen;
  screen.CreateSurface(640, 480);
  // \x01 and \xC9 are outside the font and take no room.
  EXPECT_EQ(screen.DrawText(10, 20, "A\x01" "B\xC9 C", font), RESULT_OK);
  EXPECT_EQ(screen.GetPixel(10, 20), uint32_t('A'));
  EXPECT_EQ(screen.GetPixel(26, 20), uint32_t('B'));
  EXPECT_EQ(screen.GetPixel(42, 20), uint32_t(' '));
  EXPECT_EQ(screen.GetPixel(58, 20), uint32_t('C'));
  EXPECT_EQ(screen.GetPixel(74, 20), 0u);
  // The key colour of the cells is not drawn.
  EXPECT_EQ(screen.GetPixel(11, 20), 0u);
}

TEST(Font, TextRunningOffEveryEdgeIsClipped) {
  CBitmapFont font = MarkerFont();
  CSurface screen;
  screen.CreateSurface(640, 480);
  std::string longLine(200, 'W');
  EXPECT_EQ(screen.DrawText(600, 470, longLine.c_str(), font), RESULT_OK);
  EXPECT_EQ(screen.GetPixel(600, 470), uint32_t('W'));
  EXPECT_EQ(screen.GetPixel(616, 470), uint32_t('W'));
  EXPECT_EQ(screen.DrawText(-20, -8, "XYZ", font), RESULT_OK);
  EXPECT_EQ(screen.GetPixel(12, 0), 0u);  // Y's marker row is above the screen
  EXPECT_EQ(screen.DrawText(-2000000000, 5, "XYZ", font), RESULT_OK);
}

TEST(Font, NotAFontDrawsNothing) {
  CBitmapFont small;
  small.CreateSurface(128, 96);
  EXPECT_LT(small.CreateFont(), 0);
  CBitmapFont missing;
  EXPECT_LT(missing.CreateSurface("no/such/font.png"), 0);
  EXPECT_LT(missing.CreateFont(), 0);
  CSurface screen;
  screen.CreateSurface(64, 64);
  EXPECT_LT(screen.DrawText(0, 0, "A", small), 0);
  EXPECT_LT(screen.DrawText(0, 0, "A", missing), 0);
  EXPECT_LT(screen.DrawText(0, 0, nullptr, MarkerFont()), 0);
}

// Both ways of loading a picture: decoded at once, or kept packed until it
// is first drawn or read, which gives the same size at once, the same pixels
// whichever use comes first, and the same refusals.
TEST(Picture, LoadsPngPixelsAndMissingFileLeavesEmptySurface) {
  auto path = std::filesystem::temp_directory_path() / ("mirk_surface_" + std::to_string(getpid()) + ".png");
  const uint32_t colours[6] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFF00FF, 0xFFFFFFFF, 0xFF000000};
  ASSERT_TRUE(WritePng(path.string(), 3, 2, colours));
  const auto drawn = [](const CSurface& s) {
    CSurface screen;
    screen.CreateSurface(3, 2);
    screen.FillRect(nullptr, 0x123456);
    screen.BltFast(0, 0, s, nullptr, BLT_OPAQUE);
    return std::vector<uint32_t>(screen.Pixels(), screen.Pixels() + 6);
  };
  std::vector<uint32_t> want;
  for (uint32_t c : colours) want.push_back(c & 0xFFFFFF);
  const struct {
    const char* how;
    int32_t (CSurface::*load)(const char*);
    bool drawFirst;  // drawn before its pixels are read
  } ways[] = {
      {"decoded at once", &CSurface::CreateSurface, false},
      {"packed, read first", &CSurface::CreateSurfaceKeptPacked, false},
      {"packed, drawn first", &CSurface::CreateSurfaceKeptPacked, true},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.how);
    CSurface s;
    EXPECT_EQ((s.*way.load)(path.string().c_str()), RESULT_OK);
    ASSERT_EQ(s.GetWidth(), 3);
    ASSERT_EQ(s.GetHeight(), 2);
    if (way.drawFirst) {
      EXPECT_EQ(drawn(s), want);
    }
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s.GetPixel(i % 3, i / 3), want[size_t(i)]) << i;
    EXPECT_EQ(drawn(s), want);
    const CSurface copy = s;
    EXPECT_EQ(drawn(copy), want);

    EXPECT_EQ((s.*way.load)("MEDIA/IMAGES/none.png"), KIT_FILE_NOT_FOUND);
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_LT((s.*way.load)(static_cast<const char*>(nullptr)), 0);
    CSurface screen;
    screen.CreateSurface(8, 8);
    EXPECT_EQ(screen.BltFast(0, 0, s, nullptr, BLT_KEYED), RESULT_OK);
  }
  // A damaged file is found when it is loaded, not when it is first drawn.
  std::filesystem::resize_file(path, 40);
  CSurface damaged;
  EXPECT_EQ(damaged.CreateSurfaceKeptPacked(path.string().c_str()), KIT_FILE_NOT_FOUND);
  EXPECT_TRUE(damaged.IsEmpty());
  std::filesystem::remove(path);
}

}  // namespace
