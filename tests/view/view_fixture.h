#pragma once
// The game view drawn with stand-in pictures: flat-coloured wall, door, light
// and help tiles and a font whose glyphs differ by code, so that the back
// buffer's pixels tell exactly what was drawn, whatever the game's own art.

#include <gtest/gtest.h>

#include <string>

#include "flow/game_harness.h"
#include "view/test_view.h"

inline constexpr uint32_t kWallColour = 0x808080;
inline constexpr uint32_t kHDoorColour = 0xA05000;
inline constexpr uint32_t kVDoorColour = 0x00A050;
inline constexpr uint32_t kBlankColour = 0x000000;
inline constexpr uint32_t kLightColour = 0xFFFF00;

// A font picture whose glyph for code c has white pixels at bit positions of
// c (and one always-lit pixel), on the magenta key.
inline CBitmapFont MakeTestFont(uint32_t ink = 0xFFFFFF) {
  CBitmapFont font;
  font.CreateSurface(256, 96);
  font.FillRect(nullptr, 0xFF00FF);
  for (int code = 32; code < 128; ++code) {
    CRect cell;
    CBitmapFont::GlyphRect(code, cell);
    font.SetPixel(cell.left + 1, cell.top + 1, ink);
    for (int bit = 0; bit < 7; ++bit) {
      if (code & (1 << bit)) font.SetPixel(cell.left + 2 + 2 * bit, cell.top + 8, ink);
    }
  }
  font.SetColorKey(0xFF00FF);
  font.CreateFont();
  return font;
}

inline void FillSurface(CSurface& surface, int w, int h, uint32_t colour) {
  surface.CreateSurface(w, h);
  surface.FillRect(nullptr, colour);
}

class ViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CGameView& view = h.view();
    Inside(view).pictures.walls.CreateSurface(32, 32);
    const CRect tiles[4] = {{0, 0, 16, 16}, {16, 0, 32, 16}, {0, 16, 16, 32}, {16, 16, 32, 32}};
    const uint32_t colours[4] = {kWallColour, kHDoorColour, kVDoorColour, kBlankColour};
    for (int i = 0; i < 4; ++i) {
      for (int y = tiles[i].top; y < tiles[i].bottom; ++y) {
        for (int x = tiles[i].left; x < tiles[i].right; ++x) Inside(view).pictures.walls.SetPixel(x, y, colours[i]);
      }
    }
    FillSurface(Inside(view).pictures.light, 16, 16, kLightColour);
    Inside(view).fonts.plain = MakeTestFont(0xFFFFFF);
    Inside(view).fonts.invert = MakeTestFont(0x202020);
    Inside(view).fonts.blue = MakeTestFont(0x80C0FF);
  }

  // The pixels of `rect` of the screen equal those of `reference`.
  static ::testing::AssertionResult SameRegion(const CSurface& actual, const CSurface& reference, const CRect& rect) {
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        if (actual.GetPixel(x, y) != reference.GetPixel(x, y)) {
          return ::testing::AssertionFailure() << "first difference at (" << x << ", " << y << ")";
        }
      }
    }
    return ::testing::AssertionSuccess();
  }

  GameHarness h;
};
