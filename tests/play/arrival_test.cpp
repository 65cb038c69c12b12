// Arriving at a cell: the roll, the objects, and the features with the
// stairway rules, elevators, pits and teleporters.
#include <climits>
#include <ostream>
#include <string>

#include "play/explore_fixture.h"
#include "play/test_view.h"
#include "rules/random.h"

namespace {

int32_t Fold(int32_t code) {
  while (code > 9) code -= 9;
  return code;
}

}  // namespace

// How 4000 arrivals on a cell with no feature split: without invisibility
// 60 % roll for a monster, 12 % find an object and 28 % meet the cell's
// feature (none here); invisibility lets most monsters pass unseen, so more
// arrivals find an object or nothing. Each case is a fresh game.
struct ArrivalOdds {
  const char* label;
  uint32_t seed;
  int32_t invisibility;  // turns set again before each arrival; 0: none
  double objects, objectsNear;
  double quiet, quietNear;
  double other, otherNear;  // a monster; otherNear 0: not asserted
};

void PrintTo(const ArrivalOdds& c, std::ostream* out) { *out << c.label; }

class ArrivalOddsTest : public ExploreTest, public ::testing::WithParamInterface<ArrivalOdds> {};

TEST_P(ArrivalOddsTest, ArrivalsSplitAsTheRollSays) {
  const ArrivalOdds& c = GetParam();
  PlaceAt(24, 13, 1);  // no feature, and level 1 has no cell above
  app.random.Seed(c.seed);
  const int kArrivals = 4000;
  int objects = 0, quiet = 0, other = 0;
  for (int i = 0; i < kArrivals; ++i) {
    ch.posX = 24, ch.posY = 13, ch.posZ = 1;
    if (c.invisibility > 0) ch.effects[EFFECT_INVISIBILITY] = c.invisibility;
    ch.hitPoints = ch.hitPointsMax;
    ch.dangerLevel = -777;
    Inside(game).prompt.state = PS_NONE;
    app.flowPhase = PHASE_PLAY;
    game.EnterCell(24, 13, 1);
    const int32_t s = game.PromptState();
    if (s == PS_TREASURE || s == PS_CHEST || s == PS_ITEM) {
      ++objects;
    } else if (s == PS_NONE && ch.dangerLevel == 1) {
      ++quiet;
    } else {
      ++other;
    }
  }
  EXPECT_NEAR(objects / double(kArrivals), c.objects, c.objectsNear);
  EXPECT_NEAR(quiet / double(kArrivals), c.quiet, c.quietNear);
  if (c.otherNear > 0) {
    EXPECT_NEAR(other / double(kArrivals), c.other, c.otherNear);
  }
}

INSTANTIATE_TEST_SUITE_P(Arrival, ArrivalOddsTest,
                         ::testing::Values(ArrivalOdds{"visible", 7, 0, 0.12, 0.02, 0.28, 0.03, 0.60, 0.03},
                                           ArrivalOdds{"invisible", 11, 50, 0.246, 0.025, 0.574, 0.03, 0, 0}),
                         [](const ::testing::TestParamInfo<ArrivalOdds>& info) { return std::string(info.param.label); });

TEST_F(ExploreTest, StartCellHasTheStairwayToTheLight) {
  SeedWhere([](CRandom& r) { return r.Mod(10) > 5 && r.Mod(10) >= 3; });
  ch.effects[EFFECT_LIGHT] = 3;
  game.EnterCell(25, 13, 1);
  EXPECT_EQ(Messages(),
            "YOU HAVE FOUND A STAIRWAY\nYOU SEE light ABOVE\nDO YOU WANT TO GO uP, \n"
            "OR sTAY ON THE SAME LEVEL?\n");
  EXPECT_EQ(game.PromptState(), PS_STAIRS);
  EXPECT_EQ(Inside(game).found.stairsUpOffered, 1);
  EXPECT_EQ(Inside(game).found.stairsDownOffered, 0);
  EXPECT_EQ(Inside(view).shown.sprite, Inside(view).sprites[SPRITE_STAIRS].get());
  EXPECT_EQ(ch.effects[EFFECT_LIGHT], 2);
  EXPECT_EQ(ch.dangerLevel, 1);
}

