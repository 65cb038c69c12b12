// The dungeon view on the screen's pixels.

#include <map>
#include <memory>
#include <utility>

#include "view/test_view.h"
#include "view/view_fixture.h"

namespace {

using Tile = std::pair<int, int>;  // (column, row) of the 22 x 19 grid

// Lays one wall into `tiles` as the view draws it.
void Wall(std::map<Tile, uint32_t>& tiles, bool horizontal, bool door, int column, int row) {
  // A wall is seven tiles long while cells lie six apart, so neighbouring walls share their end
  // tile. A door takes the middle three: a horizontal one from column 3 has wall at 3, 4, 8 and 9
  // and door at 5 to 7. The shared ends are plain wall either way, so the order of the calls does
  // not matter.
  for (int i = 0; i <= 6; ++i) {
    const Tile at = horizontal ? Tile{column + i, row} : Tile{column, row + i};
    tiles[at] = (door && i >= 2 && i <= 4) ? (horizontal ? kHDoorColour : kVDoorColour) : kWallColour;
  }
}

// Every pixel of tile (c, r) has `colour`.
::testing::AssertionResult TileIs(const CSurface& s, int c, int r, uint32_t colour) {
  // Tiles are 16 pixels square. The check stops at the first wrong pixel, so a bad tile gives one
  // message and not 256.
  for (int y = 16 * r; y < 16 * r + 16; ++y) {
    for (int x = 16 * c; x < 16 * c + 16; ++x) {
      if (s.GetPixel(x, y) != colour) {
        return ::testing::AssertionFailure() << "tile (" << c << ", " << r << ") pixel (" << x << ", " << y
                                             << ") is " << std::hex << s.GetPixel(x, y) << ", not " << colour;
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ViewTest, StartPositionShowsExactlyItsEightWalls) {
  CGameView& view = h.view();
  view.HideAdventurer();
  view.DrawView(0, 25, 13, 1);

  std::map<Tile, uint32_t> expected;
  Wall(expected, true, true, 3, 0);     // door, north edge of (-1, -1)
  Wall(expected, true, true, 15, 0);    // door, north edge of (+1, -1)
  Wall(expected, true, true, 15, 6);    // door, north edge of (+1, 0)
  Wall(expected, false, true, 21, 12);  // door, west edge of (+2, +1)
  Wall(expected, false, false, 3, 6);   // west edge of (-1, 0)
  Wall(expected, true, false, 3, 6);    // north edge of (-1, 0)
  Wall(expected, false, false, 3, 12);  // west edge of (-1, +1)
  Wall(expected, true, false, 9, 12);   // the adventurer cell's south side

  const CSurface& screen = h.app.Screen();
  for (int r = 0; r < 19; ++r) {
    for (int c = 0; c < 22; ++c) {
      const auto it = expected.find({c, r});
      EXPECT_TRUE(TileIs(screen, c, r, it == expected.end() ? 0u : it->second));
    }
  }
  EXPECT_TRUE(view.CanMove(DIR_NORTH));
  EXPECT_TRUE(view.CanMove(DIR_WEST));
  EXPECT_TRUE(view.CanMove(DIR_EAST));
  EXPECT_FALSE(view.CanMove(DIR_SOUTH));
}

TEST_F(ViewTest, LightMarksNeighboursWithFeaturesOnly) {
  CGameView& view = h.view();
  view.HideAdventurer();
  h.ch().effects[EFFECT_LIGHT] = 5;
  view.DrawView(0, 25, 13, 1);
  // (26, 13) has a feature, the adventurer's own cell is never marked, and
  // (24, 13) has none.
  struct Mark {
    int entry, x, y;
  };
  const Mark marks[] = {{0, 96, 48}, {4, 96, 144}, {8, 96, 240}, {9, 192, 240},
                        {10, 288, 240}, {6, 288, 144}, {2, 288, 48}, {1, 192, 48}};
  int marked = 0;
  for (const Mark& m : marks) {
    const bool feature = FeatureCode(Inside(view).neighbourhood[m.entry]) != 0;
    EXPECT_EQ(h.Pixel(m.x + 8, m.y + 8) == kLightColour, feature) << "entry " << m.entry;
    marked += feature;
  }
  EXPECT_GT(marked, 0);
  EXPECT_NE(FeatureCode(Inside(view).neighbourhood[5]), 0);
  EXPECT_NE(h.Pixel(192 + 8, 144 + 8), kLightColour);

  h.ch().effects[EFFECT_LIGHT] = 0;
  view.DrawView(0, 25, 13, 1);
  EXPECT_NE(h.Pixel(288 + 8, 144 + 8), kLightColour);
}

TEST_F(ViewTest, HelpPictureWinsOverTheInn) {
  CGameView& view = h.view();
  FillSurface(Inside(view).pictures.help, 352, 304, 0x334455);
  FillSurface(Inside(view).pictures.inn, 100, 80, 0x995500);
  view.ShowInnScreen("THE", "RED", "INN");
  view.ShowHelpScreen();
  view.DrawView(0.1f, 25, 13, 1);
  EXPECT_EQ(h.Pixel(0, 0), 0x334455u);
  EXPECT_EQ(h.Pixel(200, 100), 0x334455u);  // no adventurer on the help picture
  view.HideHelpScreen();
  view.DrawView(0.1f, 25, 13, 1);
  EXPECT_EQ(h.Pixel(150, 46), 0x995500u);
  EXPECT_EQ(h.Pixel(0, 0), 0u);
}

TEST_F(ViewTest, InnSignDriftsThirtyPixelsASecondAndJumpsBack) {
  CGameView& view = h.view();
  view.ShowInnScreen("A", "B", "C");
  EXPECT_EQ(Inside(view).shown.innSignOffset, 0.0f);
  float previous = 0;
  int jumps = 0;
  for (int i = 0; i < 100; ++i) {  // 2.5 s
    view.DrawView(0.025f, 25, 13, 1);
    if (Inside(view).shown.innSignOffset < previous) ++jumps;
    previous = Inside(view).shown.innSignOffset;
    EXPECT_LT(Inside(view).shown.innSignOffset, 75.0f);
  }
  EXPECT_LE(jumps, 1);
  EXPECT_GT(previous + 75.0f * jumps, 70.0f);
}

TEST_F(ViewTest, SpritesAreCentredOnTheAdventurersCellWithTheirOffsets) {
  CGameView& view = h.view();
  view.HideAdventurer();
  struct Case {
    int32_t offsetX, offsetY;
  };
  for (const Case& c : {Case{-6, 10}, Case{-63, -29}, Case{0, 0}, Case{16, 24}}) {
    auto strip = std::make_unique<CAnimStrip>("MEDIA/none.png");
    FillSurface(strip->picture, 40, 30, 0xC03030);
    strip->frameWidth = 40;
    strip->frameHeight = 30;
    Inside(view).sprites[SPRITE_BOX] = std::move(strip);
    view.ShowSprite(SPRITE_BOX, c.offsetX, c.offsetY);
    const int left = c.offsetX - 20 + 184;
    const int top = 128 - 15 - c.offsetY;
    EXPECT_EQ(h.Pixel(left, top), 0xC03030u);
    EXPECT_EQ(h.Pixel(left + 39, top + 29), 0xC03030u);
    EXPECT_NE(h.Pixel(left - 1, top), 0xC03030u);
    EXPECT_NE(h.Pixel(left, top - 1), 0xC03030u);
    view.HideSprite();
    EXPECT_EQ(Inside(view).shown.sprite, nullptr);
    EXPECT_NE(h.Pixel(left, top), 0xC03030u);
  }
}

TEST(AnimStrip, AdvancesAtMostOneFramePerDrawAndNeverFasterThanATenth) {
  CSurface target;
  target.CreateSurface(64, 64);
  struct Case {
    float frameTime;
    int draws;
    int advancesMin, advancesMax;
  };
  // 25 ms draws: a frame every fourth or fifth draw. Long frames: one a draw.
  // No time: the same frame.
  const Case cases[] = {{0.025f, 40, 8, 10}, {0.5f, 7, 7, 7}, {4.0f, 3, 3, 3}, {0.0f, 20, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frameTime);
    CAnimStrip strip("MEDIA/none.png", 48, 16, 8);
    int advances = 0;
    int last = strip.frameIndex;
    for (int i = 0; i < c.draws; ++i) {
      strip.DrawAt(c.frameTime, target, 0, 0);
      // At most one step a draw means that each step shows as a changed index, the wrap back to
      // the first frame included.
      if (strip.frameIndex != last) ++advances;
      last = strip.frameIndex;
      // Frames are stacked downwards in the picture, so frame 3 of a strip 16 high covers rows 48
      // to 64.
      EXPECT_EQ(strip.sourceRect.top, strip.frameIndex * 16);
      EXPECT_EQ(strip.sourceRect.bottom, strip.frameIndex * 16 + 16);
    }
    EXPECT_GE(advances, c.advancesMin);
    EXPECT_LE(advances, c.advancesMax);
  }
}

TEST_F(ViewTest, LoadedStripsHaveTheirFrameGeometry) {
  CGameView& view = h.view();
  struct Case {
    int slot, width, height, frames;
  };
  const Case cases[] = {{SPRITE_BOX, 16, 16, 4},   {SPRITE_CUBE, 34, 35, 2},     {SPRITE_THRONE, 48, 48, 8},
                        {SPRITE_TREASURE + 3, 48, 16, 8}, {SPRITE_TREASURE + 4, 48, 16, 8}};
  for (const Case& c : cases) {
    ASSERT_NE(Inside(view).sprites[c.slot], nullptr);
    EXPECT_EQ(Inside(view).sprites[c.slot]->frameWidth, c.width);
    EXPECT_EQ(Inside(view).sprites[c.slot]->frameHeight, c.height);
    EXPECT_EQ(Inside(view).sprites[c.slot]->frameCount, c.frames);
  }
  EXPECT_NE(Inside(view).sprites[SPRITE_TREASURE + 3], Inside(view).sprites[SPRITE_TREASURE + 4]);
  ASSERT_NE(Inside(view).pictures.innSign, nullptr);
  EXPECT_EQ(Inside(view).pictures.innSign->frameCount, 6);
  for (int slot = 5; slot < 20; ++slot) EXPECT_EQ(Inside(view).sprites[slot], nullptr);
}

}  // namespace
