// The monsters that follow: how they fall back, close in and catch up, and
// the marker column that shows them.
#include <gtest/gtest.h>

#include <cstdint>

#include "play/explore_fixture.h"
#include "play/test_view.h"

namespace {

constexpr int32_t ORC = 5, ELF = 8, TROLL = 11, DEMON = 18;
constexpr uint32_t kMarker = 0x00C04020;

}  // namespace

class ChaseTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    // A plain marker, so the column can be read pixel by pixel.
    Inside(view).pictures.chaseMarker.CreateSurface(16, 16);
    Inside(view).pictures.chaseMarker.FillRect(nullptr, kMarker);
    ch.hitPoints = ch.hitPointsMax = 1000;
    game.ClearChaseQueue();
  }

  // Which slots the column shows a marker for (slots 0..19 as bits).
  uint32_t MarkedSlots() const {
    uint32_t marked = 0;
    for (int32_t i = 0; i < 20; ++i) {
      if (app.screen.GetPixel(352 + 8, 16 * i + 8) == kMarker) marked |= 1u << i;
    }
    return marked;
  }
  // Which slots hold a monster; every other slot must be wholly empty.
  uint32_t OccupiedSlots() const {
    uint32_t occupied = 0;
    for (int32_t i = 0; i < CHASE_SLOTS; ++i) {
      if (Inside(game).chase[i].type >= 0) {
        occupied |= 1u << i;
      } else {
        EXPECT_EQ(Inside(game).chase[i].level, -1) << i;
        EXPECT_EQ(Inside(game).chase[i].hitPoints, -1) << i;
      }
    }
    return occupied;
  }
  // The meeting that a close-in starts waits for the question, with no
  // opening: seeds the draws of a chaser's meeting so.
  void SeedQuietMeeting() {
    SeedWhere([](CRandom& r) { return (r.Mod(100), r.Mod(1000) < 800); });
  }
  void EndFight() {
    Inside(game).monster.type = -1;
    Inside(game).prompt.state = PS_NONE;
  }
};

// A follower left behind by 19 moves sits in slot 19 without a marker; the
// 20th move loses it.
TEST_F(ChaseTest, NineteenMovesEdge) {
  game.ChaseAdd(ORC, 3, 7);
  EXPECT_EQ(OccupiedSlots(), 1u);
  EXPECT_EQ(MarkedSlots(), 1u);
  for (int move = 1; move <= 18; ++move) game.ChaseFallBack();
  EXPECT_EQ(OccupiedSlots(), 1u << 18);
  EXPECT_EQ(MarkedSlots(), 1u << 18);
  game.ChaseFallBack();
  EXPECT_EQ(OccupiedSlots(), 1u << 19);
  EXPECT_EQ(Inside(game).chase[19].type, ORC);
  EXPECT_EQ(Inside(game).chase[19].hitPoints, 7);
  EXPECT_EQ(MarkedSlots(), 0u);
  EXPECT_EQ(app.screen.GetPixel(360, 16 * 19 + 8), 0u);
  game.ChaseFallBack();
  EXPECT_EQ(OccupiedSlots(), 0u);
}

// Standing still: a follower in slot 3 catches up on the fourth turn, with
// the wounds and the level it had; every close-in moves all one step.
TEST_F(ChaseTest, CatchingUpAfterStandingStill) {
  game.ChaseAdd(TROLL, 6, 3);
  for (int move = 0; move < 3; ++move) game.ChaseFallBack();
  game.ChaseAdd(ORC, 2, 9);  // slot 0; the troll goes to slot 4
  game.ChaseFallBack();      // orc 1, troll 5
  EXPECT_EQ(OccupiedSlots(), (1u << 1) | (1u << 5));
  game.ChaseCloseIn();  // nobody in slot 0: all one step closer
  EXPECT_EQ(Inside(game).monster.type, -1);
  EXPECT_EQ(OccupiedSlots(), (1u << 0) | (1u << 4));
  EXPECT_EQ(MarkedSlots(), (1u << 0) | (1u << 4));

  SeedQuietMeeting();
  game.ChaseCloseIn();  // the orc
  EXPECT_EQ(Inside(game).monster.type, ORC);
  EXPECT_EQ(Inside(game).monster.hitPoints, 9);
  EXPECT_EQ(OccupiedSlots(), 1u << 3);
  EndFight();

  for (int turn = 0; turn < 3; ++turn) {
    game.ChaseCloseIn();
    EXPECT_EQ(Inside(game).monster.type, -1);
  }
  ch.dangerLevel = 1;
  SeedQuietMeeting();
  game.ChaseCloseIn();
  EXPECT_EQ(Inside(game).monster.type, TROLL);
  EXPECT_EQ(Inside(game).monster.level, 6);
  EXPECT_EQ(Inside(game).monster.hitPoints, 3);
  EXPECT_EQ(ch.dangerLevel, 6);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  EXPECT_EQ(OccupiedSlots(), 0u);
  EXPECT_EQ(MarkedSlots(), 0u);
}

// Evading a second monster pushes the first back; the second comes first.
TEST_F(ChaseTest, TwoEvadedMonstersInOrder) {
  game.ChaseAdd(ORC, 2, 5);
  game.ChaseAdd(TROLL, 4, 8);
  EXPECT_EQ(Inside(game).chase[0].type, TROLL);
  EXPECT_EQ(Inside(game).chase[1].type, ORC);
  EXPECT_EQ(MarkedSlots(), 3u);
  SeedQuietMeeting();
  game.ChaseCloseIn();
  EXPECT_EQ(Inside(game).monster.type, TROLL);
  EndFight();
  SeedQuietMeeting();
  game.ChaseCloseIn();
  EXPECT_EQ(Inside(game).monster.type, ORC);
  EXPECT_EQ(Inside(game).monster.hitPoints, 5);
}

