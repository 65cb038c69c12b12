// Death with raise dead, and the level checks, through the game view.

#include <functional>

#include "play/test_view.h"
#include "view/view_fixture.h"

namespace {

// The first seed from 1 on whose next draws satisfy `wanted`.
uint32_t SeedWhere(const std::function<bool(CRandom&)>& wanted) {
  for (uint32_t seed = 1; seed < 100000; ++seed) {
    // Each candidate seed gets a fresh generator, so the draws `wanted` makes for one seed do not
    // shift the next. The predicate has to draw in the same order as the code under test.
    CRandom probe;
    probe.Seed(seed);
    if (wanted(probe)) return seed;
  }
  // ADD_FAILURE marks the test as failed but lets it run on, so a usable seed still has to be
  // returned.
  ADD_FAILURE() << "no seed gives the wanted draws";
  return 1;
}

class CheckTest : public ViewTest {
 protected:
  // The base set-up has to run first, as the harness is used right after it. A failed ASSERT here
  // makes gtest skip the test body, so the tests can rely on being in play.
  void SetUp() override {
    ViewTest::SetUp();
    h.NewCharacter("VICTIM");
    ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  }
};

TEST_F(CheckTest, LivingCharacterIsLeftAlone) {
  // One hit point is the lowest living value; a later test shows that 0 already counts as dead.
  h.ch().hitPoints = 1;
  // The harness clock adds up the waits, so an unchanged sum shows that CheckDeath returned
  // without a pause.
  const uint64_t slept = h.clock.SleptMs();
  EXPECT_FALSE(h.game().CheckDeath());
  EXPECT_EQ(h.clock.SleptMs(), slept);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

TEST_F(CheckTest, RaiseDeadWithConstitutionTenWorksBelow540) {
  struct Case {
    bool works;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.works);
    CCharacter& ch = h.ch();
    // Both cases use the same character and app, so everything a death changes is set again.
    // Neither case then depends on how the one before it ended.
    h.app.SetFlowPhase(PHASE_PLAY);
    ch.constitution = 10;
    ch.hitPoints = -3;
    ch.hitPointsMax = 20;
    ch.effects[EFFECT_RAISE_DEAD] = 4;
    // The seed fixes the outcome: the first Mod(1000) after seeding is below 540 in one case and
    // 540 or more in the other. This holds only while the raise roll is the first draw CheckDeath
    // makes.
    h.app.Random().Seed(SeedWhere([&](CRandom& r) { return (r.Mod(1000) < 540) == c.works; }));
    const bool dead = h.game().CheckDeath();
    EXPECT_EQ(dead, !c.works);
    // The price is the same whether the raise works or fails: constitution goes from 10 to 9 and
    // the effect from 4 to 0.
    EXPECT_EQ(ch.constitution, 9);
    EXPECT_EQ(ch.effects[EFFECT_RAISE_DEAD], 0);
    if (c.works) {
      EXPECT_EQ(h.Message(1), "RAISE DEAD");
      EXPECT_EQ(h.Message(2), "IT WORKS!!");
      // A raised character gets the full maximum back, from -3 to 20.
      EXPECT_EQ(ch.hitPoints, 20);
      EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
    } else {
      // The death goes on to its end: the window is left empty.
      EXPECT_EQ(h.Message(1), "");
      EXPECT_EQ(h.app.GetFlowPhase(), PHASE_MENU);
      EXPECT_EQ(h.app.GetMenuStep(), MENU_DEATH);
    }
  }
}

TEST_F(CheckTest, DeathWithoutRaiseLeavesTheEffectAndEndsPlay) {
  CCharacter& ch = h.ch();
  ch.hitPoints = 0;
  ch.effects[EFFECT_RAISE_DEAD] = 4;
  Inside(h.game()).monster.type = 3;
  h.view().ShowSprite(SPRITE_MONSTER + 3, MonsterOf(3).spriteX, MonsterOf(3).spriteY);
  const uint64_t slept = h.clock.SleptMs();
  EXPECT_TRUE(h.game().CheckDeath("YOU DIED!!", false));
  EXPECT_EQ(ch.effects[EFFECT_RAISE_DEAD], 4);
  EXPECT_EQ(h.clock.SleptMs() - slept, 800u + 2000u);
  EXPECT_EQ(Inside(h.view()).shown.adventurer, 0);
  EXPECT_EQ(Inside(h.view()).shown.sprite, nullptr);
  EXPECT_EQ(Inside(h.game()).monster.type, -1);
  EXPECT_EQ(h.game().PromptState(), PS_NONE);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_MENU);
  EXPECT_EQ(h.app.GetMenuStep(), MENU_DEATH);
  EXPECT_EQ(h.app.deathTimer, 0.0f);
}

