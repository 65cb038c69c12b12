// The coloured box, treasure, chests and items: seeded answers and what the
// adventurer gains or suffers.
#include <array>
#include <string>

#include "play/explore_fixture.h"
#include "play/test_view.h"
#include "rules/random.h"
#include "rules/tables.h"

namespace {

class ObjectTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // A cell without a feature, so that the arrival going on meets nothing.
    PlaceAt(24, 13, 1);
    ch.hitPoints = ch.hitPointsMax = 100;
  }
  void SetCode(std::array<int32_t, 4> code) {
    for (int i = 0; i < 4; ++i) Inside(game).prompt.boxCode[i] = code[i];
  }
  // Whether some flip showed a message line reading exactly `text`.
  bool ShowedLine(const std::string& text) const {
    for (const std::string& screen : app.shown) {
      if (("\n" + screen + "\n").find("\n" + text + "\n") != std::string::npos) return true;
    }
    return false;
  }
  std::array<int32_t, 4> Code() const {
    const int32_t* code = Inside(game).prompt.boxCode;
    return {code[0], code[1], code[2], code[3]};
  }
  // How many numbers the generator has given since `state` (at most 1000).
  static int DrawsSince(uint32_t state, const CRandom& now) {
    CRandom probe;
    probe.Seed(state);
    for (int n = 0; n <= 1000; ++n) {
      if (probe.State() == now.State()) return n;
      probe.Rand();
    }
    return -1;
  }
};

}  // namespace

