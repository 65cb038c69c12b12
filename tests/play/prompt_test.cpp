// The prompt machine, the pit and stairway answers, the inn, and a long run
// of random keys that must never leave the game stuck.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "files/files.h"
#include "play/explore_fixture.h"
#include "play/test_view.h"
#include "rules/random.h"
#include "scratch_folder.h"
#include "rules/tables.h"

namespace fs = std::filesystem;

// At a pit, Y (either code) sinks the adventurer one level; any other key
// leaves it.
TEST_F(ExploreTest, PitAnsweredYesOrNo) {
  struct Case {
    uint32_t key;
    bool descends;
  } cases[] = {{'Y', true}, {121, true}, {'N', false}, {KEY_RETURN, false}, {'S', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    PlaceAt(40, 50, 3);
    view.ShowAdventurer();
    view.ClearMessages();
    view.PrintLine("DO YOU WANT TO DESCEND?");
    Inside(game).prompt.state = PS_PIT;
    ch.commandFlags[CMD_STAY] = 1;
    const uint64_t pausedBefore = app.pausedMs;
    game.HandlePromptKey(c.key);
    EXPECT_EQ(game.PromptState(), PS_NONE);
    EXPECT_EQ(Inside(view).shown.adventurer, 1);
    if (!c.descends) {
      EXPECT_EQ(ch.commandFlags[CMD_STAY], 0) << "the answer is not a command";
    }
    if (c.descends) {
      EXPECT_EQ(ch.posZ, 4);
      EXPECT_EQ(view.MessageText(2), "YES") << "left for the idle timer to clear";
      EXPECT_EQ(app.pausedMs - pausedBefore, 48u * 10u + 500u);
    } else {
      EXPECT_EQ(ch.posZ, 3);
      EXPECT_TRUE(app.Showed("DESCEND?\nNO"));
      EXPECT_EQ(Messages(), "->\n\n\n\n");
      EXPECT_EQ(Inside(view).shown.sprite, nullptr);
    }
  }
}

// The stairway takes only the ways it offers; any key but U and D stays.
TEST_F(ExploreTest, StairsTakeOnlyTheOfferedWays) {
  struct Case {
    bool up, down;
    uint32_t key;
    int32_t toZ;  // 0 when the key is dropped
    const char* answer;
  } cases[] = {
      {false, true, 'D', 4, "DOWN"},  {false, true, 100, 4, "DOWN"}, {false, true, 'U', 0, nullptr},
      {false, true, 117, 0, nullptr}, {true, false, 'U', 2, "UP"},    {true, false, 117, 2, "UP"},
      {true, false, 'D', 0, nullptr}, {true, true, 'U', 2, "UP"},     {true, true, 'D', 4, "DOWN"},
      {true, true, 'S', 3, "STAY"},   {true, false, KEY_RETURN, 3, "STAY"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.up << c.down << " key " << c.key);
    PlaceAt(40, 50, 3);
    view.ClearMessages();
    view.PrintLine("DO YOU WANT TO ");
    Inside(game).prompt.state = PS_STAIRS;
    Inside(game).found.stairsUpOffered = c.up;
    Inside(game).found.stairsDownOffered = c.down;
    ch.idleSeconds = 4;
    app.shown.clear();
    const std::string before = Messages();
    game.HandlePromptKey(c.key);
    EXPECT_FLOAT_EQ(ch.idleSeconds, 0);
    if (c.toZ == 0) {
      EXPECT_EQ(game.PromptState(), PS_STAIRS);
      EXPECT_EQ(Messages(), before);
      EXPECT_EQ(ch.posZ, 3);
      continue;
    }
    EXPECT_EQ(game.PromptState(), PS_NONE);
    EXPECT_EQ(ch.posZ, c.toZ);
    EXPECT_TRUE(app.Showed(c.answer));
    EXPECT_EQ(Messages(), "->\n\n\n\n");
  }
}

class InnTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    app.saveFolder = (dir / "SAVE").string();
    std::snprintf(ch.name, sizeof ch.name, "%s", "ODO");
  }

  // From the start cell up the stairs.
  void ClimbToTheInn() {
    SeedWhere([](CRandom& r) { return r.Mod(10) > 5 && r.Mod(10) >= 3; });
    game.EnterCell(25, 13, 1);
    ASSERT_EQ(game.PromptState(), PS_STAIRS);
    Press('U');
  }
  CScratchFolder scratch{"mirk-inn"};
  const fs::path dir{scratch.path};
};

