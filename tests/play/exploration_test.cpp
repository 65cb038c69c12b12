// The commands of a turn: steps, stay, the idle timer, potions, the scroll,
// and the quit, help and save questions.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/files.h"
#include "play/explore_fixture.h"
#include "play/test_view.h"
#include "rules/random.h"
#include "scratch_folder.h"

namespace fs = std::filesystem;

namespace {

struct StepCase {
  const char* what;
  int32_t x, y;
  int flag;
  bool astral;
  int32_t toX, toY;
  const char* answer;
};

}  // namespace

// A step moves when the wall lets it (or astral walk ignores it), answers
// with the direction or "NO", and the turn ends with the arrival rolled on
// the cell where the adventurer stands.
TEST_F(ExploreTest, StepsMoveOrAreRefusedAndAlwaysRollTheArrival) {
  const StepCase cases[] = {
      {"solid south wall of the start cell", 25, 13, CMD_SOUTH, false, 25, 13, "->NO"},
      {"open east side of the start cell", 25, 13, CMD_EAST, false, 26, 13, "->EAST"},
      {"open north side", 25, 13, CMD_NORTH, false, 25, 12, "->NORTH"},
      {"outer west wall, astral walk", 1, 5, CMD_WEST, true, 0, 5, "->WEST"},
      {"outer north wall, astral walk", 5, 1, CMD_NORTH, true, 5, 0, "->NORTH"},
      {"outer west wall without it", 1, 5, CMD_WEST, false, 1, 5, "->NO"},
  };
  for (const StepCase& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceAt(c.x, c.y, 1);
    Inside(game).prompt.state = PS_NONE;
    app.shown.clear();
    ch.ClearEffects();
    ch.effects[EFFECT_ASTRAL_WALK] = c.astral ? 9 : 0;
    ch.effects[EFFECT_LIGHT] = 5;
    ch.commandFlags[c.flag] = 1;
    const uint64_t pausedBefore = app.pausedMs;
    Frame();
    EXPECT_EQ(ch.posX, c.toX);
    EXPECT_EQ(ch.posY, c.toY);
    EXPECT_TRUE(app.Showed(c.answer));
    EXPECT_GE(app.pausedMs - pausedBefore, 800u);
    EXPECT_EQ(ch.effects[EFFECT_LIGHT], 4) << "the arrival counts the effects down";
    for (int f = 0; f < 12; ++f) EXPECT_EQ(ch.commandFlags[f], 0) << f;
  }
}

// Only the first flag in the order of the commands is carried out; the rest
// are dropped at the end of the frame.
TEST_F(ExploreTest, TwoFlagsInOneFrameCarryOutOnlyTheFirst) {
  ch.items[ITEM_POTION_HEALING] = 1;
  ch.hitPoints = 10;
  SeedWhere([](CRandom& r) { return r.Mod(10) <= 5; });  // the arrival rolls for a monster
  ch.commandFlags[CMD_F3] = 1;
  ch.commandFlags[CMD_NORTH] = 1;
  Frame();
  EXPECT_EQ(ch.posY, 12);
  EXPECT_EQ(ch.items[ITEM_POTION_HEALING], 1);
  EXPECT_FALSE(app.Showed("DRINK HEALING POTION"));
  for (int f = 0; f < 12; ++f) EXPECT_EQ(ch.commandFlags[f], 0) << f;
  Frame();
  EXPECT_EQ(ch.items[ITEM_POTION_HEALING], 1) << "the potion was not kept for later";
}