// The right colours in order open the box on the fourth push, the three
// before it only repeat the question; the last colour decides "!" or "!!";
// afterwards the old combination no longer opens a box.
TEST_F(ObjectTest, BoxOpensOnTheFourthCorrectPush) {
  struct Case {
    std::array<int32_t, 4> code;
    const char* pushes;
    const char* worth;
  } cases[] = {
      {{2, 0, 3, 1}, "yrbg", "WORTH %d IN GOLD!"},
      {{1, 1, 2, 0}, "GGYR", "WORTH %d IN GOLD!"},
      {{0, 3, 3, 2}, "rbby", "WORTH %d IN GOLD!!"},
      {{3, 2, 1, 3}, "BYGB", "WORTH %d IN GOLD!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pushes);
    PlaceAt(24, 13, 3);
    ch.gold = 5;
    SetCode(c.code);
    view.ShowSprite(SPRITE_BOX, -4, 4);
    Ask(PS_BOX, "LIGHTS. pUSH BUTTONS OR iGNORE:");
    game.HandlePromptKey('p');
    ASSERT_EQ(game.PromptState(), PS_BOX_BUTTON);
    for (int i = 0; i < 3; ++i) {
      game.HandlePromptKey(uint32_t(c.pushes[i]));
      EXPECT_EQ(game.PromptState(), PS_BOX_BUTTON);
      EXPECT_EQ(Inside(game).prompt.boxStep, i + 1);
      EXPECT_EQ(Messages(), "PUSH rED, gREEN, yELLOW, bLUE,\nOR sTOP\n\n\n");
    }
    // The new combination is drawn first when the box opens: pick one that differs.
    SeedWhere([&](CRandom& r) {
      std::array<int32_t, 4> next{};
      for (int32_t& v : next) v = r.Mod(4);
      return next != c.code && r.Mod(20000) == 1000;
    });
    game.HandlePromptKey(uint32_t(c.pushes[3]));
    EXPECT_TRUE(app.Showed("IT OPENS!!!!"));
    char worth[64];
    std::snprintf(worth, sizeof worth, c.worth, 9001);
    EXPECT_TRUE(ShowedLine(worth));
    EXPECT_EQ(ch.gold, 5 + 9001);  // 3 x 3 x 1000 + 1
    EXPECT_EQ(game.PromptState(), PS_NONE);
    EXPECT_EQ(Inside(view).shown.sprite, nullptr);
    EXPECT_NE(Code(), c.code);

    // The next box: the old pushes end in a bolt somewhere.
    ch.hitPoints = 1000;
    Ask(PS_BOX, "LIGHTS. pUSH BUTTONS OR iGNORE:");
    game.HandlePromptKey('P');
    Answer(c.pushes);
    EXPECT_TRUE(app.Showed("AN ELECTRIC BOLT SHOOTS THROUGH YOU!!"));
    EXPECT_FALSE(app.Showed("IT OPENS!!!!"));
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

// A wrong button: a bolt of 0 to 5 x level damage, the prompt ends, the
// combination stays, and the next push at a box starts from the first colour.
TEST_F(ObjectTest, WrongButtonKeepsTheCombination) {
  struct Case {
    int draw;  // % 6
    int32_t z;
    int32_t damage;
  } cases[] = {{0, 4, 0}, {5, 4, 20}, {3, 1, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.damage);
    PlaceAt(24, 13, c.z);
    ch.hitPoints = 100;
    SetCode({0, 1, 2, 3});
    Ask(PS_BOX, "LIGHTS. pUSH BUTTONS OR iGNORE:");
    game.HandlePromptKey('P');
    game.HandlePromptKey('R');
    app.soundBackend.ClearRecords();
    SeedWhere([&](CRandom& r) { return r.Mod(6) == c.draw; });
    game.HandlePromptKey('b');
    EXPECT_TRUE(app.Showed("YOU SUFFER " + std::to_string(c.damage) + " POINTS OF DAMAGE"));
    EXPECT_EQ(ch.hitPoints, 100 - c.damage);
    EXPECT_EQ(Code(), (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(game.PromptState(), PS_NONE);
    ASSERT_EQ(app.soundBackend.Plays().size(), 1u);
    EXPECT_EQ(app.soundBackend.Plays()[0].sample, Inside(view).sounds.bolt);

    Ask(PS_BOX, "LIGHTS. pUSH BUTTONS OR iGNORE:");
    game.HandlePromptKey('P');
    EXPECT_EQ(Inside(game).prompt.boxStep, 0);
    Answer("RGY");
    EXPECT_EQ(Inside(game).prompt.boxStep, 3);
    game.HandlePromptKey('x');  // any other key stops
    EXPECT_TRUE(app.Showed("STOP"));
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

// A trap goes off whether or not detect traps warned of it; at danger level
// 1 a treasure trap and an exploding chest each do exactly 1 point.
TEST_F(ObjectTest, TrapsHurtDetectedOrNot) {
  struct Case {
    bool detecting, chest;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.detecting) + " " + std::to_string(c.chest));
    PlaceAt(24, 13, 1);
    ch.hitPoints = 100;
    ch.dangerLevel = 1;
    ch.effects[EFFECT_DETECT_TRAPS] = c.detecting ? 10 : 0;
    Inside(game).prompt.state = PS_NONE;
    const bool chest = c.chest;
    // Trapped; treasure (or a chest); the warning drawn when detecting;
    // then a chest with gold and nothing more.
    SeedWhere([&](CRandom& r) {
      if (r.Mod(100) <= 85) return false;
      if (chest ? (r.Mod(10) >= 8 && r.Mod(10) < 6) : (r.Mod(10) < 8 && (r.Mod(5), true))) {
        if (c.detecting && r.Mod(10) <= 1) return false;
        if (!chest) return true;
        r.Mod(1);  // the explosion
        return r.Mod(1000) < 900 && (r.Mod(1000), r.Mod(10) <= 5);
      }
      return false;
    });
    game.FindObject(24, 13, 1);
    ASSERT_EQ(game.PromptState(), chest ? PS_CHEST : PS_TREASURE);
    EXPECT_EQ(Shows("YOU DETECT TRAPS!"), c.detecting);
    app.shown.clear();
    game.HandlePromptKey(KEY_RETURN);
    // (Treasure's trap lines scroll away before the window is shown.)
    if (chest) {
      EXPECT_TRUE(app.Showed("CHEST EXPLODES!\nYOU SUFFER 1 POINTS DAMAGE"));
    }
    EXPECT_EQ(ch.hitPoints, 99);
  }
}

// Every trap of the objects can kill; the record of the fallen hears which.
TEST_F(ObjectTest, ADeadlyTrapNamesItself) {
  struct Case {
    const char* what;
    int32_t state;
    DeathCause cause;
  } cases[] = {{"treasure", PS_TREASURE, DeathCause::Trap},
               {"chest", PS_CHEST, DeathCause::Trap},
               {"sword", PS_ITEM, DeathCause::Trap},
               {"box", PS_BOX, DeathCause::Box}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlaceAt(24, 13, 1);
    app.flowPhase = PHASE_PLAY;
    app.ends.clear();
    ch.hitPoints = 1;
    Inside(game).found.trapFlag = 1;
    Inside(game).found.itemKind = ITEM_SWORD;
    Ask(c.state, "?");
    if (c.state == PS_BOX) {
      SetCode({0, 1, 2, 3});
      Answer("P");
      SeedWhere([](CRandom& r) { return r.Mod(6) == 5; });
      Answer("b");
    } else {
      game.HandlePromptKey(KEY_RETURN);
    }
    EXPECT_EQ(app.flowPhase, PHASE_MENU);
    ASSERT_EQ(app.ends.size(), 1u);
    EXPECT_EQ(app.ends[0].cause, c.cause);
  }
}

// Treasure is worth up to kind x danger level x 200 (refuse always 1), and
// the arrival goes on afterwards; leaving it goes on as well.
TEST_F(ObjectTest, TreasureWorth) {
  struct Case {
    int32_t kind, danger, fraction;  // fraction in thousandths
    int32_t worth;
  } cases[] = {{0, 9, 999, 1}, {4, 3, 500, 1201}, {2, 1, 999, 401}, {3, 2, 0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.worth);
    ch.gold = 0;
    ch.dangerLevel = c.danger;
    Inside(game).found.trapFlag = 0;
    Inside(game).found.treasureKind = c.kind;
    SeedWhere([&](CRandom& r) { return r.Mod(1000) == c.fraction; });
    const uint32_t state = app.random.State();
    Ask(PS_TREASURE, "<RET> TO PICK IT UP:");
    game.HandlePromptKey(KEY_RETURN);
    EXPECT_TRUE(app.Showed("<RET> TO PICK IT UP: SNARFED IT"));
    EXPECT_TRUE(app.Showed("IT'S WORTH " + std::to_string(c.worth) + " GOLD"));
    EXPECT_EQ(ch.gold, c.worth);
    EXPECT_GT(DrawsSince(state, app.random), 1) << "the arrival went on";
  }
  ch.gold = 0;
  Ask(PS_TREASURE, "<RET> TO PICK IT UP:");
  const uint32_t state = app.random.State();
  game.HandlePromptKey('n');
  EXPECT_TRUE(app.Showed("<RET> TO PICK IT UP: LEAVE IT"));
  EXPECT_EQ(ch.gold, 0);
  EXPECT_GE(DrawsSince(state, app.random), 1) << "the arrival went on";
}

// Cobwebs end everything: the chest stays on the view and the arrival does
// not go on (no further number is drawn). A gold-only chest goes on.
TEST_F(ObjectTest, CobwebsEndTheArrival) {
  ch.dangerLevel = 2;
  Inside(game).found.trapFlag = 0;
  view.ShowSprite(SPRITE_CHEST, 0, 5);
  SeedWhere([](CRandom& r) { return r.Mod(1000) == 900; });
  uint32_t state = app.random.State();
  Ask(PS_CHEST, "<RET> TO OPEN IT:");
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_TRUE(app.Showed("INSIDE THERE ARE ONLY COBWEBS..."));
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Inside(view).shown.sprite, Inside(view).sprites[SPRITE_CHEST].get());
  EXPECT_EQ(DrawsSince(state, app.random), 1);
  EXPECT_EQ(Messages(), "->\n\n\n\n");

  ch.gold = 0;
  SeedWhere([](CRandom& r) { return r.Mod(1000) < 900 && r.Mod(1000) == 250 && r.Mod(10) <= 5; });
  state = app.random.State();
  Ask(PS_CHEST, "<RET> TO OPEN IT:");
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_TRUE(app.Showed("INSIDE IS 1001 GOLD PIECES!"));
  EXPECT_EQ(ch.gold, 1001);
  EXPECT_GT(DrawsSince(state, app.random), 3) << "the arrival went on";
}

// An item found in a trapped chest keeps the trap: a sword from it turns on
// the adventurer and is not taken.
TEST_F(ObjectTest, HostileSwordFromATrappedChest) {
  ch.dangerLevel = 1;
  ch.items[ITEM_SWORD] = 2;
  Inside(game).found.trapFlag = 1;
  SeedWhere([](CRandom& r) {
    r.Mod(1);  // the explosion
    return r.Mod(1000) < 900 && (r.Mod(1000), r.Mod(10) > 5) && r.Mod(10) == ITEM_SWORD;
  });
  Ask(PS_CHEST, "<RET> TO OPEN IT:");
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_TRUE(app.Showed("CHEST EXPLODES!"));
  ASSERT_EQ(game.PromptState(), PS_ITEM);
  EXPECT_EQ(Inside(game).found.itemKind, ITEM_SWORD);
  EXPECT_EQ(Inside(game).found.trapFlag, 1);
  const std::string seen = "YOU SEE A SWORD + " + std::to_string(Inside(game).found.itemBonus);
  EXPECT_TRUE(app.Showed(seen));
  EXPECT_EQ(Messages(), seen + "\n<RET> TO PICK IT UP:\n\n\n");
  const int32_t before = ch.hitPoints;
  game.HandlePromptKey(KEY_RETURN);
  EXPECT_TRUE(app.Showed("IT'S A HOSTILE SWORD!!"));
  EXPECT_LT(ch.hitPoints, before);
  EXPECT_GE(ch.hitPoints, before - 5);
  EXPECT_EQ(ch.items[ITEM_SWORD], 2);
}

// Taking an item: equipment takes the new bonus, lower or higher; scrolls
// and potions are counted; only a sword is hostile when trapped.
TEST_F(ObjectTest, ItemTaken) {
  struct Case {
    int32_t kind, bonus, had;
    uint8_t trap;
    int32_t after;
  } cases[] = {
      {ITEM_SWORD, 1, 5, 0, 1},          {ITEM_RING_PROTECTION, 4, 2, 0, 4}, {ITEM_ARMOR, 3, 0, 1, 3},
      {ITEM_POTION_HEALING, 7, 3, 0, 4}, {ITEM_SCROLL_RESCUE, 2, 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ItemNames[c.kind]);
    ch.ClearItems();
    ch.items[c.kind] = c.had;
    Inside(game).found.itemKind = c.kind;
    Inside(game).found.itemBonus = c.bonus;
    Inside(game).found.trapFlag = c.trap;
    Ask(PS_ITEM, "<RET> TO PICK IT UP:");
    game.HandlePromptKey(KEY_RETURN);
    EXPECT_TRUE(app.Showed("<RET> TO PICK IT UP: TAKE IT\nIT'S YOURS!"));
    EXPECT_EQ(ch.items[c.kind], c.after);
  }
  ch.ClearItems();
  Inside(game).found.itemKind = ITEM_SWORD;
  Ask(PS_ITEM, "<RET> TO PICK IT UP:");
  game.HandlePromptKey(' ');
  EXPECT_TRUE(app.Showed("<RET> TO PICK IT UP: LEAVE IT"));
  EXPECT_EQ(ch.items[ITEM_SWORD], 0);
}