TEST_F(CheckTest, LevelUpAtTheThresholdsOneLevelACall) {
  struct Case {
    int32_t experience;
    bool gained;
    int32_t experienceAfter;
  };
  // 1999 is one point short and 2000 just enough. 9000 still gives a single level, and the
  // experience is cut back to 2000.
  for (const Case c : {Case{1999, false, 1999}, Case{2000, true, 2000}, Case{9000, true, 2000}}) {
    SCOPED_TRACE(c.experience);
    CCharacter& ch = h.ch();
    ch.level = 1;
    ch.experience = c.experience;
    ch.constitution = 12;
    ch.hitPoints = ch.hitPointsMax = 12;
    ch.spellUnits = ch.spellUnitsMax = 1;
    // The play count runs on across the cases, so only its difference is compared.
    const int gongs = h.Plays("MEDIA/SOUNDS/GONG/sound.wav");
    EXPECT_EQ(h.game().CheckLevelUp(), c.gained);
    EXPECT_EQ(ch.experience, c.experienceAfter);
    if (!c.gained) {
      EXPECT_EQ(ch.level, 1);
      continue;
    }
    EXPECT_EQ(ch.level, 2);
    // The gain is rolled, so it is read back from the maximum. With constitution 12 it has to lie
    // in 1 to 12, and the message must name the same number.
    const int gain = ch.hitPointsMax - 12;
    EXPECT_GE(gain, 1);
    EXPECT_LE(gain, 12);
    EXPECT_EQ(ch.hitPoints, 12 + gain);
    EXPECT_EQ(ch.spellUnits, 3);
    EXPECT_EQ(ch.spellUnitsMax, 3);
    EXPECT_EQ(h.Plays("MEDIA/SOUNDS/GONG/sound.wav"), gongs + 1);
    EXPECT_EQ(h.Message(1), "YOU WENT UP A LEVEL!");
    EXPECT_EQ(h.Message(2), "YOU GAIN " + std::to_string(gain) + " HIT POINTS");
  }
}

TEST_F(CheckTest, LevelDownFromLevelOneAndTheSpellUnitFloor) {
  struct Case {
    int32_t level, experience, spellUnits, levelAfter, spellUnitsAfter;
  };
  // A new character drained: level stays 1, one spell unit goes.
  // Spell units 3 at level 5 going to 4: both become 0.
  for (const Case c : {Case{1, 0, 5, 1, 4}, Case{5, 10000, 3, 4, 0}, Case{2, 2000, 9, 2, 9}}) {
    SCOPED_TRACE(c.level);
    CCharacter& ch = h.ch();
    ch.level = c.level;
    ch.experience = c.experience;
    ch.constitution = 8;
    ch.hitPoints = ch.hitPointsMax = 30;
    ch.spellUnits = ch.spellUnitsMax = c.spellUnits;
    const bool ran = h.game().CheckLevelDown();
    // At level 1 the drain runs although the level cannot fall, so a changed level alone does not
    // tell whether it ran. At level 2 with exactly 2000 experience nothing happens.
    EXPECT_EQ(ran, c.levelAfter != c.level || c.level == 1);
    EXPECT_EQ(ch.level, c.levelAfter);
    EXPECT_EQ(ch.spellUnits, c.spellUnitsAfter);
    EXPECT_EQ(ch.spellUnitsMax, ran ? c.spellUnitsAfter : c.spellUnits);
    if (ran) {
      // The loss is rolled too, from 1 to 8 with constitution 8, and the maximum falls along with
      // the current hit points.
      const int loss = 30 - ch.hitPoints;
      EXPECT_GE(loss, 1);
      EXPECT_LE(loss, 8);
      EXPECT_EQ(ch.hitPointsMax, ch.hitPoints);
      EXPECT_EQ(h.Message(1), "YOU GO DOWN A LEVEL!");
      EXPECT_EQ(h.Message(2), "YOU LOSE " + std::to_string(loss) + " HIT POINTS");
    }
  }
}

TEST_F(CheckTest, ConstitutionOfZeroOrLessChangesOneHitPoint) {
  for (int32_t constitution : {0, -1, -40}) {
    SCOPED_TRACE(constitution);
    CCharacter& ch = h.ch();
    ch.constitution = constitution;
    ch.level = 1;
    ch.experience = 2000;
    ch.hitPoints = ch.hitPointsMax = 10;
    EXPECT_TRUE(h.game().CheckLevelUp());
    EXPECT_EQ(ch.hitPointsMax, 11);
    // The second half starts from the 11 hit points the first half left: no experience at level 2
    // drops a level, and one point goes, back to 10.
    ch.experience = 0;
    ch.level = 2;
    EXPECT_TRUE(h.game().CheckLevelDown());
    EXPECT_EQ(ch.hitPointsMax, 10);
  }
}

}  // namespace