TEST_F(InnTest, ClimbingOutOfTheFirstLevelLeadsToTheInn) {
  struct Case {
    int32_t gold;
    int32_t experience;  // after the cash-in
  } cases[] = {{5000, 3999}, {3000, 3000}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gold);
    PlaceAt(25, 13, 1);
    app.shown.clear();
    ch.level = 1;
    ch.experience = 0;
    ch.gold = c.gold;
    ch.goldInSafe = 100;
    ch.hitPoints = 7;
    ch.hitPointsMax = 90;
    ch.spellUnits = 1;
    ch.spellUnitsMax = 12;
    ch.effects[EFFECT_LIGHT] = 40;
    ch.effects[EFFECT_STRENGTH] = 12;
    ClimbToTheInn();

    // The name comes from where the stairs are: 25 x 13, 25 + 13, 3 x 25 + 7 x 13.
    const std::string name =
        std::string(InnAdjectives[5]) + " " + InnNouns[8] + " " + InnKinds[6];
    EXPECT_TRUE(app.Showed("YOU HAVE FOUND THE\n" + name));
    EXPECT_EQ(ch.posZ, 0);
    EXPECT_EQ(game.PromptState(), PS_INN);
    EXPECT_EQ(Inside(view).shown.inn, 1);
    EXPECT_EQ(ch.gold, 0);
    EXPECT_EQ(ch.goldInSafe, 100 + c.gold);
    EXPECT_EQ(ch.experience, c.experience);
    EXPECT_EQ(app.Showed("THEY CASH IN YOUR GOLD"), c.gold > 0);
    EXPECT_EQ(ch.effects[EFFECT_LIGHT], 0);
    EXPECT_EQ(ch.effects[EFFECT_STRENGTH], 0);
    EXPECT_EQ(ch.hitPoints, ch.hitPointsMax) << "the cash-in may have raised the level first";
    EXPECT_GE(ch.hitPointsMax, 90);
    EXPECT_EQ(ch.spellUnits, ch.spellUnitsMax);
    EXPECT_GE(ch.spellUnitsMax, 12);
    EXPECT_TRUE(app.Showed("YOU SPEND THE NIGHT\nYOU FEEL BETTER"));
    EXPECT_EQ(Messages(), "PRESS <RET> TO RETURN TO DUNGEON,\n<F1> SAVE CHARACTER ON DISK\n\n\n");

    // Only RET and F1 are answers; the idle 'S' and others are dropped.
    Press('S');
    Press('W');
    EXPECT_EQ(game.PromptState(), PS_INN);
    EXPECT_EQ(ch.posZ, 0);
    Press(KEY_RETURN);
    EXPECT_EQ(game.PromptState(), PS_NONE);
    EXPECT_EQ(Inside(view).shown.inn, 0);
    EXPECT_EQ(ch.posX, 25);
    EXPECT_EQ(ch.posY, 13);
    EXPECT_EQ(ch.posZ, 1);
    EXPECT_TRUE(app.Showed("REENTER"));
  }
}

// Stairs found by walking through the outer walls lead to an inn as well;
// its name digits stay in 0..9 where C's remainder would go negative.
TEST_F(InnTest, InnNamesOutsideTheWallsStayInTheTables) {
  struct Case {
    int32_t x, y;
    int a, n, k;
  } cases[] = {
      {-7, 13, 9, 6, 0},             // -91 % 10 = -1, 6, 70
      {-1, -1, 1, 8, 0},             // 1, -2, -10
      {INT32_MIN, INT32_MIN, 0, 0, 0},  // the products wrap to 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    PlaceAt(c.x, c.y, 0);
    app.shown.clear();
    game.ArriveAtInn();
    const std::string name =
        std::string(InnAdjectives[c.a]) + " " + InnNouns[c.n] + " " + InnKinds[c.k];
    EXPECT_TRUE(app.Showed("YOU HAVE FOUND THE\n" + name));
    EXPECT_EQ(game.PromptState(), PS_INN);
    Inside(game).prompt.state = PS_NONE;
    view.HideInnScreen();
  }
}

