// The help picture with the keys the player chose: untouched with the
// game's own keys; with others, only the lines of the changed rows change,
// and they read the chosen keys in the plain font.

#include <gtest/gtest.h>

#include <vector>

#include "flow/game_harness.h"
#include "view/test_view.h"

namespace {

std::vector<uint32_t> PixelsOf(const CSurface& s) {
  std::vector<uint32_t> out;
  for (int y = 0; y < s.GetHeight(); ++y)
    for (int x = 0; x < s.GetWidth(); ++x) out.push_back(s.GetPixel(x, y));
  return out;
}

TEST(HelpKeys, TheGameKeysLeaveThePictureAsMade) {
  GameHarness h;
  const CSurface& help = Inside(h.view()).pictures.help;
  ASSERT_GT(help.GetWidth(), 0);
  const std::vector<uint32_t> made = PixelsOf(help);
  h.view().RedrawHelpKeys(CKeyBindings{});
  EXPECT_EQ(PixelsOf(help), made);
}

TEST(HelpKeys, ChangedRowsAreWrittenAgainAndNothingElseMoves) {
  GameHarness h;
  CSurface& help = Inside(h.view()).pictures.help;
  const std::vector<uint32_t> made = PixelsOf(help);
  CKeyBindings keys;
  keys.Bind(KeyCommand::East, BoundKeys{{'L'}});            // line 4: "d OR RIGHT EAST" becomes "l          EAST"
  keys.Bind(KeyCommand::Cast, BoundKeys{{KEY_SPACE}});      // line 6
  keys.Bind(KeyCommand::MessageLog, BoundKeys{{KEY_F10}});  // not on the picture
  h.view().RedrawHelpKeys(keys);

  const int w = help.GetWidth();
  const auto band = [](int y) { return (y - kHelpTextTop) / kHelpLineStep; };
  for (int y = 0; y < help.GetHeight(); ++y) {
    if (y >= kHelpTextTop && (band(y) == 4 || band(y) == 6)) continue;
    for (int x = 0; x < w; ++x) ASSERT_EQ(help.GetPixel(x, y), made[size_t(y) * w + x]) << x << "," << y;
  }
  // The new lines, letter for letter in the plain font.
  const struct {
    int line;
    const char* text;
  } lines[] = {{4, "l          EAST"}, {6, "space      CAST"}};
  for (const auto& l : lines) {
    CSurface letters;
    letters.CreateSurface(w, FONT_CELL);
    letters.FillRect(nullptr, 0);
    letters.DrawText(kHelpTextX, 0, l.text, Inside(h.view()).fonts.plain);
    int ink = 0;
    for (int y = 0; y < FONT_CELL; ++y) {
      for (int x = 0; x < w; ++x) {
        const uint32_t want = letters.GetPixel(x, y);
        const uint32_t got = help.GetPixel(x, kHelpTextTop + kHelpLineStep * l.line + y);
        if (want != 0) {
          ++ink;
          EXPECT_EQ(got, want) << l.text << " at " << x << "," << y;
        } else {
          // Where no letter is, stone: no pixel of the old letters' colours.
          const uint32_t old = made[size_t(kHelpTextTop + kHelpLineStep * l.line + y) * w + x];
          if (old == got) continue;
          EXPECT_LT((got >> 16) & 0xFF, 0x80u) << l.text << " at " << x << "," << y;
        }
      }
    }
    EXPECT_GT(ink, 50) << l.text;
  }
}

}  // namespace
