// The way from the title into play and from death back to the title, run
// headless on virtual time.

#include <gtest/gtest.h>

#include "flow/game_harness.h"
#include "play/test_view.h"
#include "rules/character_file.h"

namespace {

const char* const kMusic = "MEDIA/MUSIC/sound.wav";
const char* const kGong = "MEDIA/SOUNDS/GONG/sound.wav";

TEST(GameFlow, NewCharacterFromTitleToPlay) {
  GameHarness h(7);
  h.Frame();
  EXPECT_EQ(h.Plays(kMusic), 1);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_MENU);

  h.Key('S');
  h.Frame();
  ASSERT_EQ(h.app.GetMenuStep(), MENU_STAT_ROLL);
  EXPECT_EQ(h.sound.Stops().size(), 1u);  // the music stopped
  for (int32_t stat : h.app.rolledStats) {
    EXPECT_GE(stat, 3);
    EXPECT_LE(stat, 18);
  }
  // Kept now because this one roll becomes both the constitution and the hit point maximum checked
  // at the end.
  const int32_t rolledCon = h.app.rolledStats[1];

  h.Key(KEY_RETURN);
  h.Frame();
  ASSERT_EQ(h.app.GetMenuStep(), MENU_NEW_NAME);
  // A ninth letter is ignored, space and keypad digits are refused,
  // backspace takes the last letter back.
  h.Type("ABCD 1EFGHI");
  EXPECT_EQ(h.app.nameEntry, "ABCD1EFG");
  h.Key(KEY_PAD_0 + 4);
  h.Frame();
  h.Key(KEY_BACKSPACE);
  h.Frame();
  h.Type("Z");
  EXPECT_EQ(h.app.nameEntry, "ABCD1EFZ");

  h.Key(KEY_RETURN);
  h.Frame();
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  EXPECT_STREQ(h.ch().name, "ABCD1EFZ");
  EXPECT_EQ(h.ch().posX, 25);
  EXPECT_EQ(h.ch().posY, 13);
  EXPECT_EQ(h.ch().posZ, 1);
  EXPECT_EQ(h.ch().hitPointsMax, rolledCon);
  EXPECT_EQ(h.ch().constitution, rolledCon);
  EXPECT_EQ(h.ch().spellUnits, 1);
  EXPECT_EQ(h.ch().spellUnitsMax, 1);
  EXPECT_EQ(h.ch().level, 1);
}

TEST(GameFlow, TitleTremblesByTheDrawnShift) {
  GameHarness h(11);
  // Columns told apart by colour; the menu lines are drawn over rows 208..256.
  h.app.titleImage.CreateSurface(640, 480);
  for (int x = 0; x < 640; ++x) {
    // x % 200 + 1 runs from 1 to 200: it fits in one colour byte and is never 0, so no column of
    // the picture can pass for the black edge checked below.
    for (int y = 0; y < 480; ++y) h.app.titleImage.SetPixel(x, y, 0x010000u * uint32_t(x % 200 + 1));
  }
  bool sawShift = false, sawCut = false;
  for (int frame = 0; frame < 40; ++frame) {
    // A copy of the generator draws the shift ahead of the frame and leaves the game's own state
    // alone. This holds only while the shift is the first number the frame draws.
    CRandom probe = h.app.Random();
    const int shift = probe.Mod(6) - 3;
    h.Frame();
    const int left = shift > 0 ? shift : 0;
    EXPECT_EQ(h.Pixel(0, 100), h.app.titleImage.GetPixel(left, 100));
    // A shift of 2 starts the picture at its column 2 and shows 638 columns; a shift of -3 starts
    // at column 0 and shows 637. The rest of the row is black.
    const int width = (shift + 640 < 640 ? shift + 640 : 640) - left;
    EXPECT_EQ(h.Pixel(width - 1, 100), h.app.titleImage.GetPixel(left + width - 1, 100));
    // At shift 0 the picture fills the row, and column 640 would lie outside the screen.
    if (width < 640) {
      EXPECT_EQ(h.Pixel(width, 100), 0u);
    }
    sawShift |= shift > 0;
    sawCut |= shift < 0;
  }
  EXPECT_TRUE(sawShift);
  EXPECT_TRUE(sawCut);
}

