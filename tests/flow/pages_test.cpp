// The pages over play: the message log (L) and the map (M, with automap).
// Each opens only where the key has no meaning, takes every key for itself
// (the one that leaves is used up) and holds the idle timer.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "flow/game_harness.h"
#include "rules/known_cells.h"
#include "rules/prompt_state.h"
#include "view/level_picture.h"

namespace {

using Page = CDungeonApp::PlayPage;

// Into play with nothing pending: no monster, no question, "->".
void ToQuietPlay(GameHarness& h, const Settings& settings = Settings{}) {
  h.app.UseSettings(settings);
  h.NewCharacter("ODO");
  h.game().ResetView();
  h.Frame();
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  ASSERT_EQ(h.game().PromptState(), PS_NONE);
}

void PressAndStep(GameHarness& h, uint32_t key) {
  h.Key(key);
  h.Frame();
}

std::string ReadText(const std::string& path) {
  std::string bytes;
  files::ReadWholeFile(path, 1 << 20, bytes);
  return bytes;
}

void WriteText(const std::string& path, const std::string& bytes) { ASSERT_TRUE(files::ReplaceFile(path, bytes)); }

bool SameScreen(const CSurface& a, const CSurface& b) {
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x)
      if (a.GetPixel(x, y) != b.GetPixel(x, y)) return false;
  return true;
}

TEST(MessageLog, OpensInQuietPlayScrollsAndLeavesOnAnyOtherKeyUsedUp) {
  GameHarness h(3);
  ToQuietPlay(h);
  for (int i = 1; i <= 80; ++i) h.view().PrintLineF("LINE %d", i);
  h.Frame();
  const CSurface before = h.app.Screen();
  const int32_t x = h.ch().posX, y = h.ch().posY;

  PressAndStep(h, 'L');
  ASSERT_EQ(h.app.ShownPage(), Page::Log);
  const int32_t bottom = h.view().LogRows() - CGameView::LogPageRows();
  EXPECT_EQ(h.app.LogTop(), bottom);  // the newest at the bottom
  const int32_t page = CGameView::LogPageRows();
  const struct {
    uint32_t key;
    int32_t top;
  } moves[] = {
      {'W', bottom - 1},         {KEY_UP, bottom - 2},        {'X', bottom - 1},
      {KEY_DOWN, bottom},        {KEY_DOWN, bottom},          {KEY_PAGE_UP, bottom - page},
      {'A', bottom - 2 * page},  {KEY_LEFT, 0},               {KEY_PAGE_UP, 0},
      {KEY_PAGE_DOWN, page},     {'D', 2 * page},             {KEY_RIGHT, bottom},
  };
  for (const auto& m : moves) {
    PressAndStep(h, m.key);
    EXPECT_EQ(h.app.ShownPage(), Page::Log) << m.key;
    EXPECT_EQ(h.app.LogTop(), m.top) << m.key;
  }
  // No movement key was a step.
  EXPECT_EQ(h.ch().posX, x);
  EXPECT_EQ(h.ch().posY, y);

  // S leaves, and is no stay turn: the picture is back as it was.
  const uint32_t pauses = h.app.Pauses();
  PressAndStep(h, 'S');
  EXPECT_EQ(h.app.ShownPage(), Page::None);
  EXPECT_TRUE(SameScreen(h.app.Screen(), before));
  h.Frame();
  EXPECT_EQ(h.app.Pauses(), pauses);
  EXPECT_EQ(h.Message(5), "LINE 80");
}

TEST(MessageLog, HoldsTheIdleTimerWhileShown) {
  GameHarness h(3);
  ToQuietPlay(h);
  h.ch().idleSeconds = 4.0f;
  PressAndStep(h, 'L');
  const uint32_t pauses = h.app.Pauses();
  for (int i = 0; i < 40 * 30; ++i) h.Frame();
  EXPECT_EQ(h.app.ShownPage(), Page::Log);
  EXPECT_EQ(h.app.Pauses(), pauses);  // no idle stay, no chase
  EXPECT_FLOAT_EQ(h.ch().idleSeconds, 4.0f);
  PressAndStep(h, KEY_RETURN);
  EXPECT_EQ(h.app.ShownPage(), Page::None);
}