// Saving at the inn stores level 0; the player may save as often as liked,
// and a save that fails says so.
TEST_F(InnTest, SavingAtTheInn) {
  ClimbToTheInn();
  Press(KEY_F1);
  EXPECT_TRUE(app.Showed("ODO SAVED"));
  EXPECT_EQ(game.PromptState(), PS_INN);
  EXPECT_EQ(Messages(), "PRESS <RET> TO RETURN TO DUNGEON,\n<F1> SAVE CHARACTER ON DISK\n\n\n");
  std::ifstream in(dir / "SAVE" / "ODO.svg", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
  in.close();  // an open file cannot be removed on Windows
  ASSERT_EQ(bytes.size(), 232u + 3u);
  const size_t posZ = 68 + 3;
  EXPECT_EQ(bytes[posZ] | bytes[posZ + 1] << 8 | bytes[posZ + 2] << 16 | bytes[posZ + 3] << 24, 0);

  fs::remove_all(dir / "SAVE");
  std::ofstream(dir / "SAVE") << "not a folder";
  app.shown.clear();
  Press(KEY_F1);
  EXPECT_TRUE(app.Showed("ODO COULD NOT BE SAVED"));
  EXPECT_FALSE(app.Showed("ODO SAVED"));
  EXPECT_EQ(game.PromptState(), PS_INN);
}

// Values that no question uses drop every key, unchanged; the idle timer
// still restarts, as for every key that meets a pending prompt.
TEST_F(ExploreTest, UnusedPromptValuesDropEveryKey) {
  for (int32_t state : {0, 1, 3, 12, 35, 99, -2, INT32_MIN}) {
    SCOPED_TRACE(state);
    view.ClearMessages();
    view.PrintLine("->");
    Inside(game).prompt.state = state;
    for (uint32_t key : {13u, 27u, 83u, 89u, 112u, 8u, 48u}) {
      ch.idleSeconds = 2;
      game.HandlePromptKey(key);
      EXPECT_EQ(game.PromptState(), state);
      EXPECT_FLOAT_EQ(ch.idleSeconds, 0);
    }
    EXPECT_EQ(Messages(), "->\n\n\n\n");
    EXPECT_EQ(ch.posZ, 1);
  }
  Inside(game).prompt.state = PS_NONE;
  ch.idleSeconds = 2;
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_FLOAT_EQ(ch.idleSeconds, 2) << "without a prompt the key is not the machine's";
}

// Long random key sequences, with every kind of frame time, also during
// prompts and the teleport sparkle: play goes on, or ends and starts anew,
// and no question stays open for ever.
TEST_F(ExploreTest, RandomKeysNeverLeaveTheGameStuck) {
  const fs::path dir = files::MakeScratchFolder("mirk-soak");
  fs::create_directories(dir);
  app.saveFolder = (dir / "SAVE").string();
  std::vector<uint32_t> keys = {KEY_BACKSPACE, KEY_RETURN, KEY_ESCAPE, KEY_SPACE, KEY_LEFT, KEY_UP, KEY_RIGHT,
                                KEY_DOWN,      KEY_ADD,    KEY_SUBTRACT, KEY_F1, KEY_F2, KEY_F3, KEY_F4,
                                KEY_OEM_PLUS,  KEY_OEM_MINUS};
  for (uint32_t k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (uint32_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  const float frameTimes[] = {0.0f, 0.025f, 0.025f, 0.025f, 0.3f, 1.6f, 5.5f};

  CRandom chooser;
  int restarts = 0;
  for (uint32_t seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(seed);
    app.random.Seed(seed);
    chooser.Seed(seed * 7919u);
    int samePrompt = 0;
    int32_t lastPrompt = PS_NONE;
    for (int frame = 0; frame < 12000; ++frame) {
      if (app.flowPhase == PHASE_MENU) {
        // Death or the title: the next game starts where every game starts.
        ++restarts;
        StartAgain(100, 10);
        continue;
      }
      ASSERT_TRUE(app.flowPhase == PHASE_PLAY || app.flowPhase == PHASE_TELEPORT);
      if (app.flowPhase == PHASE_TELEPORT) {
        Frame(0.5f);
        continue;
      }
      if (chooser.Mod(3) == 0) app.MapKey(keys[chooser.Mod(static_cast<int>(keys.size()))]);
      Frame(frameTimes[chooser.Mod(static_cast<int>(std::size(frameTimes)))]);
      ASSERT_TRUE(game.PromptState() == PS_NONE ||
                  (game.PromptState() >= PS_PIT && game.PromptState() <= PS_SAVE_CONFIRM))
          << game.PromptState();
      samePrompt = (game.PromptState() != PS_NONE && game.PromptState() == lastPrompt) ? samePrompt + 1 : 0;
      lastPrompt = game.PromptState();
      ASSERT_LT(samePrompt, 3000) << "prompt " << game.PromptState() << " never closes";
    }
  }
  fs::remove_all(dir);
  RecordProperty("restarts", restarts);
}

// Every question the game asks gets the key: with an answer (or a key that
// every handler of its kind takes), the handler visibly acts: the prompt
// moves on, or the message window or the screen changes.
TEST_F(ExploreTest, EveryOpenPromptReachesItsHandler) {
  struct Case {
    int32_t state;
    uint32_t key;
  } cases[] = {
      {PS_PIT, 'X'},           {PS_STAIRS, 'X'},          {PS_ALTAR, 'X'},
      {PS_FOUNTAIN, 'X'},      {PS_CUBE, 'X'},            {PS_THRONE, 'X'},
      {PS_BOX, 'X'},           {PS_TREASURE, 'X'},        {PS_FIGHT_MENU, 'E'},
      {PS_INN, KEY_RETURN},    {PS_ALTAR_DONATE, 'X'},    {PS_ALTAR_GOLD, '5'},
      {PS_CUBE_NUMBER, '5'},   {PS_BOX_BUTTON, 'X'},      {PS_CHEST, 'X'},
      {PS_ITEM, 'X'},          {PS_APPROACH, 'X'},        {PS_SPELL_LEVEL, '1'},
      {PS_SPELL_NUMBER, '1'},  {PS_SPELL_LIST, 'X'},      {PS_MONSTER_SLEEPING, 'X'},
      {PS_MONSTER_WEBBED, 'X'}, {PS_MONSTER_CHARMED, 'X'}, {PS_MONSTER_HELD, 'X'},
      {PS_SPELL_DIRECTION, 'W'}, {PS_TELEPORT_NORTH, KEY_ADD}, {PS_TELEPORT_EAST, KEY_SUBTRACT},
      {PS_TELEPORT_UP, KEY_ADD},   {PS_QUIT_CONFIRM, 'X'},    {PS_HELP, 'X'},
      {PS_SAVE_CONFIRM, 'X'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    PlaceAt(40, 50, c.state == PS_INN ? 0 : 3);
    app.flowPhase = PHASE_PLAY;
    ch.hitPoints = ch.hitPointsMax = 100;
    ch.spellUnits = ch.spellUnitsMax = 10;
    Inside(game).monster.type = 3;
    Inside(game).monster.level = 1;
    Inside(game).monster.hitPoints = 5;
    view.ClearMessages();
    view.PrintLine("QUESTION:");
    Inside(game).prompt.state = c.state;
    const std::string before = Messages();
    const int flipsBefore = app.flips;
    game.HandlePromptKey(c.key);
    EXPECT_TRUE(game.PromptState() != c.state || Messages() != before || app.flips != flipsBefore);
    Inside(game).prompt.state = PS_NONE;
    view.HideInnScreen();
    view.HideHelpScreen();
  }
}
