// A close of the window in play: as written it ends the game at once; with
// save_on_close the hero is saved first where F1 would be taken, and a close
// in a fight or at an open question waits until it is over.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "flow/game_harness.h"
#include "rules/character_file.h"
#include "rules/monsters.h"
#include "rules/prompt_state.h"

namespace {

Settings SaveOnClose(bool on) {
  Settings settings;
  settings.play.saveOnClose = on;
  settings.play.patient = true;  // no idle answer while the tests wait
  return settings;
}

void ToQuietPlay(GameHarness& h, bool saveOnClose) {
  h.app.UseSettings(SaveOnClose(saveOnClose));
  h.NewCharacter("ODO");
  h.game().ResetView();
  h.Frame();
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

// The window's close box, as every host delivers it.
void Close(GameHarness& h) {
  h.app.WindowProc(&h.host, MSG_SYSCOMMAND, SC_CLOSE, 0);
  h.app.HandOverKeys();
}

bool Saved(GameHarness& h) { return files::IsFile(h.save + "/ODO.svg"); }

TEST(SaveOnClose, AQuietCloseSavesAndEndsOnlyWhenOn) {
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "save_on_close" : "as written");
    GameHarness h(6);
    ToQuietPlay(h, on);
    h.ch().posX = 31;
    h.ch().effects[EFFECT_LIGHT] = 12;
    Close(h);
    if (!on) {
      EXPECT_TRUE(h.Quit()) << "the close ends the game at once";
      EXPECT_FALSE(Saved(h));
      continue;
    }
    EXPECT_FALSE(h.Quit()) << "the frame thread saves first";
    h.Frame();
    EXPECT_TRUE(h.Quit());
    ASSERT_TRUE(Saved(h));
    EXPECT_EQ(h.Message(2), "ODO SAVED");
    CCharacter read;
    read.ResetCharacter();
    ASSERT_TRUE(ReadCharacterFile(read, "ODO", h.save));
    EXPECT_EQ(read.posX, 31);
    EXPECT_EQ(read.effects[EFFECT_LIGHT], 0) << "written as F1 writes it, with no effect active";
  }
}

TEST(SaveOnClose, ACloseInAFightOrAQuestionWaitsUntilItIsOver) {
  GameHarness h(6);
  ToQuietPlay(h, true);
  h.ch().hitPoints = h.ch().hitPointsMax = 5000;  // the hero wins
  ASSERT_TRUE(h.game().StartEncounter(h.ch().posX, h.ch().posY, h.ch().posZ, MONSTER_KOBOLD, 1, 0, true));
  ASSERT_EQ(h.game().PromptState(), PS_FIGHT_MENU);
  h.Frame();
  Close(h);
  for (int i = 0; i < 40 * 10; ++i) h.Frame();
  EXPECT_FALSE(h.Quit()) << "closing never escapes a fight";
  EXPECT_FALSE(Saved(h));
  EXPECT_EQ(h.game().PromptState(), PS_FIGHT_MENU);
  EXPECT_TRUE(h.app.CloseWaits());
  // The fight goes on with the player's keys until it is over (and what
  // the cell offers after it is left).
  ASSERT_TRUE(h.FramesUntil(
      [&] {
        if (!h.game().NoPromptPending()) h.Key(h.game().PromptState() == PS_FIGHT_MENU ? 'F' : 'N');
        return h.Quit() || h.app.GetFlowPhase() != PHASE_PLAY;
      },
      4000));
  EXPECT_TRUE(h.Quit());
  EXPECT_TRUE(Saved(h));

  // A question open: the close waits for its answer, then saves.
  GameHarness q(6);
  ToQuietPlay(q, true);
  q.Key('Q');
  q.Frame();
  ASSERT_EQ(q.game().PromptState(), PS_QUIT_CONFIRM);
  Close(q);
  for (int i = 0; i < 40 * 10; ++i) q.Frame();
  EXPECT_FALSE(q.Quit());
  EXPECT_EQ(q.game().PromptState(), PS_QUIT_CONFIRM);
  q.Key('N');
  q.Frame();
  q.Frame();
  EXPECT_TRUE(q.Quit());
  EXPECT_TRUE(Saved(q));
}

