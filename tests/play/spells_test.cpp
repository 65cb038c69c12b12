// The casting dialogue and the rules of the spells, with seeded draws.
#include <gtest/gtest.h>

#include <vector>

#include "rules/prompt_state.h"
#include "rules/spell_book.h"
#include "play/test_view.h"
#include "spell_fixture.h"

namespace {

// SpellIndex turns level and number, both counted from 1, into a place in a table of six spells
// per level: (6, 2) gives 5 * 6 + 1 = 31, (1, 6) gives 5, and the last entry, 35, is (6, 6). A
// reordered table would break rules that use these places.
TEST(SpellBook, EntriesThatOtherRulesRelyOn) {
  EXPECT_STREQ(kSpells[SpellIndex(6, 2)].name, "RAISE DEAD");
  EXPECT_EQ(SpellIndex(6, 2), 31);
  EXPECT_STREQ(kSpells[SpellIndex(1, 6)].name, "PROT/EVIL");
  EXPECT_STREQ(kSpells[35].name, "PRISMATIC WALL");
}

TEST_F(SpellTest, HighestSpellLevelFollowsTheAdventurerLevel) {
  struct Case {
    int32_t level;
    int32_t digit;
    bool opens;
  };
  // The rows agree with level / 3 + 1 in whole numbers, capped at 6: level 2 opens 1, level 3
  // opens 2, level 14 stops at 5 and level 15 reaches 6. Level 30 still gets no seventh, and digit
  // 0 is refused like a level too high.
  const Case cases[] = {
      {2, 1, true}, {2, 2, false}, {3, 2, true}, {3, 3, false},
      {14, 6, false}, {15, 6, true}, {30, 7, false}, {15, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " digit " << c.digit);
    for (bool fighting : {false, true}) {
      SCOPED_TRACE(fighting ? "in a fight" : "exploring");
      view.ClearMessages();
      // The round before may have left a monster and an open number prompt. Both must go, or the
      // exploring round would run as a fight.
      Inside(game).monster.type = -1;
      Inside(game).prompt.state = PS_NONE;
      if (fighting) Meet(ORC, 1);
      ch.level = c.level;
      Choose(c.digit);
      if (c.opens) {
        EXPECT_EQ(game.PromptState(), PS_SPELL_NUMBER);
        EXPECT_EQ(Inside(game).prompt.spellLevel, c.digit);
        // The digit one blank after the prompt.
        EXPECT_EQ(view.MessageText(2), "SPELL LEVEL: " + std::to_string(c.digit));
        EXPECT_EQ(view.MessageText(3), "SPELL( = TO LIST):");
      } else {
        EXPECT_TRUE(Saw("YOU DON'T HAVE THAT LEVEL SPELLS!"));
        EXPECT_EQ(game.PromptState(), fighting ? PS_FIGHT_MENU : PS_NONE);
        EXPECT_EQ(view.MessageText(1), fighting ? "fIGHT, cAST, OR eVADE:" : "->");
      }
      // Opening a level costs nothing, and neither does a refusal; units are paid only when a
      // spell is cast.
      EXPECT_EQ(ch.spellUnits, 100);
    }
  }
}

// While exploring, a stray key leaves the level question open. In a fight the same key drops the
// cast and brings back the fight menu.
TEST_F(SpellTest, StrayKeyAtTheLevelPromptGivesUpOnlyInAFight) {
  game.CastSpell();
  Key('Q');
  EXPECT_EQ(game.PromptState(), PS_SPELL_LEVEL);
  Meet(ORC, 1);
  game.CastSpell();
  Key('Q');
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
}

TEST_F(SpellTest, SpellUnitsExactlyTheCostAreEnough) {
  struct Case {
    int32_t units;
    int32_t unitsAfter;
    bool cast;
  };
  // The paid case has to come first: the kept screens are not cleared between the rounds, so a
  // refusal shown earlier would still be found by Saw in the round that expects none.
  for (const Case& c : {Case{3, 0, true}, Case{2, 2, false}}) {
    SCOPED_TRACE(c.units);
    // The first case lights the adventurer, so the effect is put back to 0 for the second case to
    // show that nothing was cast.
    ch.effects[EFFECT_LIGHT] = 0;
    ch.spellUnits = c.units;
    Cast(3, 3);  // CONTINUAL LIGHT
    EXPECT_EQ(ch.spellUnits, c.unitsAfter);
    EXPECT_EQ(ch.effects[EFFECT_LIGHT] > 0, c.cast);
    EXPECT_EQ(Saw("YOU DON'T HAVE ENOUGH SPELL UNITS!"), !c.cast);
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

TEST_F(SpellTest, DigitSevenIsShownAndWaitsThenOneCasts) {
  Meet(ORC, 1);
  Choose(1);
  Key('7');
  EXPECT_EQ(view.MessageText(3), "SPELL( = TO LIST):7");
  EXPECT_EQ(game.PromptState(), PS_SPELL_NUMBER);
  EXPECT_EQ(ch.spellUnits, 100);
  // Seeded only now, right before the key that casts, so that the missile's damage is the next
  // draw. The damage is 4 + draw, here 4 + 3 = 7.
  NextDraw(8, 3);
  Key('1');  // MAGIC MISSILE in the same place
  EXPECT_TRUE(Saw("SPELL( = TO LIST):1\nMAGIC MISSILE"));
  EXPECT_EQ(ch.spellUnits, 99);
  EXPECT_EQ(Inside(game).monster.hitPoints, 1000 - 7);
}

TEST_F(SpellTest, ListShowsTheSixNamesAndAnyKeyAsksAgain) {
  for (uint32_t listKey : {187u, 107u}) {
    Choose(1);
    Key(listKey);
    EXPECT_EQ(game.PromptState(), PS_SPELL_LIST);
    // Drawn straight into the window: some glyph pixels on both columns.
    auto inked = [&](int left, int top) {
      // Scans a strip 200 pixels wide and 16 high from the given corner. One non-zero pixel is
      // enough, so this shows that something was drawn there, not which name it was.
      for (int y = top; y < top + 16; ++y)
        for (int x = left; x < left + 200; ++x)
          if (app.screen.GetPixel(x, y) != 0) return true;
      return false;
    };
    EXPECT_TRUE(inked(0, 320));
    EXPECT_TRUE(inked(320, 352));
    EXPECT_TRUE(inked(0, 368));
    Key('X');
    EXPECT_EQ(game.PromptState(), PS_SPELL_NUMBER);
    EXPECT_EQ(view.MessageText(1), "SPELL( = TO LIST):");
    Key(KEY_RETURN);
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

// With no monster on the cell the spell does nothing, but its one unit is still taken: 100 - 1 =
// 99.
TEST_F(SpellTest, CombatSpellAloneIsWastedButPaidFor) {
  Cast(1, 1);
  EXPECT_TRUE(Saw("YOU JUST WASTED A COMBAT SPELL!"));
  EXPECT_EQ(ch.spellUnits, 99);
  EXPECT_EQ(game.PromptState(), PS_NONE);
}

TEST_F(SpellTest, DamageSpellsScaleWithTheDangerLevel) {
  struct Case {
    const char* name;
    int32_t level, number, danger, spread, draw, damage;
  };
  // Spread and draw fix the damage roll as rand() % spread == draw. LIGHTNING BOLT gives danger *
  // (5 + draw): 3 * 5 = 15, 3 * 6 = 18, 3 * 10 = 30. The last three rows do not grow with danger
  // 9: MAGIC MISSILE is 4 + 7 = 11, the light wounds 3 + 0 = 3 and the serious ones 10 + 31 = 41.
  const Case cases[] = {
      {"LIGHTNING BOLT", 3, 1, 3, 6, 0, 15},
      {"LIGHTNING BOLT", 3, 1, 3, 6, 1, 18},
      {"LIGHTNING BOLT", 3, 1, 3, 6, 5, 30},
      {"FIREBALL", 4, 2, 1, 12, 0, 15},
      {"FIREBALL", 4, 2, 1, 12, 11, 26},
      {"MAGIC MISSILE", 1, 1, 9, 8, 7, 11},
      {"CAUSE LIGHT WNDS", 2, 3, 9, 12, 0, 3},
      {"CAUSE SERIOUS WND", 4, 3, 9, 32, 31, 41},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " draw " << c.draw);
    Meet(ORC, c.danger);
    // The seed is set after Meet and just before the cast, so the first draw the spell makes is
    // the one in the table.
    NextDraw(c.spread, c.draw);
    Cast(c.level, c.number);
    EXPECT_EQ(1000 - Inside(game).monster.hitPoints, c.damage);
    EXPECT_TRUE(Saw("IT SUFFERS " + std::to_string(c.damage) + " POINTS OF DAMAGE"));
  }
}

TEST_F(SpellTest, IceStormAlwaysDoesSixtyAndKillsWhatItExhausts) {
  // Exactly 60 hit points, to show that reaching 0 already counts as dead. No draw is seeded, as
  // the damage does not depend on one.
  Meet(ORC, 1, 60);
  Cast(5, 4);
  EXPECT_LE(Inside(game).monster.hitPoints, 0);
  EXPECT_TRUE(Saw("BRRRR!!!!"));
  EXPECT_TRUE(Saw("IT SUFFERS 60 POINTS OF DAMAGE\nIT DIED..."));
}

TEST_F(SpellTest, FingerOfDeathKillsOnlyLowLevelsAboveTheLimit) {
  struct Case {
    int32_t level, draw;
    bool kills;
  };
  // At level 1 the draw must be above 770 out of 1000; 770 itself fails. At level 2 even 999, the
  // highest draw there is, does not kill.
  for (const Case& c : {Case{1, 770, false}, Case{1, 771, true}, Case{2, 999, false}}) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " draw " << c.draw);
    Meet(ORC, c.level);
    NextDraw(1000, c.draw);
    Cast(4, 6);
    EXPECT_EQ(Inside(game).monster.hitPoints, c.kills ? 0 : 1000);
    EXPECT_EQ(Saw("THE ORC LAUGHS"), !c.kills);
    // Saw searches all kept screens, so the laugh of one case would otherwise be found in the
    // next, where the monster dies.
    app.screens.clear();
  }
}

TEST_F(SpellTest, TurnUndeadDrivesOffUndeadForHalfTheExperience) {
  struct Case {
    int32_t wisdom, level, draw;
    bool flees;
  };
  const Case cases[] = {
      {16, 5, 850, true},  // the limit lies just above 0.85
      {16, 5, 851, false},
      {3, 1, 160, true},   // float constants: 0.16 is below the limit (in doubles it would not be)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wisdom " << c.wisdom << " draw " << c.draw);
    ch.wisdom = c.wisdom;
    Meet(SKELETON, c.level);
    // Experience adds up over the cases, so each one compares against the value it started with.
    const int32_t experience = ch.experience;
    NextDraw(1000, c.draw);
    Cast(1, 5);
    EXPECT_EQ(Saw("IT RUNS IN FEAR!"), c.flees);
    EXPECT_EQ(Saw("THE SKELETON LISTENS WITH DEAF EARS"), !c.flees);
    // The victory counts at half the level.
    EXPECT_EQ(ch.experience - experience, c.flees ? (SKELETON + 1) * (c.level / 2) * 10 : 0);
    EXPECT_EQ(Inside(game).monster.hitPoints, c.flees ? 0 : 1000);
    app.screens.clear();
  }

  Meet(ORC, 1);
  Cast(1, 5);
  EXPECT_TRUE(Saw("THE ORC IS INSULTED AT BEING CALLED UNDEAD!"));
}

TEST_F(SpellTest, PlagueTakesHoldByWisdomAndKillsByConstitution) {
  // Draws: rand() % 1000 for the hold, then rand() % 2000 for whom it kills.
  struct Case {
    // Each row pins only the draw it tests and leaves the other a range. Pinning both would ask
    // for one pair in 1000 * 2000 = 2000000, as many as the seeds SeedWhere tries. At constitution
    // 16 the second draw kills the monster up to 1479 and backfires from 1480.
    int32_t wisdom, holdLow, holdHigh, whomLow, whomHigh;
    const char* outcome;
  };
  const Case cases[] = {
      {16, 799, 799, 0, 1479, "IT DIED..."},
      {16, 0, 799, 1479, 1479, "IT DIED..."},
      {16, 800, 800, 0, 1999, "IT IS IMMUNE!"},  // 0.05 is a double here: 0.8 is not above 0.8
      {3, 150, 150, 0, 1479, "IT DIED..."},      // but 0.05 x 3 lies just above 0.15
      {16, 0, 799, 1480, 1480, "THE SPELL BACKFIRES!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outcome << " wisdom " << c.wisdom << " hold " << c.holdLow);
    ch.wisdom = c.wisdom;
    ch.constitution = 16;
    ch.hitPoints = 100;
    Meet(ORC, 1);
    // Both draws are taken in the order the spell takes them, because the second value depends on
    // the first having been drawn.
    SeedWhere([&](CRandom& r) {
      const int hold = r.Mod(1000);
      const int whom = r.Mod(2000);
      return hold >= c.holdLow && hold <= c.holdHigh && whom >= c.whomLow && whom <= c.whomHigh;
    });
    Cast(5, 6);
    EXPECT_TRUE(Saw("BLACK DEATH FOR THE ORC"));
    EXPECT_TRUE(Saw(c.outcome));
    // Three cases end in the same words, so a screen kept from an earlier one would satisfy the
    // check of a later one.
    app.screens.clear();
  }
  // The last case: no raise dead, play has ended.
  EXPECT_EQ(ch.hitPoints, 0);
  EXPECT_EQ(app.deaths, 1);
  ASSERT_EQ(app.ends.size(), 1u);
  EXPECT_EQ(app.ends[0].cause, DeathCause::Spell);

  // The backfire left the adventurer at 0, so the hit points are restored before casting again.
  ch.hitPoints = 100;
  Meet(SKELETON, 1);
  Cast(5, 6);
  EXPECT_TRUE(Saw("UNDEAD ARE ALREADY DEAD!"));
}

TEST_F(SpellTest, PlagueBackfireSavedByRaiseDeadGoesOnWithTheFight) {
  ch.wisdom = 16;
  ch.constitution = 16;
  ch.effects[EFFECT_RAISE_DEAD] = 5;
  Meet(ORC, 1);
  // Takes hold, backfires, and the raising works (constitution 15: < 900).
  SeedWhere([](CRandom& r) { return r.Mod(1000) < 800 && r.Mod(2000) >= 1480 && r.Mod(1000) < 900; });
  Cast(5, 6);
  EXPECT_TRUE(Saw("THE SPELL BACKFIRES!!"));
  EXPECT_EQ(app.deaths, 0);
  // The raising restores all hit points, counts no death and leaves the same monster waiting at
  // the fight menu.
  EXPECT_EQ(ch.hitPoints, ch.hitPointsMax);
  EXPECT_EQ(Inside(game).monster.type, ORC);
  EXPECT_EQ(Inside(view).shown.adventurer, 1);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  EXPECT_EQ(view.MessageText(1), "fIGHT, cAST, OR eVADE:");
}

TEST_F(SpellTest, HoldSpellsHoldBelowTheirLimits) {
  struct Case {
    const char* name;
    int32_t level, number, spread, draw, state;
  };
  // Intelligence and charisma 16 against a level 1 ORC.
  const Case cases[] = {
      {"SLEEP", 1, 2, 20, 15, PS_MONSTER_SLEEPING},
      {"SLEEP", 1, 2, 20, 16, PS_FIGHT_MENU},
      {"WEB", 2, 1, 1000, 866, PS_MONSTER_WEBBED},
      {"WEB", 2, 1, 1000, 867, PS_FIGHT_MENU},
      {"CHARM", 2, 5, 1000, 866, PS_MONSTER_CHARMED},
      {"CHARM", 2, 5, 1000, 867, PS_FIGHT_MENU},
      {"HOLD MONSTER", 3, 5, 20, 14, PS_MONSTER_HELD},
      {"HOLD MONSTER", 3, 5, 20, 15, PS_FIGHT_MENU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << " draw " << c.draw);
    // Meet also closes the hold question a successful case left open, as it sets the prompt back
    // to the fight menu.
    Meet(ORC, 1);
    NextDraw(c.spread, c.draw);
    Cast(c.level, c.number);
    EXPECT_EQ(game.PromptState(), c.state);
    if (c.state != PS_FIGHT_MENU) {
      EXPECT_EQ(view.MessageText(2), "PRESS <RET> TO KILL");
    }
    // Whether it holds or fails, the spell itself never wounds the monster.
    EXPECT_EQ(Inside(game).monster.hitPoints, 1000);
  }
  // The undead neither sleep nor fall for charms.
  Meet(SKELETON, 1);
  Cast(1, 2);
  EXPECT_TRUE(Saw("UNDEAD DON'T SLEEP!"));
  Meet(SKELETON, 1);
  Cast(2, 5);
  EXPECT_TRUE(Saw("THE UNDEAD IGNORE YOUR WILES!"));
}

TEST_F(SpellTest, EffectSpellLengthensOrRestartsFromZero) {
  struct Case {
    int32_t before, draw, after;
  };
  // The spell adds 4 + draw, so 4 to 14 turns: 5 + 4 + 0 = 9 and 5 + 4 + 10 = 19. A counter below
  // zero is treated as 0 first, so -3 becomes 4 and not 1.
  for (const Case& c : {Case{5, 0, 9}, Case{5, 10, 19}, Case{0, 3, 7}, Case{-3, 0, 4}}) {
    SCOPED_TRACE(c.before);
    ch.effects[EFFECT_LIGHT] = c.before;
    NextDraw(11, c.draw);
    Cast(1, 4);  // LIGHT
    EXPECT_EQ(ch.effects[EFFECT_LIGHT], c.after);
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

TEST_F(SpellTest, EffectSpellInAFightLetsTheMonsterAnswer) {
  Meet(ORC, 1);
  Cast(6, 2);  // RAISE DEAD
  // The draw is not seeded, so only the least the spell can add, 4, is checked.
  EXPECT_GE(ch.effects[EFFECT_RAISE_DEAD], 4);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
}

TEST_F(SpellTest, HealingIsCappedAtTheMaximum) {
  struct Case {
    const char* name;
    int32_t level, number, spread, draw, before, after;
  };
  ch.hitPointsMax = 100;
  // The cures give draw + 1: 90 + 8 = 98, 50 + 24 = 74, while 95 + 8 = 103 is cut to 100.
  // RESTORATION has spread 1 because anything % 1 is 0, so any seed will do; it fills up to the
  // maximum from 1.
  const Case cases[] = {
      {"CURE LIGHT WOUNDS", 1, 3, 8, 7, 90, 98},
      {"CURE LIGHT WOUNDS", 1, 3, 8, 7, 95, 100},
      {"CURE SERIOUS WND", 3, 2, 24, 23, 50, 74},
      {"RESTORATION", 6, 5, 1, 0, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ch.hitPoints = c.before;
    NextDraw(c.spread, c.draw);
    Cast(c.level, c.number);
    EXPECT_EQ(ch.hitPoints, c.after);
    EXPECT_TRUE(Saw("YOU FEEL BETTER"));
  }
}

TEST_F(SpellTest, WallOfFireBanishesWithoutTheArrowPrismaticWallWithIt) {
  Meet(ORC, 1);
  // A draw of 5 out of 10 drives the monster off; the next test shows that 4 lets it walk through.
  NextDraw(10, 5);
  Cast(5, 5);
  EXPECT_EQ(Inside(game).monster.type, -1);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(view.MessageText(3), "THE ORC IS GONE");
  for (int line = 1; line <= 5; ++line) EXPECT_NE(view.MessageText(line), "->");
  // Driving a monster off is no victory and earns no experience.
  EXPECT_EQ(ch.experience, 0);
  // The panel no longer names the monster.
  for (int y = 304; y < 320; ++y)
    for (int x = 368; x < 640; ++x) ASSERT_EQ(app.screen.GetPixel(x, y), 0u) << x << "," << y;

  view.ClearMessages();
  Meet(ORC, 1);
  Cast(6, 6);
  EXPECT_TRUE(Saw("THE ORC IS GONE"));
  EXPECT_EQ(Inside(game).monster.type, -1);
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(view.MessageText(1), "->");
  EXPECT_EQ(ch.experience, 0);
}

TEST_F(SpellTest, WallOfFireWalkedThroughBurns) {
  Meet(ORC, 1);
  // The first draw lets the monster through, the second sets the burn: 7 + 11 = 18.
  SeedWhere([](CRandom& r) { return r.Mod(10) == 4 && r.Mod(12) == 11; });
  Cast(5, 5);
  EXPECT_TRUE(Saw("THE ORC WALKS THROUGH!!"));
  EXPECT_EQ(Inside(game).monster.hitPoints, 1000 - 18);
  EXPECT_EQ(Inside(game).monster.type, ORC);
}

TEST_F(SpellTest, WordOfRecallKeepsTheFollowersAndRefusesMelee) {
  PlaceAt(40, 60, 7);
  // A follower in a middle slot with its own level and wounds shows that recall neither empties
  // nor shifts the slots, unlike TELEPORT and PASS WALL.
  Inside(game).chase[3].type = ORC;
  Inside(game).chase[3].level = 4;
  Inside(game).chase[3].hitPoints = 9;
  Cast(6, 4);
  EXPECT_EQ(ch.posX, 25);
  EXPECT_EQ(ch.posY, 13);
  EXPECT_EQ(ch.posZ, 1);
  EXPECT_EQ(Inside(game).chase[3].type, ORC);
  EXPECT_EQ(Inside(game).chase[3].level, 4);
  EXPECT_EQ(Inside(game).chase[3].hitPoints, 9);
  EXPECT_EQ(app.soundBackend.PlayCount("MEDIA/SOUNDS/BOLT/sound.mp3"), 1);
  EXPECT_EQ(game.PromptState(), PS_NONE);

  PlaceAt(40, 60, 7);
  Meet(ORC, 1);
  Cast(6, 4);
  EXPECT_TRUE(Saw("NOT IN MELEE!"));
  EXPECT_EQ(ch.posX, 40);
  EXPECT_EQ(ch.posZ, 7);
  // Two casts of 6 units each: the one refused in melee is paid for as well.
  EXPECT_EQ(ch.spellUnits, 100 - 12);
}

}  // namespace

namespace {

// Random casting against random monsters: whatever the keys, the dialogue
// and the follow-up prompts leave the game in a consistent state.
TEST_F(SpellTest, RandomCastingStaysConsistent) {
  // RET stands three times among the 27 keys so that it comes up more often than any other.
  std::vector<uint32_t> keys = {KEY_RETURN, KEY_RETURN, KEY_RETURN,   KEY_LEFT,     KEY_UP,        KEY_RIGHT,
                                KEY_DOWN,   KEY_ADD,    KEY_SUBTRACT, KEY_OEM_PLUS, KEY_OEM_MINUS, 'A',
                                'C',        'D',        'S',          'W',          'X'};
  for (uint32_t k = '0'; k <= '9'; ++k) keys.push_back(k);
  // The test picks keys and set-ups from its own generator and leaves the game's draws alone. Both
  // have fixed seeds, so a failing run can be repeated.
  CRandom chooser;
  chooser.Seed(4242);
  app.random.Seed(77);
  int casts = 0;
  int32_t heldHitPoints = 0;
  for (int step = 0; step < 10000; ++step) {
    const int32_t state = game.PromptState();
    const bool spellState = state >= PS_SPELL_LEVEL && state <= PS_TELEPORT_UP;
    // Once the dialogue is over, this step only sets up a new cell and opens the next cast; the
    // checks below run on steps that press a key.
    if (!spellState) {
      // Back on the cell after a death, a victory or a find: a new start.
      if (app.flowPhase != PHASE_PLAY || ch.hitPoints <= 0) {
        app.flowPhase = PHASE_PLAY;
        ch.hitPoints = ch.hitPointsMax;
      }
      Inside(game).monster.type = -1;
      Inside(game).prompt.state = PS_NONE;
      // WORD OF RECALL costs 6, so a new dialogue starts with at least enough for that.
      if (ch.spellUnits < 6) ch.spellUnits = 100;
      // Half the dialogues start in a fight, with types 0 to 19, levels 1 to 25 and 1 to 200 hit
      // points; the others have no monster on the cell.
      if (chooser.Mod(2) == 0) Meet(chooser.Mod(20), chooser.Mod(25) + 1, chooser.Mod(200) + 1);
      // Levels 1 to 20, so that refused spell levels turn up as well as open ones.
      ch.level = chooser.Mod(20) + 1;
      PlaceAt(chooser.Mod(200) + 1, chooser.Mod(200) + 1, chooser.Mod(50) + 1);
      game.CastSpell();
      continue;
    }
    const int32_t units = ch.spellUnits;
    Key(keys[chooser.Mod(static_cast<int>(keys.size()))]);
    if (ch.spellUnits < units) ++casts;

    const int32_t now = game.PromptState();
    ASSERT_GE(ch.spellUnits, 0);
    ASSERT_GE(Inside(game).monster.type, -1);
    ASSERT_LT(Inside(game).monster.type, 20);
    ASSERT_TRUE(now == PS_NONE || (now >= PS_PIT && now <= PS_SAVE_CONFIRM)) << now;
    const bool holding = now >= PS_MONSTER_SLEEPING && now <= PS_MONSTER_HELD;
    if (holding || now == PS_FIGHT_MENU) {
      ASSERT_GE(Inside(game).monster.type, 0) << "a question about a monster that is gone";
      ASSERT_GT(Inside(game).monster.hitPoints, 0);
    }
    // A held monster stays as it was while the question is open.
    if (holding && state == now) {
      ASSERT_EQ(Inside(game).monster.hitPoints, heldHitPoints);
    }
    if (holding) heldHitPoints = Inside(game).monster.hitPoints;
    // The moving spells' questions are never asked in a fight.
    if (now == PS_SPELL_DIRECTION || (now >= PS_TELEPORT_NORTH && now <= PS_TELEPORT_UP)) {
      ASSERT_EQ(Inside(game).monster.type, -1);
    }
  }
  // Without this the test could pass with the keys hardly ever completing a spell.
  EXPECT_GT(casts, 300);
}

}  // namespace
