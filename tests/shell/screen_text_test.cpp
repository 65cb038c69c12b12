// The text kept beside a picture: what DrawText writes, what fills and
// copies take away or bring along, read as the player reads it; and the
// display handing it to a host that reads it out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/display_kit.h"
#include "shell/headless_host.h"
#include "shell/screen_text.h"

namespace {

// A font with a mark in every glyph; `flatApostrophe`: its apostrophe is
// one flat light cell, as the inverted font's.
CBitmapFont Font(bool flatApostrophe) {
  CBitmapFont font;
  font.CreateSurface(256, 96);
  font.FillRect(nullptr, 0xFF00FF);
  for (int code = 32; code <= 127; ++code) {
    CRect cell;
    CBitmapFont::GlyphRect(code, cell);
    if (code == '\'' && flatApostrophe) {
      const CRect whole = cell;
      font.FillRect(&whole, 0xC0C0C0);
    } else {
      font.SetPixel(cell.left + 3, cell.top + 3, uint32_t(code));
    }
  }
  font.SetColorKey(0xFF00FF);
  EXPECT_EQ(font.CreateFont(), RESULT_OK);
  return font;
}

std::string Read(const CSurface& s) {
  std::string out;
  if (!s.Text()) return "(none)";
  for (const ScreenLine& line : s.Text()->Lines()) {
    out += std::to_string(line.x) + "," + std::to_string(line.y) + ":" + line.text + "|";
  }
  return out;
}

TEST(ScreenText, NothingIsKeptUnlessAsked) {
  const CBitmapFont plain = Font(false);
  CSurface screen;
  screen.CreateSurface(640, 480);
  screen.DrawText(0, 320, "YOU HIT", plain);
  EXPECT_EQ(screen.Text(), nullptr);
}

// Each case starts from a 640x480 screen that keeps its text.
TEST(ScreenText, ReadAsThePlayerReadsIt) {
  const CBitmapFont plain = Font(false);
  const CBitmapFont invert = Font(true);
  CSurface title;
  title.CreateSurface(640, 480);
  CSurface tile;
  tile.CreateSurface(16, 16);
  struct Case {
    const char* what;
    std::function<void(CSurface&)> draw;
    std::string reads;
  };
  const Case cases[] = {
      {"a line", [&](CSurface& s) { s.DrawText(0, 320, "YOU HIT", plain); }, "0,320:YOU HIT|"},
      {"more after it on the line",
       [&](CSurface& s) {
         s.DrawText(0, 320, "->", plain);
         s.DrawText(32, 320, "NORTH", plain);
       },
       "0,320:->NORTH|"},
      {"an empty cell between two values: two lines",
       [&](CSurface& s) {
         s.DrawText(368, 16, "STR 12", plain);
         s.DrawText(496, 16, "CON 9", plain);
       },
       "368,16:STR 12|496,16:CON 9|"},
      {"rows top to bottom, each left to right",
       [&](CSurface& s) {
         s.DrawText(0, 336, "SECOND", plain);
         s.DrawText(0, 320, "FIRST", plain);
       },
       "0,320:FIRST|0,336:SECOND|"},
      {"the inverted font's apostrophe is a gap, the plain one is not",
       [&](CSurface& s) {
         s.DrawText(368, 454, "DUNGEON'LEVEL'1", invert);
         s.DrawText(0, 320, "IT DOESN'T WORK!", plain);
       },
       "0,320:IT DOESN'T WORK!|368,454:DUNGEON LEVEL 1|"},
      {"the cursors are no text", [&](CSurface& s) { s.DrawText(0, 0, "YOUR NAME, WEB|", plain); }, "0,0:YOUR NAME, WEB|"},
      {"the block cursor neither, nor leading blanks",
       [&](CSurface& s) { s.DrawText(0, 0, "   ODO{", plain); }, "48,0:ODO|"},
      {"a fill takes the text under it",
       [&](CSurface& s) {
         s.DrawText(0, 320, "GONE", plain);
         s.DrawText(368, 0, "KEPT", plain);
         const CRect message{0, 321, 640, 454};
         s.FillRect(&message, 0);
       },
       "368,0:KEPT|"},
      {"a fill that grazes a line's top leaves it",
       [&](CSurface& s) {
         s.DrawText(0, 320, "YOU HAVE ENCOUNTERED A LVL 2 GIANT", plain);
         const CRect status{368, 0, 640, 321};
         s.FillRect(&status, 0);
       },
       "0,320:YOU HAVE ENCOUNTERED A LVL 2 GIANT|"},
      {"text drawn over text replaces it",
       [&](CSurface& s) {
         s.DrawText(368, 64, "HP 10/12", plain);
         s.DrawText(368, 64, "HP 8/12 ", plain);
       },
       "368,64:HP 8/12|"},
      {"a tile copied over cells erases them",
       [&](CSurface& s) {
         s.DrawText(0, 320, "AMOUNT 123", plain);
         s.BltFast(112, 320, tile, nullptr, BLT_OPAQUE);
         s.BltFast(128, 320, tile, nullptr, BLT_OPAQUE);
         s.BltFast(144, 320, tile, nullptr, BLT_OPAQUE);
       },
       "0,320:AMOUNT|"},
      {"past the right edge nothing shows",
       [&](CSurface& s) { s.DrawText(576, 304, "BLESSED", plain); }, "576,304:BLES|"},
      {"a picture's text comes along, shifted as the title trembles",
       [&](CSurface& s) {
         title.KeepText();
         title.DrawText(0, 208, "WOULD YOU LIKE TO:", plain);
         const CRect source{2, 0, 640, 480};
         s.DrawText(0, 0, "UNDER", plain);
         s.BltFast(0, 0, title, &source, BLT_OPAQUE);
       },
       "0,208:WOULD YOU LIKE TO:|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CSurface screen;
    screen.CreateSurface(640, 480);
    screen.KeepText();
    c.draw(screen);
    std::string read = Read(screen);
    // The trembling title moves its text left by two pixels.
    if (std::string(c.what).find("trembles") != std::string::npos) {
      EXPECT_EQ(screen.Text()->Lines().at(0).x, -2);
      read = "0" + read.substr(read.find(','));
    }
    EXPECT_EQ(read, c.reads);
  }
}

// The title draws its menu into its picture each frame and copies the
// picture over the screen: from the second frame on, the text comes along.
TEST(ScreenText, APictureCopiedOntoTheScreenKeepsItsTextFromThenOn) {
  const CBitmapFont plain = Font(false);
  CSurface screen;
  screen.CreateSurface(640, 480);
  screen.KeepText();
  CSurface title;
  title.CreateSurface(640, 480);
  for (int frame = 0; frame < 2; ++frame) {
    title.DrawText(0, 208, "WOULD YOU LIKE TO:", plain);
    screen.BltFast(0, 0, title, nullptr, BLT_OPAQUE);
  }
  EXPECT_EQ(Read(screen), "0,208:WOULD YOU LIKE TO:|");
}

TEST(ScreenText, AddedLinesAreThoseNotShownBeforeOnTheirRowAndCell) {
  const std::vector<ScreenLine> before = {{0, 208, "WOULD YOU LIKE TO:"}, {40, 224, "sTART A NEW CHARACTER OR"},
                                          {368, 64, "HP 10/12"}, {0, 320, "->"}};
  const std::vector<ScreenLine> now = {
      {-2, 208, "WOULD YOU LIKE TO:"},         // trembled: the same place
      {38, 224, "sTART A NEW CHARACTER OR"},  // across a cell's edge, still the same
      {368, 64, "HP 8/12"},             // changed
      {0, 336, "->"},                   // the same words on another row
      {0, 320, "->"},
  };
  const std::vector<ScreenLine> added = AddedLines(before, now);
  ASSERT_EQ(added.size(), 2u);
  EXPECT_EQ(added[0].text, "HP 8/12");
  EXPECT_EQ(added[1].y, 336);
}

// A host that reads the text out gets it with each frame whose text
// changed; one that does not want it gets none, and the back buffer keeps
// no text for it.
class CReadingHost : public CHeadlessHost {
 public:
  bool WantsScreenText() const override { return true; }
  void PresentText(const std::vector<ScreenLine>& lines) override { given.push_back(lines); }
  std::vector<std::vector<ScreenLine>> given;
};

TEST(ScreenText, TheDisplayHandsTheTextOfChangedFramesToAHostThatReadsIt) {
  const CBitmapFont plain = Font(false);
  CHeadlessHost quiet;
  CDisplay plainDisplay;
  ASSERT_EQ(plainDisplay.OpenDisplay(quiet, 0x10), RESULT_OK);
  CSurface* back = nullptr;
  plainDisplay.GetBackBuffer(back);
  EXPECT_EQ(back->Text(), nullptr);

  CReadingHost host;
  CDisplay display;
  ASSERT_EQ(display.OpenDisplay(host, 0x10), RESULT_OK);
  display.GetBackBuffer(back);
  ASSERT_NE(back->Text(), nullptr);
  display.Flip();  // the first frame: no text yet
  back->DrawText(0, 320, "YOU HIT", plain);
  display.Flip();
  display.Flip();  // the same frame: nothing more
  back->SetPixel(600, 10, 5);
  display.Flip();  // other pixels, the same text: nothing more
  back->DrawText(0, 336, "IT DIED", plain);
  display.Flip();
  ASSERT_EQ(host.given.size(), 3u);
  EXPECT_TRUE(host.given[0].empty());
  EXPECT_EQ(host.given[1], (std::vector<ScreenLine>{{0, 320, "YOU HIT"}}));
  EXPECT_EQ(host.given[2], (std::vector<ScreenLine>{{0, 320, "YOU HIT"}, {0, 336, "IT DIED"}}));
}

}  // namespace
