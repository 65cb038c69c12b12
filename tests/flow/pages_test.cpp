// The pages over play: the message log (L) and the map (M, with automap).
// Each opens only where the key has no meaning, takes every key for itself
// (the one that leaves is used up) and holds the idle timer.
#include <gtest/gtest.h>

#include <string>

#include "flow/game_harness.h"
#include "rules/prompt_state.h"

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

}  // namespace
