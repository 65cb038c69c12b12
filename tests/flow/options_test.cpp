// The modern-play settings: each one off plays the game as written, each one
// on changes only how the game waits for the player.
#include <gtest/gtest.h>

#include "flow/game_harness.h"
#include "rules/prompt_state.h"
#include "play/test_view.h"

namespace {

Settings With(bool PlayOptions::*option) {
  Settings settings;
  settings.play.*option = true;
  return settings;
}

// Into play with nothing pending: no monster, no question, "->".
void ToQuietPlay(GameHarness& h) {
  h.NewCharacter("ODO");
  h.game().ResetView();
  h.Frame();
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  ASSERT_EQ(h.game().PromptState(), PS_NONE);
}

// Frames of no key for `seconds` of virtual time.
void Idle(GameHarness& h, int seconds) {
  for (int i = 0; i < seconds * 40; ++i) h.Frame();
}

TEST(PlayOptions, PatientNeverAnswersOrStaysByItself) {
  for (bool patient : {false, true}) {
    SCOPED_TRACE(patient ? "patient" : "as written");
    GameHarness h(3);
    h.app.UseSettings(patient ? With(&PlayOptions::patient) : Settings{});
    ToQuietPlay(h);

    // An open question: as written, 5 s without a key answer it with S.
    h.Key('Q');
    h.Frame();
    ASSERT_EQ(h.game().PromptState(), PS_QUIT_CONFIRM);
    Idle(h, 6);
    EXPECT_EQ(h.game().PromptState(), patient ? PS_QUIT_CONFIRM : PS_NONE);
    if (patient) {
      Idle(h, 60);
      EXPECT_EQ(h.game().PromptState(), PS_QUIT_CONFIRM);
      EXPECT_EQ(h.Message(2), "ARE YOU SURE?");
      h.Key('N');
      h.Frame();
    }
    ASSERT_EQ(h.game().PromptState(), PS_NONE);

    // Nothing pending: the window clears to "->" either way; as written a
    // stay turn follows (its answer holds 1.5 s), a patient game waits.
    const uint32_t pauses = h.app.Pauses();
    const int32_t x = h.ch().posX, y = h.ch().posY;
    h.FramesUntil([&] { return h.app.Pauses() != pauses; }, 2 * 40);
    EXPECT_EQ(h.Message(1), "->");
    EXPECT_EQ(h.Message(2), "");
    EXPECT_EQ(h.app.Pauses(), pauses);
    Idle(h, patient ? 60 : 4);
    EXPECT_EQ(h.app.Pauses() != pauses, !patient);
    if (patient) {
      EXPECT_EQ(h.Message(1), "->");
      EXPECT_EQ(h.ch().posX, x);
      EXPECT_EQ(h.ch().posY, y);
    }
  }
}

// On the title, S holds "START" for a second; RET, A and B come half-way.
struct TitleHold {
  uint32_t heldMs = 0;
  uint32_t menuStep = 0;
  std::string name;
};

TitleHold KeysInTheTitleHold(const Settings& settings, std::initializer_list<uint32_t> keys) {
  GameHarness h(5);
  h.app.UseSettings(settings);
  h.Frame();
  int presses = 0;
  h.clock.duringPause = [&] {
    if (presses++ > 0) return false;
    for (uint32_t key : keys) h.app.OnKeyDown(key, KeyList{});
    return true;
  };
  h.Key('S');
  const uint32_t before = h.clock.NowMs();
  h.Frame(0);
  TitleHold out;
  out.heldMs = h.clock.NowMs() - before;
  for (int i = 0; i < 4; ++i) h.Frame();
  out.menuStep = h.app.GetMenuStep();
  out.name = h.app.nameEntry;
  return out;
}

TEST(PlayOptions, TypeAheadKeepsTheKeysOfAHoldInOrder) {
  // As written the hold takes each key as it comes and the title step drops
  // them after it: the stats are still being rolled.
  const TitleHold written = KeysInTheTitleHold(Settings{}, {KEY_RETURN, 'A', 'B'});
  EXPECT_EQ(written.heldMs, 1000u);
  EXPECT_EQ(written.menuStep, MENU_STAT_ROLL);
  EXPECT_EQ(written.name, "");
  // Typed ahead, RET keeps the stats and A, B begin the name.
  const TitleHold typed = KeysInTheTitleHold(With(&PlayOptions::typeAhead), {KEY_RETURN, 'A', 'B'});
  EXPECT_EQ(typed.heldMs, 1000u);
  EXPECT_EQ(typed.menuStep, MENU_NEW_NAME);
  EXPECT_EQ(typed.name, "AB");

  // Keys typed ahead go with the hero who falls meanwhile: N typed in the
  // holds of a quit does not answer the try-again question.
  GameHarness h(3);
  h.app.UseSettings(With(&PlayOptions::typeAhead));
  ToQuietPlay(h);
  h.Key('Q');
  h.Frame();
  ASSERT_EQ(h.game().PromptState(), PS_QUIT_CONFIRM);
  int presses = 0;
  h.clock.duringPause = [&] {
    if (presses++ > 0) return false;
    h.app.OnKeyDown('N', KeyList{});
    return true;
  };
  h.Key('Y');
  h.Frame();
  ASSERT_EQ(h.app.GetMenuStep(), MENU_DEATH);
  ASSERT_TRUE(h.FramesUntil([&] { return h.app.GetMenuStep() == MENU_TRY_AGAIN; }));
  Idle(h, 1);
  EXPECT_FALSE(h.Quit());
  EXPECT_EQ(h.app.GetMenuStep(), MENU_TRY_AGAIN);
}

TEST(PlayOptions, SkipPausesEndsAHoldAndTheSparkleWithTheKey) {
  // The key half-way through the hold: as written the hold lasts its second
  // and the key is lost; skipped, the hold ends there and RET is taken next.
  const TitleHold written = KeysInTheTitleHold(Settings{}, {KEY_RETURN});
  EXPECT_EQ(written.heldMs, 1000u);
  EXPECT_EQ(written.menuStep, MENU_STAT_ROLL);
  const TitleHold skipped = KeysInTheTitleHold(With(&PlayOptions::skipPauses), {KEY_RETURN});
  EXPECT_EQ(skipped.heldMs, 500u);
  EXPECT_EQ(skipped.menuStep, MENU_NEW_NAME);
  // Only the last key of a hold is next, as written; typed ahead, all are.
  EXPECT_EQ(KeysInTheTitleHold(With(&PlayOptions::skipPauses), {KEY_RETURN, KEY_RETURN, 'A'}).name, "");
  Settings both = With(&PlayOptions::skipPauses);
  both.play.typeAhead = true;
  EXPECT_EQ(KeysInTheTitleHold(both, {KEY_RETURN, 'A', 'B'}).name, "AB");

  // The teleport sparkle: as written it runs its 23 s whatever is pressed;
  // skipped, H ends it and shows the help picture.
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "as written");
    GameHarness h(3);
    h.app.UseSettings(skip ? With(&PlayOptions::skipPauses) : Settings{});
    ToQuietPlay(h);
    const CCharacter& ch = h.ch();
    h.game().StartTeleportEffect(ch.posX, ch.posY, ch.posZ);
    Idle(h, 2);
    h.Key('H');
    h.Frame();
    EXPECT_EQ(h.app.GetFlowPhase(), skip ? PHASE_PLAY : PHASE_TELEPORT);
    EXPECT_EQ(h.game().PromptState(), skip ? PS_HELP : PS_NONE);
    if (!skip) {
      EXPECT_TRUE(h.FramesUntil([&] { return h.app.GetFlowPhase() == PHASE_PLAY; }, 40 * 30));
      h.Frame();
      EXPECT_EQ(h.game().PromptState(), PS_NONE) << "the key of the sparkle is lost";
    }
  }
}

TEST(PlayOptions, HoldStatRollWaitsForAKey) {
  for (bool hold : {false, true}) {
    SCOPED_TRACE(hold ? "held" : "as written");
    GameHarness h(7);
    h.app.UseSettings(hold ? With(&PlayOptions::holdStatRoll) : Settings{});
    h.Frame();
    h.Key('S');
    h.Frame();
    ASSERT_EQ(h.app.GetMenuStep(), MENU_STAT_ROLL);
    // A roll draws from the generator; nothing else on this screen does.
    const uint32_t rolled = h.app.Random().State();
    Idle(h, hold ? 60 : 7);
    EXPECT_EQ(h.app.Random().State() != rolled, !hold);
    // Any other key rolls again, RET keeps the roll, either way.
    const uint32_t before = h.app.Random().State();
    h.Key(' ');
    h.Frame();
    EXPECT_NE(h.app.Random().State(), before);
    h.Key(KEY_RETURN);
    h.Frame();
    EXPECT_EQ(h.app.GetMenuStep(), MENU_NEW_NAME);
  }
}

}  // namespace