// A drunk adventurer does not stay: the stay becomes a step in the drawn
// direction, and a blocked one is a refused step.
TEST_F(ExploreTest, DrunkStayBecomesARandomStep) {
  struct Case {
    int drawn;
    int32_t toX, toY;
    const char* answer;
  } cases[] = {{0, 25, 12, "->NORTH"}, {1, 25, 13, "->NO"}, {2, 24, 13, "->WEST"}, {3, 26, 13, "->EAST"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    PlaceAt(25, 13, 1);
    Inside(game).prompt.state = PS_NONE;
    app.shown.clear();
    ch.effects[EFFECT_DRUNK] = 20;
    SeedWhere([&](CRandom& r) { return r.Mod(4) == c.drawn; });
    ch.commandFlags[CMD_STAY] = 1;
    Frame();
    EXPECT_EQ(ch.posX, c.toX);
    EXPECT_EQ(ch.posY, c.toY);
    EXPECT_TRUE(app.Showed(c.answer));
    EXPECT_FALSE(app.Showed("STAY"));
  }
}

// With a prompt pending the drunk confusion still rolls and is seen, and the
// flags are dropped at the end of the frame.
TEST_F(ExploreTest, ConfusionDuringAPromptIsShownAndDropped) {
  ch.effects[EFFECT_DRUNK] = 20;
  Inside(game).prompt.state = PS_QUIT_CONFIRM;
  view.ClearMessages();
  ch.commandFlags[CMD_NORTH] = 1;
  Frame();
  EXPECT_TRUE(Shows("YOU'RE CONFUSED ->"));
  EXPECT_EQ(ch.posY, 13);
  EXPECT_EQ(game.PromptState(), PS_QUIT_CONFIRM);
  for (int f = 0; f < 12; ++f) EXPECT_EQ(ch.commandFlags[f], 0) << f;
}

// After 1.5 s the window is cleared to the arrow; after 5 s without a key
// time passes on its own: a stay, or the answer 'S' to the open question.
TEST_F(ExploreTest, IdleTimerClearsThenStays) {
  view.ClearMessages();
  view.PrintLine("SOMETHING HAPPENED");
  Frame(1.0f);
  EXPECT_TRUE(Shows("SOMETHING HAPPENED"));
  Frame(0.6f);
  EXPECT_EQ(Messages(), "->\n\n\n\n");
  Frame(3.5f);  // 5.1 s idle
  EXPECT_EQ(ch.commandFlags[CMD_STAY], 1);
  EXPECT_FLOAT_EQ(ch.idleSeconds, 0.0f);
  app.shown.clear();
  Frame();
  EXPECT_TRUE(app.Showed("->STAY"));
}

TEST_F(ExploreTest, IdleAnswerAtAStairwayIsStay) {
  SeedWhere([](CRandom& r) { return r.Mod(10) > 5 && r.Mod(10) >= 3; });  // quiet, no object
  game.EnterCell(25, 13, 1);
  ASSERT_EQ(game.PromptState(), PS_STAIRS);
  Frame(2.5f);
  Frame(2.6f);
  ASSERT_FALSE(app.mappedKeys.empty());
  EXPECT_EQ(app.mappedKeys.back(), 83u);
  EXPECT_EQ(ch.commandFlags[CMD_STAY], 1) << "the idle 'S' is a key press like any other";
  Frame();  // the 'S' reaches the stairway question
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_TRUE(app.Showed("SAME LEVEL?STAY"));
  EXPECT_EQ(ch.posZ, 1);
  for (int f = 0; f < 12; ++f) EXPECT_EQ(ch.commandFlags[f], 0) << f;
}

TEST_F(ExploreTest, HelpPictureWaitsForAnyKeyAndNeverTimesOut) {
  Press('H');
  EXPECT_EQ(game.PromptState(), PS_HELP);
  EXPECT_EQ(Inside(view).shown.help, 1);
  EXPECT_TRUE(Shows("HIT ANY KEY TO CONTINUE..."));
  Frame(4.0f);
  Frame(4.0f);
  EXPECT_TRUE(app.mappedKeys.size() == 1) << "no idle answer while the help is shown";
  Press('Z');
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Inside(view).shown.help, 0);
  EXPECT_EQ(Messages(), "->\n\n\n\n");
}

TEST_F(ExploreTest, QuitAnsweredYesEndsOnTheDeathScreen) {
  Press('Q');
  EXPECT_EQ(game.PromptState(), PS_QUIT_CONFIRM);
  EXPECT_TRUE(Shows("->QUIT\nARE YOU SURE?"));
  Press('N');
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_TRUE(app.Showed("ARE YOU SURE?NO"));
  EXPECT_EQ(app.flowPhase, PHASE_PLAY);

  Press(KEY_ESCAPE);
  EXPECT_EQ(game.PromptState(), PS_QUIT_CONFIRM);
  Press('Y');
  EXPECT_TRUE(app.Showed("GOOD BYE CRUEL WORLD!!"));
  EXPECT_EQ(ch.hitPoints, 0);
  EXPECT_EQ(app.flowPhase, PHASE_MENU);
  EXPECT_EQ(app.menuStep, MENU_DEATH);
  EXPECT_EQ(app.deaths, 1);
  ASSERT_EQ(app.ends.size(), 1u);
  EXPECT_EQ(app.ends[0].cause, DeathCause::Quit);
}

class SaveTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    std::snprintf(ch.name, sizeof ch.name, "%s", "HILDA");
  }
  CScratchFolder scratch{"mirk-save"};
  const fs::path dir{scratch.path};
};