TEST(SaveOnClose, AtTheInnOnTheTitleAndMinimisedAsAPlayerExpects) {
  {
    SCOPED_TRACE("the inn saves as its F1 does");
    GameHarness h(6);
    ToQuietPlay(h, true);
    h.ch().posZ = 0;
    h.game().ArriveAtInn();
    ASSERT_EQ(h.game().PromptState(), PS_INN);
    Close(h);
    h.Frame();
    EXPECT_TRUE(h.Quit());
    EXPECT_TRUE(Saved(h));
  }
  {
    SCOPED_TRACE("no hero on the title: the close ends at once");
    GameHarness h(6);
    h.app.UseSettings(SaveOnClose(true));
    h.Frame();
    Close(h);
    EXPECT_TRUE(h.Quit());
  }
  {
    SCOPED_TRACE("a minimised game wakes to save");
    GameHarness h(6);
    ToQuietPlay(h, true);
    h.app.WindowProc(&h.host, SUSPEND_MESSAGE, 0, 0);
    ASSERT_FALSE(h.app.IsActive());
    Close(h);
    EXPECT_TRUE(h.app.IsActive());
    h.Frame();
    EXPECT_TRUE(h.Quit());
    EXPECT_TRUE(Saved(h));
  }
}

TEST(SaveOnClose, ASaveThatFailsSaysSoAndPlayGoesOn) {
  const std::string dir = GameHarness::FreshSaveFolder();
  // A SAVE that is not a folder cannot take a file.
  std::ofstream(dir + "/SAVE") << "not a folder";
  GameHarness h(6, dir + "/SAVE");
  ToQuietPlay(h, true);
  Close(h);
  h.Frame();
  EXPECT_FALSE(h.Quit());
  const CMessageLog& log = h.view().Log();
  ASSERT_GE(log.Size(), 2u);
  EXPECT_EQ(log.Line(log.Size() - 2).text, "ODO COULD NOT BE SAVED");
  EXPECT_FALSE(h.app.CloseWaits());
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  std::filesystem::remove_all(dir);
}

// A close that comes while a picture is held is taken at once and waits:
// it neither ends the hold (skip_pauses) nor waits among the kept keys
// (type_ahead), and the hero is saved at the next frame.
TEST(SaveOnClose, ACloseInAHoldNeitherEndsItNorIsLost) {
  for (bool PlayOptions::*option : {&PlayOptions::skipPauses, &PlayOptions::typeAhead}) {
    SCOPED_TRACE(option == &PlayOptions::skipPauses ? "skip_pauses" : "type_ahead");
    GameHarness h(6);
    Settings settings = SaveOnClose(true);
    settings.play.*option = true;
    h.app.UseSettings(settings);
    h.NewCharacter("ODO");
    h.game().ResetView();
    h.Frame();
    bool closed = false;
    h.clock.duringPause = [&] {
      if (closed) return false;
      closed = true;
      h.app.WindowProc(&h.host, MSG_SYSCOMMAND, SC_CLOSE, 0);
      return true;
    };
    h.Key('S');  // a stay: "->STAY" held, then the answer's 1.5 s
    const uint32_t before = h.clock.NowMs();
    h.Frame(0);
    ASSERT_TRUE(closed);
    EXPECT_GE(h.clock.NowMs() - before, 1500u) << "the holds ran their length";
    EXPECT_TRUE(h.app.CloseWaits());
    // Whatever the stay's arrival brought is sent away: then F1 would be taken.
    if (!h.game().NoPromptPending()) h.game().ResetView();
    h.FramesUntil([&] { return h.Quit(); }, 40);
    EXPECT_TRUE(h.Quit());
    EXPECT_TRUE(Saved(h));
  }
}

}  // namespace