// Each feature opens its question; codes above 9 fold onto 1..6, and a
// stairway from the level above takes the place of the cell's own feature.
TEST_F(ExploreTest, FeaturesOpenTheirPrompts) {
  struct Case {
    int32_t code;
    int32_t state;
    const char* firstLine;
  } cases[] = {
      {4, PS_STAIRS, "YOU HAVE FOUND A STAIRWAY"},
      {5, PS_ALTAR, "YOU HAVE FOUND A HOLY ALTAR"},
      {6, PS_FOUNTAIN, "YOU HAVE FOUND A FOUNTAIN"},
      {7, PS_CUBE, "YOU SEE A LARGE GRAY MISTY CUBE"},
      {8, PS_THRONE, "YOU SEE A JEWEL ENCRUSTED THRONE"},
      {9, PS_BOX, "YOU SEE A SMALL BOX WITH FOUR COLORED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(FindCell(c.code, 3, x, y));
    PlaceAt(x, y, 3);
    Inside(game).prompt.state = PS_NONE;
    game.FindFeature(x, y, 3);
    EXPECT_EQ(game.PromptState(), c.state);
    EXPECT_EQ(view.MessageText(1), c.firstLine);
    EXPECT_EQ(Inside(game).found.featureCode, c.code);
  }

  // The first cell of levels zFrom..zTo whose own code and the one above
  // fold to `here` and `above`, with its feature met; false when there is none.
  auto meetFirst = [&](int32_t zFrom, int32_t zTo, int32_t here, int32_t above) {
    int32_t x = 0, y = 0, z = 0;
    const auto wanted = [&](int32_t cx, int32_t cy, int32_t cz) {
      return Fold(CodeAt(cx, cy, cz)) == here && Fold(CodeAt(cx, cy, cz - 1)) == above;
    };
    if (!FirstCell(zFrom, zTo, wanted, x, y, z)) return false;
    PlaceAt(x, y, z);
    Inside(game).prompt.state = PS_NONE;
    view.ClearMessages();
    game.FindFeature(x, y, z);
    return true;
  };

  // A raw code of 10..15 behaves as 1..6.
  int32_t x = 0, y = 0, z = 0;
  const bool foldedSeen = FirstCell(
      3, 3, [&](int32_t cx, int32_t cy, int32_t) { return CodeAt(cx, cy, 3) == 14 && Fold(CodeAt(cx, cy, 2)) != 4; },
      x, y, z);
  EXPECT_TRUE(foldedSeen);
  if (foldedSeen) {
    PlaceAt(x, y, 3);
    Inside(game).prompt.state = PS_NONE;
    game.FindFeature(x, y, 3);
    EXPECT_EQ(Inside(game).found.featureCode, 5);
    EXPECT_EQ(game.PromptState(), PS_ALTAR);
  }

  // Below a stairway down: the way up, not the cell's own feature.
  const bool underSeen = meetFirst(2, 50, 6, 4);
  EXPECT_TRUE(underSeen);
  if (underSeen) {
    EXPECT_EQ(game.PromptState(), PS_STAIRS);
    EXPECT_EQ(Inside(game).found.stairsUpOffered, 1);
    EXPECT_EQ(Inside(game).found.stairsDownOffered, 0);
    EXPECT_FALSE(Shows("FOUNTAIN"));
    EXPECT_FALSE(Shows("light"));
  }

  // Stairs on both sides: both ways are offered.
  const bool bothSeen = meetFirst(2, 49, 4, 4);
  EXPECT_TRUE(bothSeen);
  if (bothSeen) {
    EXPECT_EQ(view.MessageText(2), "DO YOU WANT TO GO uP, GO dOWN");
    EXPECT_EQ(Inside(game).found.stairsUpOffered, 1);
    EXPECT_EQ(Inside(game).found.stairsDownOffered, 1);
  }
}

// On the deepest level there are no stairs down and the pits lift.
TEST_F(ExploreTest, LevelFiftyPitLiftsAndHasNoStairsDown) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindCell(4, 50, x, y));
  PlaceAt(x, y, 50);
  view.ClearMessages();
  game.FindFeature(x, y, 50);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Messages(), "\n\n\n\n");

  ASSERT_TRUE(FindCell(2, 50, x, y));
  PlaceAt(x, y, 50);
  const uint64_t pausedBefore = app.pausedMs;
  game.FindFeature(x, y, 50);
  EXPECT_EQ(view.MessageText(1), "YOU FEEL HEAVY FOR A MOMENT");
  EXPECT_EQ(ch.posZ, 49);
  EXPECT_EQ(ch.posX, x);
  EXPECT_EQ(ch.posY, y);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Inside(view).shown.adventurer, 1);
  EXPECT_EQ(app.pausedMs - pausedBefore, 1000u + 200u * 10u) << "the 200-step rise";
}

TEST_F(ExploreTest, ElevatorOnTheFirstLevelIsTheStairway) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindCell(1, 1, x, y));
  PlaceAt(x, y, 1);
  game.FindFeature(x, y, 1);
  EXPECT_EQ(game.PromptState(), PS_STAIRS);
  EXPECT_EQ(ch.posZ, 1);
}