TEST(GameFlow, EmptyNameAndBackspaceOnEmptyDoNothing) {
  GameHarness h;
  h.ToNameEntry();
  h.Key(KEY_BACKSPACE);
  h.Frame();
  // Return must not start play here: the name also finds the hero's file.
  h.Key(KEY_RETURN);
  h.Frame();
  EXPECT_EQ(h.app.GetMenuStep(), MENU_NEW_NAME);
  EXPECT_EQ(h.app.nameEntry, "");
}

TEST(GameFlow, LettersTypedWithinOneFrameAllReachTheName) {
  GameHarness h;
  h.ToNameEntry();
  // Four presses during one frame wait: one is handed over per step.
  for (char c : std::string("HERO")) h.app.OnKeyDown(uint32_t(c), KeyList{});
  for (int i = 0; i < 4; ++i) h.Frame();
  EXPECT_EQ(h.app.nameEntry, "HERO");
}

TEST(GameFlow, StatsRollAgainEverySixSecondsAndOnAnyKey) {
  GameHarness h(3);
  h.Frame();
  h.Key('S');
  h.Frame();
  // The generator's state shows a new roll even when it happens to bring the same numbers. Nothing
  // else on this step may draw from it, or the check after 239 frames fails.
  const uint32_t afterFirstRoll = h.app.Random().State();
  // 6 s of frames: not yet (the timer must pass 6 s).
  for (int i = 0; i < 239; ++i) h.Frame();
  EXPECT_EQ(h.app.Random().State(), afterFirstRoll);
  // 239 frames of 25 ms make 5.975 s and the next one 6.000 s, which is not yet beyond the limit;
  // the second frame here passes it.
  h.Frame();
  h.Frame();
  EXPECT_NE(h.app.Random().State(), afterFirstRoll);
  EXPECT_LT(h.app.rollTimer, 0.1f);

  const uint32_t beforeKey = h.app.Random().State();
  // In play 'Q' asks to quit; on this step it only rolls again and sets the timer to exactly 0.
  h.Key('Q');
  h.Frame();
  EXPECT_NE(h.app.Random().State(), beforeKey);
  EXPECT_EQ(h.app.rollTimer, 0.0f);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_STAT_ROLL);
}

TEST(GameFlow, StoredCharacterIsReadAndLeavesTheInnForLevelOne) {
  GameHarness h;
  {
    CCharacter stored;
    std::snprintf(stored.name, sizeof stored.name, "HILDA7");
    stored.gold = 321;
    stored.level = 3;
    stored.posX = 40;
    stored.posY = 41;
    stored.posZ = 0;  // saved at the inn
    // The file is stored under the hero's name, which is why typing HILDA7 below finds it.
    ASSERT_TRUE(WriteCharacterFile(stored, h.save));
  }
  h.Frame();
  h.Key('R');
  h.Frame();
  ASSERT_EQ(h.app.GetMenuStep(), MENU_OLD_NAME);
  h.Type("HILDA7");
  h.Key(KEY_RETURN);
  h.Frame();
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  EXPECT_EQ(h.ch().gold, 321);
  EXPECT_EQ(h.ch().level, 3);
  EXPECT_EQ(h.ch().posX, 40);
  EXPECT_EQ(h.ch().posY, 41);
  EXPECT_EQ(h.ch().posZ, 1);
}

TEST(GameFlow, UnreadableNameGoesBackToTheTitleWithItsMusic) {
  GameHarness h;
  h.Frame();
  ASSERT_EQ(h.Plays(kMusic), 1);
  h.Key('R');
  h.Frame();
  h.Type("NOBODY");
  h.Key(KEY_RETURN);
  h.Frame();
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_MENU);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_TITLE);
  // The title gets one more frame before the count; going from 1 to 2 shows that the music was
  // started anew.
  h.Frame();
  EXPECT_EQ(h.Plays(kMusic), 2);
}