// A returning monster has no tricks left: draws that would make an elf heal
// (and a special opening start) only lead to the fight.
TEST_F(ChaseTest, ReturningMonsterHasNoSpecialMoves) {
  ch.hitPoints = 400;
  game.ChaseAdd(ELF, 5, 3);
  SeedWhere([](CRandom& r) { return r.Mod(100) > 95 && r.Mod(1000) < 40 && r.Mod(1000) < 800; });
  game.ChaseCloseIn();
  EXPECT_EQ(Inside(game).monster.type, ELF);
  EXPECT_EQ(Inside(game).monster.hitPoints, 3);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  EXPECT_EQ(ch.hitPoints, 400);
  EXPECT_FALSE(app.Showed("LIKES"));
}

// A returning monster may strike first. When that kills, play ends and no
// follower is left behind; when raise dead saves the adventurer, the queue
// has still moved up.
TEST_F(ChaseTest, ReturningMonsterStrikesFirst) {
  for (const bool raised : {false, true}) {
    SCOPED_TRACE(raised);
    app.flowPhase = PHASE_PLAY;
    ch.hitPoints = 1;
    ch.constitution = 16;
    ch.effects[EFFECT_RAISE_DEAD] = raised ? 5 : 0;
    game.ClearChaseQueue();
    game.ChaseAdd(ORC, 2, 5);
    game.ChaseAdd(DEMON, 30, 40);
    // The demon moves late, always hits, and raise dead works (r < 900).
    SeedWhere([](CRandom& r) {
      r.Mod(100);
      if (r.Mod(1000) < 820) return false;
      r.Mod(10), r.Mod(20), r.Mod(8), r.Fraction();
      return r.Mod(1000) < 900;
    });
    game.ChaseCloseIn();
    OccupiedSlots();  // every slot empty or valid
    if (raised) {
      EXPECT_EQ(app.flowPhase, PHASE_PLAY);
      EXPECT_EQ(Inside(game).monster.type, DEMON);
      EXPECT_EQ(Inside(game).chase[0].type, ORC);
      EXPECT_EQ(Inside(game).chase[1].type, -1);
      EXPECT_EQ(MarkedSlots(), 1u);
    } else {
      EXPECT_EQ(app.flowPhase, PHASE_MENU);
      EXPECT_EQ(Inside(game).monster.type, -1);
      EXPECT_EQ(Inside(game).chase[0].type, -1);
      EXPECT_EQ(Inside(game).chase[1].type, -1);
    }
  }
}

// A stay that a returning monster's first strike ends in death meets
// nothing more on the cell: no second monster, no second death.
TEST_F(ChaseTest, DeathOnReturnEndsTheStay) {
  ch.hitPoints = 1;
  ch.constitution = 16;
  game.ChaseAdd(ORC, 30, 40);
  SeedWhere([](CRandom& r) {
    r.Mod(100);
    if (r.Mod(1000) < 820) return false;  // the orc moves first
    r.Mod(20), r.Mod(8), r.Fraction();    // and its blow kills
    for (int i = 0; i < 4; ++i) r.Mod(4);  // the box code renewed at death
    // Were the arrival rolled after all, an orc would come for the fight.
    if (r.Mod(10) > 5 || r.Mod(20) != ORC) return false;
    r.Fraction(), r.Mod(20000), r.Fraction();
    return r.Mod(100) <= 95;
  });
  Press('S');
  EXPECT_EQ(app.deaths, 1);
  // The follower that caught up is the monster of the moment.
  ASSERT_EQ(app.ends.size(), 1u);
  EXPECT_EQ(app.ends[0].cause, DeathCause::Monster);
  EXPECT_EQ(app.ends[0].monsterType, ORC);
  EXPECT_EQ(app.ends[0].monsterLevel, 30);
  EXPECT_EQ(app.flowPhase, PHASE_MENU);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Inside(game).monster.type, -1);
}

// Jumps lose every follower; the column is drawn only in play.
TEST_F(ChaseTest, ClearingTheQueue) {
  game.ChaseAdd(ORC, 2, 5);
  game.ChaseAdd(ORC, 2, 5);
  app.flowPhase = PHASE_MENU;
  game.ClearChaseQueue();
  EXPECT_EQ(OccupiedSlots(), 0u);
  EXPECT_EQ(MarkedSlots(), 3u);  // not redrawn outside play
  app.flowPhase = PHASE_PLAY;
  game.ClearChaseQueue();
  EXPECT_EQ(MarkedSlots(), 0u);
}

// Through the game's own turns: an evade, a move away, a stay.
TEST_F(ChaseTest, EvadeMoveAndStay) {
  ch.dexterity = 18;
  ch.items[ITEM_ELVEN_BOOTS] = 5;  // the roll never fails
  ch.effects[EFFECT_ASTRAL_WALK] = 100;
  Inside(game).monster.type = ORC;
  Inside(game).monster.level = 3;
  Inside(game).monster.hitPoints = 11;
  Inside(game).prompt.state = PS_FIGHT_MENU;
  Press('E');
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Inside(game).chase[0].type, ORC);
  EXPECT_EQ(Inside(game).chase[0].hitPoints, 11);
  EXPECT_EQ(MarkedSlots(), 1u);

  Press('D');  // a move away: one step farther
  EXPECT_EQ(OccupiedSlots(), 1u << 1);
  Inside(game).prompt.state = PS_NONE;
  Inside(game).monster.type = -1;
  Press('S');  // a turn on the spot: one step closer
  EXPECT_EQ(Inside(game).chase[0].type, ORC);
  EXPECT_EQ(Inside(game).chase[0].hitPoints, 11);
}