// A pit: the sure-footed are asked, the others may fall and are hurt.
TEST_F(ExploreTest, PitFallHurtsAndChecksDeath) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindCell(2, 3, x, y));

  // Dexterity and boots of 0: rand() % 2 of 1 throws the adventurer in.
  for (int32_t hitPoints : {100, 1}) {
    SCOPED_TRACE(hitPoints);
    PlaceAt(x, y, 3);
    app.flowPhase = PHASE_PLAY;
    Inside(game).prompt.state = PS_NONE;
    app.shown.clear();
    ch.dexterity = 0;
    ch.items[ITEM_ELVEN_BOOTS] = 0;
    ch.dangerLevel = 1;
    ch.hitPoints = hitPoints;
    SeedWhere([](CRandom& r) { return r.Mod(2) == 1; });
    game.FindFeature(x, y, 3);
    EXPECT_TRUE(app.Showed("YOU SEE A PIT\nYOU FALL IN!!"));
    EXPECT_EQ(ch.posZ, 4);
    const int32_t lost = hitPoints - ch.hitPoints;
    if (hitPoints == 100) {
      EXPECT_GE(lost, 1);
      EXPECT_LE(lost, 7) << "damage at danger level 1 is 1 to 7";
      EXPECT_TRUE(app.Showed("YOU SUFFER " + std::to_string(lost) + " HIT POINTS"));
      EXPECT_EQ(app.deaths, 0);
    } else {
      EXPECT_EQ(app.deaths, 1) << "the fall was deadly";
      ASSERT_EQ(app.ends.size(), 1u);
      EXPECT_EQ(app.ends[0].cause, DeathCause::Pit);
      EXPECT_EQ(app.flowPhase, PHASE_MENU);
    }
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }

  // Any dexterity at all keeps the adventurer on the edge.
  PlaceAt(x, y, 3);
  app.flowPhase = PHASE_PLAY;
  Inside(game).prompt.state = PS_NONE;
  ch.dexterity = 1;
  ch.hitPoints = 100;
  SeedWhere([](CRandom& r) { return r.Mod(2) == 1; });
  game.FindFeature(x, y, 3);
  EXPECT_EQ(Messages(), "YOU SEE A PIT\nDO YOU WANT TO DESCEND?\n\n\n");
  EXPECT_EQ(game.PromptState(), PS_PIT);
  EXPECT_EQ(ch.posZ, 3);

  // Levitating, the question comes without a roll.
  Inside(game).prompt.state = PS_NONE;
  ch.dexterity = 0;
  ch.effects[EFFECT_LEVITATE] = 4;
  game.FindFeature(x, y, 3);
  EXPECT_EQ(Messages(), "YOU ARE HOVERING ABOVE A PIT\nDO YOU WANT TO DESCEND?\n\n\n");
  EXPECT_EQ(game.PromptState(), PS_PIT);
}

// The jump is a fixed function of the start; far outside the playable area
// it wraps in 32 bits instead of overflowing.
TEST_F(ExploreTest, TeleportJumpLandsWhereTheFormulaSays) {
  struct Case {
    int32_t x, y, z;
    int32_t toX, toY, toZ;
  } cases[] = {
      {25, 14, 1, 6, 134, 3},
      {10, 10, 1, 130, 20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << "," << c.z);
    ch.posX = c.x, ch.posY = c.y, ch.posZ = c.z;
    game.TeleportJump(c.x, c.y);
    EXPECT_EQ(ch.posX, c.toX);
    EXPECT_EQ(ch.posY, c.toY);
    EXPECT_EQ(ch.posZ, c.toZ);
  }
  for (int32_t far : {INT32_MAX, INT32_MIN, INT32_MAX - 1, -3}) {
    ch.posX = far, ch.posY = far, ch.posZ = far;
    game.TeleportJump(far, far);
    EXPECT_LE(ch.posX, 200);
    EXPECT_LE(ch.posY, 200);
    EXPECT_GE(ch.posZ, 1);
    EXPECT_LE(ch.posZ, 50);
  }
}

TEST_F(ExploreTest, TeleporterStartsTheSparkleAtTheDestination) {
  int32_t x = 0, y = 0;
  ASSERT_TRUE(FindCell(3, 2, x, y));
  PlaceAt(x, y, 2);
  game.FindFeature(x, y, 2);
  EXPECT_EQ(view.MessageText(1), "ZZAP!! YOU'VE BEEN TELEPORTED...");
  EXPECT_EQ(Inside(view).sparkle.origin[0], x);
  EXPECT_EQ(Inside(view).sparkle.origin[1], y);
  EXPECT_EQ(Inside(view).sparkle.origin[2], 2);
  // The same teleporter always leads to the same place.
  const int32_t toX = ch.posX, toY = ch.posY, toZ = ch.posZ;
  ch.posX = x, ch.posY = y, ch.posZ = 2;
  game.TeleportJump(x, y);
  EXPECT_EQ(ch.posX, toX);
  EXPECT_EQ(ch.posY, toY);
  EXPECT_EQ(ch.posZ, toZ);
  EXPECT_EQ(app.flowPhase, PHASE_TELEPORT);
  EXPECT_EQ(game.PromptState(), PS_NONE);
}