TEST(GameFlow, OldNameCursorBlinksEveryQuarterSecond) {
  GameHarness h;
  h.Frame();
  h.Key('R');
  h.Frame();
  const uint8_t start = h.app.blinkOn;
  int flips = 0;
  uint8_t last = start;
  for (int i = 0; i < 40; ++i) {  // one second
    h.Frame();
    if (h.app.blinkOn != last) ++flips;
    last = h.app.blinkOn;
  }
  // A flip at every tenth 25 ms frame gives 4 in 40 frames; if the timer must first pass 0.25 s,
  // it takes eleven frames and gives 3.
  EXPECT_GE(flips, 3);
  EXPECT_LE(flips, 4);
}

// Puts the harness on the given menu step, the way a player gets there.
void ReachMenuStep(GameHarness& h, uint32_t step) {
  h.Frame();
  switch (step) {
    case MENU_TITLE: break;
    case MENU_STAT_ROLL: h.Key('S'); h.Frame(); break;
    case MENU_NEW_NAME: h.Key('S'); h.Frame(); h.Key(KEY_RETURN); h.Frame(); break;
    case MENU_OLD_NAME: h.Key('R'); h.Frame(); break;
    case MENU_DEATH:
    case MENU_TRY_AGAIN:
      h.NewCharacter("DOOMED");
      h.app.EnterDeathScreen();
      h.Frame();
      if (step == MENU_TRY_AGAIN) h.FramesUntil([&] { return h.app.GetMenuStep() == MENU_TRY_AGAIN; });
      break;
  }
  // These checks also catch a wait above that ran out. A failed ASSERT leaves only this helper,
  // not the test that called it.
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_MENU);
  ASSERT_EQ(h.app.GetMenuStep(), step);
}

TEST(GameFlow, EscOnEveryMenuStepEndsTheProgram) {
  for (uint32_t step : {MENU_TITLE, MENU_STAT_ROLL, MENU_NEW_NAME, MENU_OLD_NAME, MENU_DEATH, MENU_TRY_AGAIN}) {
    SCOPED_TRACE(step);
    // Each step needs its own game, since Esc ends it and ReachMenuStep starts from the title.
    GameHarness h;
    ReachMenuStep(h, step);
    ASSERT_FALSE(h.Quit());
    h.Key(KEY_ESCAPE);
    // No frame runs in between: Esc acts when the key is handed over, not at the next step.
    EXPECT_TRUE(h.Quit());
  }
}

TEST(GameFlow, DeathScreenGongShakeAndQuestion) {
  GameHarness h;
  h.NewCharacter("DOOMED");
  const int gongs = h.Plays(kGong);
  h.app.EnterDeathScreen();
  h.Frame();
  EXPECT_EQ(h.Plays(kGong), gongs + 1);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_DEATH);
  // A zero-time frame while the timer is still exactly 0 sounds it again.
  h.app.EnterDeathScreen();
  h.Frame(0);
  h.Frame(0);
  // One gong came from the first death screen and two from the zero-time frames, as the timer
  // stood at 0 in both.
  EXPECT_EQ(h.Plays(kGong), gongs + 3);
  // 'Y' pressed early waits for the question and is answered at once.
  h.Key('Y');
  ASSERT_TRUE(h.FramesUntil([&] { return h.app.GetMenuStep() != MENU_DEATH; }));
  EXPECT_GT(h.app.deathTimer, 1.5f);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_TRY_AGAIN);
  // No new key is pressed: the early 'Y' was kept and answers the question in this frame.
  h.Frame();
  EXPECT_EQ(h.app.GetMenuStep(), MENU_TITLE);
  EXPECT_FALSE(h.Quit());
}

TEST(GameFlow, NoAtTheQuestionEndsTheProgramWithResultOne) {
  GameHarness h;
  ReachMenuStep(h, MENU_TRY_AGAIN);
  h.Key('X');  // any other key is discarded
  EXPECT_EQ(h.Frame(), 0);
  // The refused key is cleared, so it is not looked at again in the next frame.
  EXPECT_EQ(h.app.LastKey(), 0u);
  h.Key('N');
  EXPECT_EQ(h.Frame(), 1);
  EXPECT_TRUE(h.Quit());
}