TEST(MessageLog, AQuestionTakesTheKeyAsBeforeAndPageKeysReachOnlyTheLog) {
  GameHarness h(3);
  ToQuietPlay(h);
  // A question open: L is its "any other key", as the game was written.
  PressAndStep(h, 'Q');
  ASSERT_EQ(h.game().PromptState(), PS_QUIT_CONFIRM);
  // Page keys are dropped before the game sees them: they answer nothing.
  PressAndStep(h, KEY_PAGE_UP);
  PressAndStep(h, KEY_PAGE_DOWN);
  EXPECT_EQ(h.game().PromptState(), PS_QUIT_CONFIRM);
  EXPECT_EQ(h.app.LastKey(), 0u);
  PressAndStep(h, 'L');
  EXPECT_EQ(h.app.ShownPage(), Page::None);
  EXPECT_EQ(h.game().PromptState(), PS_NONE);
  // The answer has left the window; the log keeps it.
  const CMessageLog& log = h.view().Log();
  ASSERT_GE(log.Size(), 2u);
  EXPECT_TRUE(log.IsRestMark(log.Size() - 1));
  EXPECT_EQ(log.Line(log.Size() - 2).text, "ARE YOU SURE?NO");

  // Off the play screen nothing changes.
  GameHarness title(3);
  title.Frame();
  PressAndStep(title, 'L');
  PressAndStep(title, KEY_PAGE_DOWN);
  EXPECT_EQ(title.app.GetMenuStep(), MENU_TITLE);
  EXPECT_EQ(title.app.ShownPage(), Page::None);
}

Settings Automap(bool on) {
  Settings settings;
  settings.play.automap = on;
  return settings;
}

// Steps east and south, each arrival's question closed at once and a
// teleport's sparkle waited out; every position play stood on after a step.
std::vector<std::pair<int32_t, int32_t>> Walk(GameHarness& h, const std::string& keys) {
  std::vector<std::pair<int32_t, int32_t>> stood{{h.ch().posX, h.ch().posY}};
  for (char key : keys) {
    PressAndStep(h, uint32_t(key));
    h.FramesUntil([&] { return h.app.GetFlowPhase() == PHASE_PLAY; });
    if (!h.game().NoPromptPending()) h.game().ResetView();
    h.Frame();
    stood.push_back({h.ch().posX, h.ch().posY});
  }
  return stood;
}

// F1 and Y: the character saved, back on the title.
void Save(GameHarness& h) {
  PressAndStep(h, KEY_F1);
  PressAndStep(h, 'Y');

  h.FramesUntil([&] { return h.app.GetFlowPhase() == PHASE_MENU; });
}

TEST(Automap, OffMDoesNothingAndNoMapIsWritten) {
  GameHarness h(4);
  ToQuietPlay(h, Automap(false));
  Walk(h, "DXD");
  const uint32_t pauses = h.app.Pauses();
  PressAndStep(h, 'M');
  EXPECT_EQ(h.app.ShownPage(), Page::None);
  EXPECT_EQ(h.app.Pauses(), pauses);
  EXPECT_TRUE(h.app.KnownCells().Empty());
  Save(h);
  EXPECT_TRUE(files::IsFile(h.save + "/ODO.svg"));
  EXPECT_FALSE(files::Exists(h.save + "/ODO.map"));
}