TEST_F(ExploreTest, ResumeCellWithAPromptPendingOnlyRestartsTheIdleTimer) {
  Inside(game).prompt.state = PS_ITEM;
  ch.idleSeconds = 3;
  ch.effects[EFFECT_LIGHT] = 5;
  app.random.Seed(3);
  CRandom untouched;
  untouched.Seed(3);
  game.ResumeCell(25, 13, 1, true);
  EXPECT_FLOAT_EQ(ch.idleSeconds, 0);
  EXPECT_EQ(ch.effects[EFFECT_LIGHT], 5);
  EXPECT_EQ(game.PromptState(), PS_ITEM);
  EXPECT_EQ(app.random.Rand(), untouched.Rand()) << "no number drawn";
}

// Once the death screen is up (a follower's strike at the end of a prompt)
// the cell goes no further: the ring does not heal the dead, no effect
// counts down, nothing is drawn.
TEST_F(ExploreTest, NoArrivalAfterDeath) {
  PlaceAt(24, 13, 1);
  app.flowPhase = PHASE_MENU;
  ch.hitPoints = -2;
  ch.items[ITEM_RING_REGENERATION] = 5;
  ch.effects[EFFECT_LIGHT] = 5;
  app.random.Seed(3);
  CRandom untouched;
  untouched.Seed(3);
  game.ResumeCell(24, 13, 1, true);
  game.EnterCell(24, 13, 1);
  EXPECT_EQ(ch.hitPoints, -2);
  EXPECT_EQ(ch.effects[EFFECT_LIGHT], 5);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(app.flowPhase, PHASE_MENU);
  EXPECT_EQ(app.random.Rand(), untouched.Rand()) << "no number drawn";
}

// After a victory the hoard is found 58 % of the time, otherwise 30 %.
TEST_F(ExploreTest, ResumeCellFindsTheHoardMoreOftenAfterAVictory) {
  PlaceAt(24, 13, 1);
  for (bool victory : {false, true}) {
    app.random.Seed(5);
    int found = 0;
    const int kTries = 3000;
    for (int i = 0; i < kTries; ++i) {
      Inside(game).prompt.state = PS_NONE;
      ch.hitPoints = 10, ch.hitPointsMax = 90, ch.items[ITEM_RING_REGENERATION] = 2;
      game.ResumeCell(24, 13, 1, victory);
      // The ring works on resuming and again when the feature is looked for.
      const bool object = game.PromptState() != PS_NONE;
      if (object) ++found;
      EXPECT_EQ(ch.hitPoints, object ? 12 : 14);
    }
    EXPECT_NEAR(found / double(kTries), victory ? 0.58 : 0.30, 0.03);
  }
}

// Objects: 80 % treasure, 12 % chests, 8 % items; an item's bonus at danger
// level 1 is 1 to 3, and traps show only to those who detect them.
TEST_F(ExploreTest, FindObjectOffersTreasureChestsAndItems) {
  app.random.Seed(9);
  int treasure = 0, chests = 0, items = 0, detected = 0, trapped = 0;
  const int kTries = 4000;
  for (int i = 0; i < kTries; ++i) {
    Inside(game).prompt.state = PS_NONE;
    ch.dangerLevel = 1;
    ch.effects[EFFECT_DETECT_TRAPS] = i % 2;
    game.FindObject(25, 13, 1);
    if (game.PromptState() == PS_TREASURE) ++treasure;
    if (game.PromptState() == PS_CHEST) ++chests;
    if (game.PromptState() == PS_ITEM) {
      ++items;
      EXPECT_GE(Inside(game).found.itemBonus, 1);
      EXPECT_LE(Inside(game).found.itemBonus, 3);
    }
    const bool shown = Shows("YOU DETECT TRAPS!");
    if (shown) {
      ++detected;
      EXPECT_EQ(Inside(game).found.trapFlag, 1);
      EXPECT_EQ(ch.effects[EFFECT_DETECT_TRAPS], 1);
    }
    if (Inside(game).found.trapFlag && ch.effects[EFFECT_DETECT_TRAPS] && game.PromptState() != PS_ITEM) ++trapped;
  }
  EXPECT_NEAR(treasure / double(kTries), 0.80, 0.03);
  EXPECT_NEAR(chests / double(kTries), 0.12, 0.02);
  EXPECT_NEAR(items / double(kTries), 0.08, 0.02);
  EXPECT_NEAR(detected / double(trapped), 0.8, 0.1);
}