TEST_F(SaveTest, SaveAnsweredYesWritesTheFileAndReturnsToTheTitle) {
  app.saveFolder = (dir / "SAVE").string();
  ch.effects[EFFECT_LIGHT] = 30;
  Press(KEY_F1);
  EXPECT_EQ(game.PromptState(), PS_SAVE_CONFIRM);
  EXPECT_TRUE(Shows("->SAVE\nARE YOU SURE?"));
  Press('Y');
  const fs::path file = dir / "SAVE" / "HILDA.svg";
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(fs::file_size(file), 232u + 5u);
  EXPECT_TRUE(app.Showed("HILDA SAVED"));
  EXPECT_EQ(ch.effects[EFFECT_LIGHT], 0) << "the file holds no active effect";
  EXPECT_EQ(app.flowPhase, PHASE_MENU);
  EXPECT_EQ(app.menuStep, MENU_TITLE);
  EXPECT_EQ(game.PromptState(), PS_NONE);
}

// A save that cannot be written says so and play goes on with nothing lost.
TEST_F(SaveTest, FailedSaveSaysSoAndPlayGoesOn) {
  // A SAVE that is not a folder cannot take a file, whoever runs the test.
  std::ofstream(dir / "SAVE") << "not a folder";
  app.saveFolder = (dir / "SAVE").string();
  ch.effects[EFFECT_LIGHT] = 30;
  Press(KEY_F1);
  Press('Y');
  EXPECT_TRUE(app.Showed("HILDA COULD NOT BE SAVED"));
  EXPECT_FALSE(app.Showed("HILDA SAVED"));
  EXPECT_EQ(app.flowPhase, PHASE_PLAY);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(ch.effects[EFFECT_LIGHT], 30);
  EXPECT_EQ(Messages(), "->\n\n\n\n");
  Press('W');
  EXPECT_EQ(ch.posY, 12) << "the next command is taken";
}

// The potions and the scroll: used when carried (no arrival), refused when
// not (the turn passes and the arrival is rolled).
TEST_F(ExploreTest, PotionsAndScroll) {
  struct Case {
    const char* what;
    int flag;
    int slot;
    int32_t carried;
    const char* answer;
  } cases[] = {
      {"healing", CMD_F3, ITEM_POTION_HEALING, 2, "YOU FEEL BETTER!"},
      {"healing, none", CMD_F3, ITEM_POTION_HEALING, 0, "YOU DON'T HAVE ONE!!"},
      {"strength", CMD_F4, ITEM_POTION_STRENGTH, 1, "STRENGTH FLOWS THROUGH YOUR BODY"},
      {"strength, none", CMD_F4, ITEM_POTION_STRENGTH, 0, "YOU DON'T HAVE ONE!!"},
      {"rescue", CMD_F2, ITEM_SCROLL_RESCUE, 1, "***ZAP!!!***"},
      {"rescue, none", CMD_F2, ITEM_SCROLL_RESCUE, 0, "YOU DON'T HAVE ONE!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceAt(30, 40, 3);
    Inside(game).prompt.state = PS_NONE;
    app.shown.clear();
    ch.items[c.slot] = c.carried;
    ch.hitPoints = 50;
    ch.hitPointsMax = 60;
    ch.gold = 77;
    ch.effects[EFFECT_STRENGTH] = -9;
    ch.effects[EFFECT_LIGHT] = 5;
    ch.commandFlags[c.flag] = 1;
    Frame();
    EXPECT_TRUE(app.Showed(c.answer));
    const bool used = c.carried > 0;
    EXPECT_EQ(ch.items[c.slot], used ? c.carried - 1 : 0);
    EXPECT_EQ(ch.effects[EFFECT_LIGHT], used ? 5 : 4) << "an arrival only after a refused one";
    if (used && c.flag == CMD_F3) {
      EXPECT_GE(ch.hitPoints, 50);
      EXPECT_LE(ch.hitPoints, 60);
    }
    if (used && c.flag == CMD_F4) {
      EXPECT_GE(ch.effects[EFFECT_STRENGTH], 19) << "a negative strength starts from 0";
      EXPECT_LE(ch.effects[EFFECT_STRENGTH], 38);
    }
    if (used && c.flag == CMD_F2) {
      EXPECT_EQ(ch.gold, 0);
      EXPECT_EQ(ch.posX, 25);
      EXPECT_EQ(ch.posY, 13);
      EXPECT_EQ(ch.posZ, 1);
    }
  }
}