TEST(Automap, OnTheMapShowsExactlyTheCellsTheViewShowedAndIsKeptBesideTheHero) {
  GameHarness h(4);
  ToQuietPlay(h, Automap(true));
  const auto stood = Walk(h, "DDXXADW");
  const CKnownCells& known = h.app.KnownCells();
  // Each place stood on, and what the view showed around it.
  for (const auto& [x, y] : stood) {
    CellWord block[kNeighbourhoodSize];
    FillNeighbourhood(block, h.game().State().coeffs, x, y, h.ch().posZ);
    for (int entry : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
      if (ViewShowsCell(block, entry)) {
        EXPECT_TRUE(known.Knows(x + entry % 4 - 1, y + entry / 4 - 1, h.ch().posZ));
      }
    }
  }

  PressAndStep(h, 'M');
  ASSERT_EQ(h.app.ShownPage(), Page::Map);
  // Every cell in the view's place: the floor where known, nothing elsewhere.
  // 29 by 25 cells of 12 pixels, the hero's the 15th across, the 13th down.
  const int32_t x0 = h.ch().posX - 14, y0 = h.ch().posY - 12;
  int drawn = 0;
  for (int32_t row = 0; row < 25; ++row) {
    for (int32_t column = 0; column < 29; ++column) {
      if (row == 12 && column == 14) continue;  // the hero's ring
      const bool knows = known.Knows(x0 + column, y0 + row, h.ch().posZ);
      drawn += knows;
      EXPECT_EQ(h.Pixel(2 * (1 + 6 * column + 5), 2 * (1 + 6 * row + 5)), knows ? kMapFloor : kMapBackground)
          << "cell " << x0 + column << ", " << y0 + row;
    }
  }
  EXPECT_GE(drawn, 4);
  EXPECT_EQ(h.Pixel(CGameView::kMapHeroLeft + 2, CGameView::kMapHeroTop + 2), 0xFF60B0u);
  // Any key leaves, used up: no step.
  const int32_t x = h.ch().posX, y = h.ch().posY;
  PressAndStep(h, 'D');
  EXPECT_EQ(h.app.ShownPage(), Page::None);
  h.Frame();
  EXPECT_EQ(h.ch().posX, x);
  EXPECT_EQ(h.ch().posY, y);

  // Saved with the hero, and read back with him.
  const CKnownCells seen = known;
  Save(h);
  CKnownCells stored;
  std::string problem;
  ASSERT_TRUE(ReadKnownCells(h.save, "ODO", stored, problem)) << problem;
  EXPECT_EQ(stored, seen);
  GameHarness again(5, h.save);
  again.app.UseSettings(Automap(true));
  again.Frame();
  PressAndStep(again, 'R');
  again.Type("ODO");
  PressAndStep(again, KEY_RETURN);
  again.FramesUntil([&] { return again.app.GetFlowPhase() == PHASE_PLAY; });
  EXPECT_EQ(again.app.KnownCells().Knows(x, y, again.ch().posZ), true);
}

TEST(Automap, ADamagedMapIsRefusedAndTheHeroPlaysOn) {
  GameHarness h(4);
  ToQuietPlay(h, Automap(true));
  Walk(h, "DD");
  Save(h);
  const std::string character = ReadText(h.save + "/ODO.svg");
  std::string map = ReadText(h.save + "/ODO.map");
  map[20] = char(map[20] ^ 1);
  WriteText(h.save + "/ODO.map", map);

  GameHarness again(5, h.save);
  again.app.UseSettings(Automap(true));
  again.Frame();
  PressAndStep(again, 'R');
  again.Type("ODO");
  PressAndStep(again, KEY_RETURN);
  ASSERT_TRUE(again.FramesUntil([&] { return again.app.GetFlowPhase() == PHASE_PLAY; }));
  EXPECT_EQ(ReadText(h.save + "/ODO.svg"), character);
  if (!again.game().NoPromptPending()) again.game().ResetView();
  again.Frame();
  // The map starts anew from here, and says why.
  EXPECT_TRUE(again.app.KnownCells().Knows(again.ch().posX, again.ch().posY, again.ch().posZ));
  PressAndStep(again, 'M');
  EXPECT_EQ(again.app.ShownPage(), Page::Map);
  PressAndStep(again, 'M');
  EXPECT_EQ(again.app.ShownPage(), Page::None);
  Walk(again, "A");
  Save(again);
  CKnownCells stored;
  std::string problem;
  EXPECT_TRUE(ReadKnownCells(h.save, "ODO", stored, problem)) << problem;
}

}  // namespace
