// The prompts some spells leave open: the hold states, the PASS WALL
// direction and the TELEPORT offsets.
#include <gtest/gtest.h>

#include "rules/prompt_state.h"
#include "spell_fixture.h"

namespace {

constexpr uint32_t PLUS = KEY_ADD;
constexpr uint32_t EQUALS = KEY_OEM_PLUS;
constexpr uint32_t MINUS = KEY_SUBTRACT;
constexpr uint32_t MINUS_KEY = KEY_OEM_MINUS;

class SpellPromptTest : public SpellTest {
 protected:
  // Presses plus (or minus for a negative value) `value` times, then RET.
  void Offset(int32_t value) {
    for (int32_t i = 0; i < (value < 0 ? -value : value); ++i) Key(value < 0 ? MINUS : PLUS);
    Key(KEY_RETURN);
  }
};

TEST_F(SpellPromptTest, TeleportReachesFiveCellsPerDangerLevel) {
  enum Outcome { JUMP, TOO_FAR, THIN_AIR };
  struct Case {
    int32_t north, east, up, danger, z;
    Outcome outcome;
  };
  const Case cases[] = {
      {6, 8, 0, 2, 5, JUMP},      // exactly 10
      {7, 8, 0, 2, 5, JUMP},      // the root of 113, truncated to 10
      {0, 0, 3, 2, 5, TOO_FAR},   // a level counts as five cells
      {7, 9, 0, 2, 5, TOO_FAR},
      {0, 0, 1, 1, 1, THIN_AIR},  // aiming at level 0
      {0, 0, -4, 4, 1, JUMP},     // down without limit
      {-3, -4, 0, 1, 9, JUMP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.north << "/" << c.east << "/" << c.up);
    PlaceAt(100, 100, c.z);
    Inside(game).chase[0].type = ORC;
    ch.dangerLevel = c.danger;
    app.screens.clear();
    Cast(5, 1);
    ASSERT_EQ(game.PromptState(), PS_TELEPORT_NORTH);
    Offset(c.north);
    ASSERT_EQ(game.PromptState(), PS_TELEPORT_EAST);
    EXPECT_EQ(view.MessageText(2), "+EAST/-WEST:0");
    Offset(c.east);
    ASSERT_EQ(game.PromptState(), PS_TELEPORT_UP);
    Offset(c.up);
    const bool jumped = c.outcome == JUMP;
    EXPECT_EQ(ch.posX, jumped ? 100 + c.east : 100);
    EXPECT_EQ(ch.posY, jumped ? 100 - c.north : 100);
    EXPECT_EQ(ch.posZ, jumped ? c.z - c.up : c.z);
    EXPECT_EQ(Inside(game).chase[0].type, jumped ? -1 : ORC);
    switch (c.outcome) {
      case JUMP:
        EXPECT_TRUE(Saw("****POOF****"));
        EXPECT_EQ(game.PromptState(), PS_NONE);
        break;
      case TOO_FAR:
        // Not lost: the entry starts again with all offsets at 0.
        EXPECT_TRUE(Saw("TOO FAR...TRY AGAIN"));
        EXPECT_EQ(game.PromptState(), PS_TELEPORT_NORTH);
        EXPECT_EQ(view.MessageText(1), "+NORTH/-SOUTH:0");
        EXPECT_EQ(Inside(game).prompt.teleportNorth, 0);
        EXPECT_EQ(Inside(game).prompt.teleportEast, 0);
        EXPECT_EQ(Inside(game).prompt.teleportUp, 0);
        Inside(game).prompt.state = PS_NONE;
        break;
      case THIN_AIR:
        EXPECT_TRUE(Saw("ONLY THIN AIR....THE SPELL FAILS.."));
        EXPECT_EQ(game.PromptState(), PS_NONE);
        break;
    }
  }
}

TEST_F(SpellPromptTest, OffsetKeysRedrawTheValueInPlace) {
  struct Case {
    std::vector<uint32_t> keys;
    const char* shown;
  };
  const Case cases[] = {
      {{MINUS, MINUS_KEY}, "+NORTH/-SOUTH:-2"},
      {{EQUALS, PLUS, MINUS}, "+NORTH/-SOUTH:1"},
      {{PLUS, PLUS, PLUS, PLUS, PLUS, PLUS, PLUS, PLUS, PLUS, PLUS, MINUS}, "+NORTH/-SOUTH:9"},
      {{'5', 'Q', MINUS}, "+NORTH/-SOUTH:-1"},  // digits and letters are ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Cast(5, 1);
    for (uint32_t key : c.keys) Key(key);
    // Trailing blanks are the erased cells.
    std::string shown = view.MessageText(1);
    shown.erase(shown.find_last_not_of(' ') + 1);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(game.PromptState(), PS_TELEPORT_NORTH);
    Inside(game).prompt.state = PS_NONE;
  }
}

TEST_F(SpellPromptTest, TeleportIsNotForMelee) {
  Meet(ORC, 3);
  Cast(5, 1);
  EXPECT_TRUE(Saw("NOT IN MELEE!"));
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
}

TEST_F(SpellPromptTest, PassWallStepsThroughEveryWall) {
  struct Case {
    uint32_t key;
    uint8_t flag;
    int32_t x, y, toX, toY;
    const char* word;
  };
  const Case cases[] = {
      {KEY_RIGHT, CMD_EAST, 200, 50, 201, 50, "->EAST"},  // through the outer wall
      {'A', CMD_WEST, 1, 50, 0, 50, "->WEST"},
      {KEY_UP, CMD_NORTH, 70, 1, 70, 0, "->NORTH"},
      {'X', CMD_SOUTH, 70, 200, 70, 201, "->SOUTH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    PlaceAt(c.x, c.y, 3);
    for (ChaseSlot& slot : Inside(game).chase) slot.type = -1;
    Inside(game).chase[0].type = ORC;
    Cast(4, 1);
    ASSERT_EQ(game.PromptState(), PS_SPELL_DIRECTION);
    EXPECT_EQ(view.MessageText(1), "->");
    // The same key press set a movement flag, as the key mapping does.
    ch.commandFlags[c.flag] = 1;
    Key(c.key);
    EXPECT_EQ(ch.posX, c.toX);
    EXPECT_EQ(ch.posY, c.toY);
    EXPECT_EQ(ch.posZ, 3);
    EXPECT_EQ(ch.commandFlags[c.flag].load(), 0);
    EXPECT_TRUE(Saw(std::string(c.word) + "\n****POOF****"));
    // One step farther from the followers.
    EXPECT_EQ(Inside(game).chase[0].type, -1);
    EXPECT_EQ(Inside(game).chase[1].type, ORC);
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

TEST_F(SpellPromptTest, PassWallAsksAgainAfterAStrayKey) {
  Cast(4, 1);
  Key('S');
  EXPECT_TRUE(Saw("???\nDIRECTION->"));
  EXPECT_EQ(game.PromptState(), PS_SPELL_DIRECTION);
  EXPECT_EQ(ch.spellUnits, 96);
}

// The direction letters count by their own codes only: 32 above them lie
// keypad 1 and 4 and the keys F8 and F9, which are no directions.
TEST_F(SpellPromptTest, PassWallTakesNoKeysAboveTheDirectionLetters) {
  PlaceAt(70, 50, 3);
  Cast(4, 1);
  for (const uint32_t key : {97u, 119u, 100u, 120u}) {
    SCOPED_TRACE(key);
    app.screens.clear();
    Key(key);
    EXPECT_EQ(ch.posX, 70);
    EXPECT_EQ(ch.posY, 50);
    EXPECT_TRUE(Saw("???\nDIRECTION->"));
    EXPECT_EQ(game.PromptState(), PS_SPELL_DIRECTION);
  }
}

TEST_F(SpellPromptTest, HeldMonsterDiesOnReturnWithinItsChance) {
  struct Case {
    int32_t state, level, spread, draw;
    bool dies;
  };
  const Case cases[] = {
      {PS_MONSTER_SLEEPING, 40, 10, 3, true},
      {PS_MONSTER_SLEEPING, 40, 10, 2, false},
      {PS_MONSTER_WEBBED, 19, 1000, 201, true},
      {PS_MONSTER_WEBBED, 19, 1000, 200, false},  // 0.2 is a float, just above 0.2
      {PS_MONSTER_WEBBED, 20, 1000, 999, false},
      {PS_MONSTER_CHARMED, 4, 1000, 401, true},
      {PS_MONSTER_CHARMED, 4, 1000, 400, false},
      {PS_MONSTER_CHARMED, 7, 1000, 550, false},  // 0.55 - 0.35 is not above 0.2f
      {PS_MONSTER_CHARMED, 16, 1000, 999, false},
      {PS_MONSTER_HELD, 33, 10, 3, true},
      {PS_MONSTER_HELD, 34, 10, 3, false},
      {PS_MONSTER_HELD, 100, 10, 5, true},  // 0.03f x 100 stays below 3
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " level " << c.level << " draw " << c.draw);
    Meet(ORC, c.level);
    Inside(game).prompt.state = c.state;
    app.screens.clear();
    NextDraw(c.spread, c.draw);
    Key(KEY_RETURN);
    EXPECT_EQ(Inside(game).monster.hitPoints, c.dies ? 0 : 1000);
    if (!c.dies) {
      EXPECT_TRUE(Saw(c.state == PS_MONSTER_SLEEPING ? "IT WOKE UP!!" : "IT BROKE FREE!!"));
      EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
    }
  }
}

TEST_F(SpellPromptTest, AnyOtherKeyFreesTheMonsterWithoutAnAttack) {
  for (int32_t state : {PS_MONSTER_SLEEPING, PS_MONSTER_HELD}) {
    Meet(ORC, 1);
    ch.hitPoints = 100;
    Inside(game).prompt.state = state;
    const uint32_t before = app.random.State();
    Key('S');
    EXPECT_EQ(app.random.State(), before);  // no draw: no kill test, no attack
    EXPECT_EQ(ch.hitPoints, 100);
    EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
    EXPECT_EQ(view.MessageText(1), "fIGHT, cAST, OR eVADE:");
  }
}

}  // namespace