TEST(GameFlow, FrameTimeLeavesOutPausedTime) {
  GameHarness h;
  h.Frame();
  h.app.PauseMs(2500);
  // The clock has moved 2540 ms since the last frame, but only 40 may count; otherwise a pause
  // would run down timers such as the death screen's.
  h.Frame(40);
  EXPECT_FLOAT_EQ(h.app.FrameTime(), 0.040f);
  // The tick count has not moved beyond the pause: no time at all.
  h.app.PauseMs(300);
  h.Frame(0);
  EXPECT_EQ(h.app.FrameTime(), 0.0f);
}

TEST(GameFlow, KeyMappingByPhase) {
  struct Case {
    uint32_t key;
    int flag;  // -1: none
  };
  const Case cases[] = {
      {KEY_UP, CMD_NORTH},   {'W', CMD_NORTH},      {KEY_DOWN, CMD_SOUTH}, {'X', CMD_SOUTH},  {KEY_RIGHT, CMD_EAST},
      {'D', CMD_EAST},       {KEY_LEFT, CMD_WEST},  {'A', CMD_WEST},       {'S', CMD_STAY},   {KEY_F4, CMD_F4},
      {KEY_F3, CMD_F3},      {KEY_F2, CMD_F2},      {'C', CMD_CAST},       {KEY_ESCAPE, CMD_QUIT}, {'Q', CMD_QUIT},
      {'H', CMD_HELP},       {KEY_F1, CMD_F1},      {'B', -1},             {KEY_RETURN, -1},  {KEY_F5, -1},
  };
  GameHarness h;
  h.NewCharacter("KEYS");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // No frame runs in this loop to use up the flags, so each row has to start from cleared ones.
    h.ch().ClearCommandFlags();
    h.Key(c.key);
    EXPECT_EQ(h.app.LastKey(), c.key);
    // Every flag is checked, so a key that sets a second command fails too; with -1 all of them
    // must be 0.
    for (int flag = 0; flag < CMD_COUNT; ++flag) EXPECT_EQ(h.ch().commandFlags[flag].load(), flag == c.flag ? 1 : 0);
  }
  // Esc during play only asks to quit; in the menu it ends the program.
  EXPECT_FALSE(h.Quit());
  h.ch().ClearCommandFlags();
  h.app.SetFlowPhase(PHASE_MENU);
  h.Key('W');
  EXPECT_EQ(h.ch().commandFlags[CMD_NORTH].load(), 0);
}

TEST(GameFlow, SoundSetUpTriesTwentyOneTimes) {
  CHeadlessHost host;
  CVirtualClock clock(1000);
  CRecordingSoundBackend sound;
  // Put together by hand, because the failures must be set before InitInstance opens the sound;
  // 100 is more than the tries it makes.
  sound.FailOpens(100);
  CDisplay display;
  CDungeonApp app(GameConfig(), host, clock, sound, GameHarness::FreshSaveFolder());
  app.InitInstance(display, 1);
  EXPECT_EQ(sound.Opens(), 21);
  // 21 tries have 20 gaps between them, which fits 100 ms a gap and no wait after the last try.
  // The time is virtual, so the test itself does not wait.
  EXPECT_EQ(clock.SleptMs(), 2000u);
  // The game goes on, silent.
  EXPECT_EQ(app.StepFrame(app.Screen(), 0), 0);
}

TEST(GameFlow, StartingAgainAfterADisplayChangeKeepsTheMedia) {
  GameHarness h;
  const CAnimStrip* orc = Inside(h.view()).sprites[SPRITE_MONSTER + 5].get();
  h.view().ShowSprite(SPRITE_MONSTER + 5, MonsterOf(5).spriteX, MonsterOf(5).spriteY);
  const size_t loads = h.sound.Loads().size();
  h.app.InitInstance(h.display, 1);
  EXPECT_EQ(Inside(h.view()).sprites[SPRITE_MONSTER + 5].get(), orc);
  // The view keeps a plain pointer to the strip it shows. Loading the strips anew would leave it
  // pointing at a freed one, so the same object must still be there.
  EXPECT_EQ(Inside(h.view()).shown.sprite, orc);
  EXPECT_EQ(h.sound.Loads().size(), loads);
  EXPECT_EQ(h.Frame(), 0);
}

}  // namespace
