// Meeting monsters: initiative, the openings before a fight, the blows on
// both sides with drain, paralysis and fire, victory, evading and the
// throne's stat change. Each case seeds the generator so that the draws that
// matter fall on the edge being shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "play/explore_fixture.h"
#include "play/test_view.h"
#include "rules/tables.h"

namespace {

constexpr int32_t GNOLL = 0, HOBBIT = 3, ORC = 5, ELF = 8, GHOUL = 9, TROLL = 11, WRAITH = 12,
                  DEMON = 18, DRAGON = 19;

}  // namespace

class EncounterTest : public ExploreTest {
 protected:
  void SetUp() override {
    // Every sound gets a handle, so that its plays are recorded.
    app.soundBackend.AcceptMissingFiles(true);
    ExploreTest::SetUp();
    ch.hitPoints = ch.hitPointsMax = 1000;
    ch.ClearItems();
    ch.ClearEffects();
  }

  // A monster on the cell, as a meeting leaves it.
  void Meet(int32_t type, int32_t level, int32_t hitPoints) {
    Inside(game).monster.type = type;
    Inside(game).monster.level = level;
    Inside(game).monster.hitPoints = hitPoints;
    Inside(game).prompt.state = PS_FIGHT_MENU;
    view.ClearMessages();
    view.PrintLine("fIGHT, cAST, OR eVADE:");
  }

  // Puts the adventurer on a cell of level z with both an open and a
  // walled side.
  void PlaceOnMixedCell(int32_t z) {
    for (int32_t y = 2; y < 200; ++y) {
      for (int32_t x = 2; x < 200; ++x) {
        PlaceAt(x, y, z);
        bool open = false, walled = false;
        for (int32_t d = DIR_NORTH; d <= DIR_EAST; ++d) (view.CanMove(d) ? open : walled) = true;
        if (open && walled) return;
      }
    }
    FAIL() << "no cell with a wall and a way";
  }

  // How many flips showed `line` as the whole first line with nothing under it.
  int ScreensStartingWith(const std::string& line) const {
    return int(std::count_if(app.shown.begin(), app.shown.end(),
                             [&](const std::string& s) { return s == line + "\n\n\n\n"; }));
  }
};

// Who acts first: the fight menu at once while rand() % 1000 < 500 + 20 x
// constitution, else the monster's blow comes before the question.
TEST_F(EncounterTest, InitiativeFollowsConstitution) {
  struct Case {
    int32_t constitution;
    int draw;
    bool monsterFirst;
  };
  for (const Case c : {Case{16, 819, false}, Case{16, 820, true}, Case{24, 979, false}, Case{24, 980, true},
                       Case{25, 999, false}}) {
    SCOPED_TRACE(c.constitution * 10000 + c.draw);
    ch.hitPoints = 1000;
    ch.constitution = c.constitution;
    // A level 12 orc always hits; kept wounds mean no hit-point draw.
    SeedWhere([&](CRandom& r) { return (r.Mod(100), r.Mod(1000) == c.draw); });
    EXPECT_TRUE(game.StartEncounter(ch.posX, ch.posY, ch.posZ, ORC, 12, 30, true));
    EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
    EXPECT_EQ(view.MessageText(1), "fIGHT, cAST, OR eVADE:");
    EXPECT_EQ(ch.hitPoints < 1000, c.monsterFirst);
    EXPECT_EQ(Inside(game).monster.type, ORC);
    EXPECT_EQ(ch.dangerLevel, 12);
    Inside(game).prompt.state = PS_NONE;
  }
}

// A new meeting rolls its hit points, shows the monster and names it.
TEST_F(EncounterTest, MeetingRollsHitPointsAndShowsTheMonster) {
  int f = 0;
  SeedWhere([&](CRandom& r) {
    f = r.Rand() % 1000;
    return r.Mod(100) <= 95 && r.Mod(1000) < 800;
  });
  ASSERT_TRUE(game.StartEncounter(ch.posX, ch.posY, ch.posZ, ORC, 3, 0, false));
  // sqrt(f) x (level + 1) x (type + 1) + 1.5, truncated.
  EXPECT_EQ(Inside(game).monster.hitPoints, int32_t(std::sqrt(f / 1000.0) * 4.0 * 6.0 + 1.5));
  EXPECT_TRUE(app.Showed("YOU HAVE ENCOUNTERED A LVL 3 ORC"));
  EXPECT_EQ(Inside(view).shown.sprite, Inside(view).sprites[SPRITE_MONSTER + ORC].get());
  EXPECT_EQ(Inside(view).shown.sprite->offsetX, -6);
  EXPECT_EQ(Inside(view).shown.sprite->offsetY, 10);
  Inside(game).prompt.state = PS_NONE;

  SeedWhere([&](CRandom& r) { return r.Mod(100) <= 95 && r.Mod(30) >= 16 && r.Mod(1000) < 800; });
  ASSERT_TRUE(game.StartEncounter(ch.posX, ch.posY, ch.posZ, DRAGON, 1, 50, false));
  EXPECT_EQ(Inside(view).shown.sprite->offsetX, -63);
  EXPECT_EQ(Inside(view).shown.sprite->offsetY, -29);
}

// What a monster may do before any fight: the elf heals, the hobbit robs,
// the dragon gives, and one meeting in 25 opens with one of the three.
TEST_F(EncounterTest, OpeningsBeforeTheFight) {
  struct Case {
    const char* name;
    int32_t type;
    int first;   // the 4 % opening draw (0..95: none)
    int second;  // the next draw: the opening's split or the monster's own
    int modulus;
    bool noSpecialMoves;
    const char* shown;  // nullptr: the fight menu opens
  };
  const Case cases[] = {
      {"elf heals", ELF, 0, 639, 1000, false, "HE HEALS YOU TO FULL STRENGTH"},
      {"elf fights", ELF, 0, 640, 1000, false, nullptr},
      {"hobbit fights", HOBBIT, 0, 639, 1000, false, nullptr},
      {"hobbit robs", HOBBIT, 0, 640, 1000, false, "HE STEALS YOUR SWORD +2"},
      {"dragon gives", DRAGON, 0, 15, 30, false, "THE DRAGON LIKES YOU!"},
      {"dragon fights", DRAGON, 0, 16, 30, false, nullptr},
      {"opening heals", ORC, 96, 661, 1000, false, "THE ORC LIKES YOUR BODY"},
      {"opening steals high", ORC, 99, 660, 1000, false, "THE ORC MAKES A QUICK MOVE"},
      {"opening steals low", ORC, 97, 331, 1000, false, "HE STEALS YOUR SWORD +2"},
      {"opening gives", ORC, 96, 330, 1000, false, "THE ORC LIKES YOU!"},
      {"no opening at 95", ORC, 95, 661, 1000, false, nullptr},
      {"a chaser has no tricks", ELF, 99, 0, 1000, true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.shown.clear();
    ch.ClearItems();
    ch.items[ITEM_SWORD] = 2;
    ch.hitPoints = 500;
    // A fight's third draw is the initiative: the monster waits.
    SeedWhere([&](CRandom& r) {
      return r.Mod(100) == c.first && r.Mod(c.modulus) == c.second && r.Mod(1000) < 800;
    });
    const bool fight = game.StartEncounter(ch.posX, ch.posY, ch.posZ, c.type, 5, 40, c.noSpecialMoves);
    if (c.shown == nullptr) {
      EXPECT_TRUE(fight);
      EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
      EXPECT_EQ(Inside(game).monster.type, c.type);
      EXPECT_EQ(ch.items[ITEM_SWORD], 2);
      EXPECT_EQ(ch.hitPoints, 500);
    } else {
      EXPECT_FALSE(fight);
      EXPECT_TRUE(app.Showed(c.shown));
      EXPECT_EQ(game.PromptState(), PS_NONE);
      EXPECT_EQ(Inside(game).monster.type, -1);
      EXPECT_EQ(Inside(view).shown.sprite, nullptr);
      EXPECT_EQ(view.MessageText(1), "->");
    }
    Inside(game).prompt.state = PS_NONE;
  }
}

// A dragon that would give only what the adventurer already has gives
// nothing: no word of it, and the fight starts.
TEST_F(EncounterTest, DragonWithNothingBetterToGiveFights) {
  for (int32_t i = 0; i <= ITEM_RING_PROTECTION; ++i) ch.items[i] = 3;
  SeedWhere([](CRandom& r) { return r.Mod(100) <= 95 && r.Mod(30) < 16 && (r.Mod(7), r.Mod(1000) < 800); });
  EXPECT_TRUE(game.StartEncounter(ch.posX, ch.posY, ch.posZ, DRAGON, 3, 40, false));
  EXPECT_FALSE(app.Showed("LIKES YOU"));
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  for (int32_t i = 0; i <= ITEM_RING_PROTECTION; ++i) EXPECT_EQ(ch.items[i], 3);
}

TEST_F(EncounterTest, TheftTakesABonusItemWholeAndOnePotion) {
  struct Case {
    int32_t slot;
    int32_t before;
    int32_t after;
    const char* shown;
  };
  for (const Case c : {Case{ITEM_RING_PROTECTION, 3, 0, "HE STEALS YOUR RING OF PROTECTION +3"},
                       Case{ITEM_POTION_HEALING, 2, 1, "HE STEALS A POTION OF HEALING"},
                       Case{ITEM_SCROLL_RESCUE, 0, 0, "YOU HAVE NOTHING HE WANTS TO STEAL!"}}) {
    SCOPED_TRACE(c.shown);
    app.shown.clear();
    ch.ClearItems();
    ch.items[c.slot] = c.before;
    Meet(HOBBIT, 2, 5);
    game.MonsterSteals(ch.posX, ch.posY, ch.posZ);
    EXPECT_EQ(ch.items[c.slot], c.after);
    EXPECT_TRUE(app.Showed(c.shown));
    EXPECT_EQ(Inside(game).monster.type, -1);
    EXPECT_EQ(game.PromptState(), PS_NONE);
  }
}

// Sword 0, level 1, strength 3: a hit needs rand() % 20 >= 8 and does
// rand() % 8 + 1; the strength effect adds 4 to hit and 5 to the damage.
TEST_F(EncounterTest, AdventurersBlow) {
  struct Case {
    bool strong;
    int hitDraw;
    int blowDraw;
    int32_t damage;  // 0: a miss
  };
  ch.level = 1;
  ch.strength = 3;
  for (const Case c : {Case{false, 7, 0, 0}, Case{false, 8, 0, 1}, Case{false, 19, 7, 8}, Case{true, 3, 0, 0},
                       Case{true, 4, 0, 6}}) {
    SCOPED_TRACE(c.hitDraw * 10 + c.blowDraw);
    ch.effects[EFFECT_STRENGTH] = c.strong ? 5 : 0;
    Meet(ORC, 1, 20);
    SeedWhere([&](CRandom& r) { return r.Mod(20) == c.hitDraw && r.Mod(8) == c.blowDraw; });
    game.PlayerAttacks();
    if (c.damage == 0) {
      EXPECT_EQ(view.MessageText(Inside(view).messages.line), "YOU MISSED...");
      EXPECT_EQ(Inside(game).monster.hitPoints, 20);
    } else {
      EXPECT_EQ(view.MessageText(Inside(view).messages.line),
                "YOU DO " + std::to_string(c.damage) + " POINTS OF DAMAGE");
      EXPECT_EQ(Inside(game).monster.hitPoints, 20 - c.damage);
    }
  }
}

// The monster's hit: a drain takes half the experience unless PROT holds it
// off; a paralysis (which PROT does not stop) gives the monster another go.
TEST_F(EncounterTest, DrainAndParalysis) {
  struct Case {
    const char* name;
    int32_t type;
    bool prot;
    int drainDraw;
    bool paralyseDraw;  // the paralysis draw is 0..500 (else 501..999)
    bool drains;
    bool paralyses;
  };
  const Case cases[] = {
      {"wraith at 100", WRAITH, false, 100, true, true, false},
      {"wraith at 101", WRAITH, false, 101, false, false, false},
      {"gnoll at 0", GNOLL, false, 0, false, true, false},
      {"gnoll at 1", GNOLL, false, 1, false, false, false},
      {"gnoll under PROT", GNOLL, true, 0, false, false, false},
      {"ghoul under PROT", GHOUL, true, 0, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app.shown.clear();
    ch.level = 3;
    ch.experience = 5000;
    ch.hitPoints = 1000;
    ch.effects[EFFECT_PROTECTION] = c.prot ? 5 : 0;
    // Level 12 always hits; the next paralysis draw ends any chain.
    Meet(c.type, 12, 50);
    SeedWhere([&](CRandom& r) {
      r.Mod(20), r.Mod(8), r.Fraction();
      if (r.Mod(1000) != c.drainDraw) return false;
      if ((r.Mod(1000) <= 500) != c.paralyseDraw) return false;
      r.Mod(20), r.Mod(8), r.Fraction(), r.Mod(1000);
      return r.Mod(1000) > 500;
    });
    game.MonsterAttacks();
    EXPECT_TRUE(app.Showed("IT DOES ") || Shows("IT DOES "));
    EXPECT_EQ(app.Showed("IT DRAINS A LEVEL!!!!"), c.drains);
    EXPECT_EQ(ch.experience, c.drains ? 2500 : 5000);
    EXPECT_EQ(ch.level, c.drains ? 2 : 3);
    EXPECT_EQ(ScreensStartingWith("YOU'RE PARALYZED!!!!"), c.paralyses ? 1 : 0);
  }
}

TEST_F(EncounterTest, GhoulParalysisChains) {
  // Three hits in a row each paralyse; the fourth does not.
  SeedWhere([](CRandom& r) {
    for (int hit = 0; hit < 4; ++hit) {
      r.Mod(20), r.Mod(8), r.Fraction();
      if (r.Mod(1000) == 0) return false;  // no drain
      if ((r.Mod(1000) <= 500) != (hit < 3)) return false;
    }
    return true;
  });
  Meet(GHOUL, 12, 50);
  game.MonsterAttacks();
  EXPECT_EQ(ScreensStartingWith("YOU'RE PARALYZED!!!!"), 3);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  EXPECT_LT(ch.hitPoints, 1000);
}

// Armour, shield and the ring: a hit the ring absorbs reports 0 points.
TEST_F(EncounterTest, MonsterHitDamageAndMisses) {
  // Level 4, a = 3, f = 0.5: (2 x 4 x 0.5 + 3 + 1) x 1 + 0.5 -> 8.
  // To hit 6..10 + 4: a hit without armour, a miss with 5.
  SeedWhere([](CRandom& r) {
    const int t = r.Mod(20);
    return t >= 6 && t <= 10 && r.Mod(8) == 3 && r.Mod(1000) == 500 && r.Mod(1000) > 0 && r.Mod(1000) > 0;
  });
  const uint32_t seed = app.random.State();
  struct Case {
    int32_t armor, ring;
    const char* shown;
    int32_t lost;
  };
  for (const Case c : {Case{0, 0, "IT DOES 8 POINTS DAMAGE", 8}, Case{0, 3, "IT DOES 5 POINTS DAMAGE", 5},
                       Case{0, 20, "IT DOES 0 POINTS DAMAGE", 0}, Case{5, 0, "IT MISSED...", 0}}) {
    SCOPED_TRACE(c.shown);
    app.random.Seed(seed);
    ch.hitPoints = 1000;
    ch.items[ITEM_ARMOR] = c.armor;
    ch.items[ITEM_RING_PROTECTION] = c.ring;
    Meet(ORC, 4, 50);
    game.MonsterAttacks();
    EXPECT_EQ(view.MessageText(Inside(view).messages.line), c.shown);
    EXPECT_EQ(ch.hitPoints, 1000 - c.lost);
  }
}

// The dragon's breath: rand() % (20 x level), halved plus one by a dodge,
// less the ring, never below 0; twelve flame frames with the fire sound.
TEST_F(EncounterTest, DragonFire) {
  struct Case {
    int32_t constitution;
    int32_t ring;
    int dodgeDraw;
    bool dodges;
  };
  for (const Case c : {Case{16, 0, 9, true}, Case{16, 2, 9, true}, Case{16, 99, 0, true}, Case{1, 0, 5, false},
                       Case{1, 3, 4, true}}) {
    SCOPED_TRACE(c.ring * 100 + c.constitution);
    app.shown.clear();
    ch.hitPoints = 1000;
    ch.constitution = c.constitution;
    ch.items[ITEM_RING_PROTECTION] = c.ring;
    Meet(DRAGON, 5, 50);
    int d = 0;
    SeedWhere([&](CRandom& r) {
      if (r.Mod(10) > 3) return false;
      for (int frame = 0; frame < 12; ++frame) r.Mod(200);
      d = r.Mod(100);
      return r.Mod(10) == c.dodgeDraw;
    });
    const int flipsBefore = app.flips;
    const uint64_t pausedBefore = app.pausedMs;
    const int playsBefore = app.soundBackend.PlayCount("MEDIA/SOUNDS/FIRE/sound.wav");
    game.MonsterAttacks();
    const int32_t burn = std::max(0, (c.dodges ? d / 2 + 1 : d) - c.ring);
    EXPECT_TRUE(app.Showed("THE DRAGON BREATHES FIRE!!!"));
    EXPECT_EQ(app.Showed("YOU PARTIALLY DODGE IT"), c.dodges);
    EXPECT_TRUE(app.Showed("YOU BURN FOR " + std::to_string(burn) + " POINTS DAMAGE"));
    EXPECT_EQ(ch.hitPoints, 1000 - burn);
    EXPECT_EQ(app.soundBackend.PlayCount("MEDIA/SOUNDS/FIRE/sound.wav"), playsBefore + 1);
    EXPECT_GE(app.flips - flipsBefore, 13);
    EXPECT_GE(app.pausedMs - pausedBefore, 12u * 200u);
    EXPECT_EQ(Inside(view).shown.adventurer, 1);
  }
}

TEST_F(EncounterTest, DemonChoosesItsWeapon) {
  for (const auto& [draw, shown] : {std::pair{7, "IT USES ITS SWORD!!"}, std::pair{6, "IT USES ITS WHIP!!"}}) {
    app.shown.clear();
    Meet(DEMON, 1, 50);
    const int want = draw;  // clang 14 (the WebAssembly toolchain) captures no structured binding
    SeedWhere([&](CRandom& r) { return r.Mod(10) == want; });
    game.MonsterAttacks();
    EXPECT_TRUE(app.Showed(shown));
    EXPECT_EQ(Inside(game).monster.damageFactor, draw == 7 ? 4 : 2);
    EXPECT_EQ(Inside(game).monster.attackBonus, draw == 7 ? 3 : 2);
  }
}

// A blow that kills ends the play at once, with the death screen.
TEST_F(EncounterTest, DeathFromAMonsterEndsPlay) {
  ch.hitPoints = 1;
  Meet(ORC, 12, 50);  // always hits, for at least 1
  game.FinishTurn();
  EXPECT_EQ(app.deaths, 1);
  EXPECT_EQ(app.flowPhase, PHASE_MENU);
  EXPECT_EQ(Inside(game).monster.type, -1);
  // Named as it was before the death screen forgot it.
  ASSERT_EQ(app.ends.size(), 1u);
  EXPECT_EQ(app.ends[0].cause, DeathCause::Monster);
  EXPECT_EQ(app.ends[0].monsterType, ORC);
  EXPECT_EQ(app.ends[0].monsterLevel, 12);
  EXPECT_EQ(game.PromptState(), PS_NONE);
}

TEST_F(EncounterTest, VictoryGivesExperience) {
  ch.experience = 0;
  Meet(TROLL, 4, 0);
  EXPECT_TRUE(game.MonsterDefeated());
  EXPECT_EQ(ch.experience, 480);
  EXPECT_TRUE(app.Showed("YOU GAIN 480 EXPERIENCE POINTS"));
  EXPECT_EQ(Inside(game).monster.type, -1);
  EXPECT_NE(game.PromptState(), PS_FIGHT_MENU);

  // A living monster is no victory.
  Meet(TROLL, 4, 1);
  EXPECT_FALSE(game.MonsterDefeated());
  EXPECT_EQ(ch.experience, 480);
  EXPECT_EQ(Inside(game).monster.type, TROLL);
}

TEST_F(EncounterTest, VictoryCanRaiseTheLevel) {
  ch.experience = 1900;
  Meet(TROLL, 4, -3);
  EXPECT_TRUE(game.MonsterDefeated());
  EXPECT_EQ(ch.level, 2);
  EXPECT_EQ(ch.experience, 2380);
}

TEST_F(EncounterTest, FightMenuAnswers) {
  // A key the menu does not know annoys the monster; the menu stays.
  Meet(ORC, 2, 50);
  ch.ClearCommandFlags();
  Press('Q');
  EXPECT_TRUE(app.Showed("THE ORC IS NOT AMUSED"));
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  EXPECT_EQ(view.MessageText(1), "fIGHT, cAST, OR eVADE:");

  // A fight that kills: the monster does not answer, the victory follows.
  Meet(ORC, 2, 1);
  app.shown.clear();
  SeedWhere([](CRandom& r) { return r.Mod(20) >= 10; });
  Press('F');
  EXPECT_TRUE(app.Showed("IT DIED..."));
  EXPECT_TRUE(app.Showed("YOU GAIN 120 EXPERIENCE POINTS"));
  EXPECT_FALSE(app.Showed("IT DOES"));
  EXPECT_EQ(Inside(game).monster.type, -1);

  // With no monster recorded, W and stray keys do nothing.
  Inside(game).monster.type = -1;
  Inside(game).prompt.state = PS_FIGHT_MENU;
  app.shown.clear();
  const uint32_t state = app.random.State();
  game.HandleFightMenu('W');
  game.HandleFightMenu('Z');
  EXPECT_TRUE(app.shown.empty());
  EXPECT_EQ(app.random.State(), state);
}

TEST_F(EncounterTest, WaitLetsTheMonsterStrike) {
  Meet(ORC, 12, 50);
  game.HandleFightMenu('w');
  EXPECT_TRUE(app.Showed("fIGHT, cAST, OR eVADE: WAIT"));
  EXPECT_LT(ch.hitPoints, 1000);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
  EXPECT_EQ(view.MessageText(1), "fIGHT, cAST, OR eVADE:");
}

// Evading: a dexterity roll, then a step in a random direction that a wall
// may block. Success leaves the monster to follow; failure costs a blow.
TEST_F(EncounterTest, Evading) {
  ch.dexterity = 10;
  struct Case {
    int roll;
    bool astral;
    bool escapes;
  };
  for (const Case c : {Case{9, false, true}, Case{10, false, false}, Case{9, true, true}}) {
    SCOPED_TRACE(c.roll);
    app.shown.clear();
    PlaceOnMixedCell(2);
    const int32_t x = ch.posX, y = ch.posY;
    view.ShowSprite(SPRITE_MONSTER + ORC, MonsterOf(ORC).spriteX, MonsterOf(ORC).spriteY);
    ch.hitPoints = 1000;
    ch.effects[EFFECT_ASTRAL_WALK] = c.astral ? 3 : 0;
    Meet(ORC, 12, 17);
    game.ClearChaseQueue();
    // An open way, or with astral walk a walled one.
    SeedWhere([&](CRandom& r) {
      if (r.Mod(18) != c.roll) return false;
      const int32_t direction = r.Mod(4) + 1;
      return view.CanMove(direction) != c.astral;
    });
    game.HandleFightMenu('E');
    if (c.escapes) {
      EXPECT_EQ(std::abs(ch.posX - x) + std::abs(ch.posY - y), 1);
      EXPECT_EQ(Inside(game).monster.type, -1);
      EXPECT_EQ(game.PromptState(), PS_NONE);
      EXPECT_EQ(Inside(view).shown.sprite, nullptr);
      EXPECT_EQ(Inside(game).chase[0].type, ORC);
      EXPECT_EQ(Inside(game).chase[0].level, 12);
      EXPECT_EQ(Inside(game).chase[0].hitPoints, 17);
      EXPECT_EQ(ch.hitPoints, 1000);
    } else {
      EXPECT_TRUE(app.Showed("YOU'RE ROOTED TO THE SPOT"));
      EXPECT_EQ(ch.posX, x);
      EXPECT_EQ(ch.posY, y);
      EXPECT_EQ(Inside(game).chase[0].type, -1);
      EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
    }
  }
}

TEST_F(EncounterTest, EvadeIntoAWallRootsTheAdventurer) {
  PlaceOnMixedCell(2);
  const int32_t x = ch.posX, y = ch.posY;
  // A walled direction after a good roll.
  SeedWhere([&](CRandom& r) { return r.Mod(18) == 0 && !view.CanMove(r.Mod(4) + 1); });
  Meet(ORC, 1, 17);
  game.HandleFightMenu('e');
  EXPECT_TRUE(app.Showed("YOU'RE ROOTED TO THE SPOT"));
  EXPECT_EQ(ch.posX, x);
  EXPECT_EQ(ch.posY, y);
  EXPECT_EQ(Inside(game).chase[0].type, -1);
}

// The unnoticed monster: RET meets it, any other key leaves it.
TEST_F(EncounterTest, UnnoticedMonster) {
  ch.items[ITEM_ELVEN_CLOAK] = 20;  // always unnoticed
  Inside(game).prompt.state = PS_NONE;
  game.MonsterCheck(ch.posX, ch.posY, 1);
  EXPECT_EQ(game.PromptState(), PS_APPROACH);
  EXPECT_EQ(view.MessageText(Inside(view).messages.line), "<RET> TO APPROACH:");
  EXPECT_EQ(Inside(game).monster.type, -1);
  EXPECT_EQ(Inside(view).shown.sprite, nullptr);
  ASSERT_GE(Inside(game).monster.pendingType, 0);
  EXPECT_GE(Inside(game).monster.pendingLevel, 1);
  EXPECT_LE(Inside(game).monster.pendingLevel, 4);

  game.HandleApproach('X');
  EXPECT_EQ(game.PromptState(), PS_NONE);
  EXPECT_EQ(Inside(game).monster.type, -1);

  // RET: hit points rolled, no opening, the adventurer first.
  Inside(game).prompt.state = PS_APPROACH;
  Inside(game).monster.pendingType = ORC;
  Inside(game).monster.pendingLevel = 2;
  app.shown.clear();
  SeedWhere([](CRandom& r) { return (r.Mod(1000), r.Mod(100) <= 95) && r.Mod(1000) < 800; });
  game.HandleApproach(KEY_RETURN);
  EXPECT_TRUE(app.Showed(" APPROACH"));
  EXPECT_TRUE(app.Showed("YOU HAVE ENCOUNTERED A LVL 2 ORC"));
  EXPECT_EQ(Inside(game).monster.type, ORC);
  EXPECT_EQ(game.PromptState(), PS_FIGHT_MENU);
}

// The FEAR effect keeps the four weakest away; levels stay in 1..2z + 2.
TEST_F(EncounterTest, WanderingMonsterDraws) {
  ch.effects[EFFECT_FEAR] = 5;
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    app.random.Seed(seed);
    Inside(game).prompt.state = PS_NONE;
    game.MonsterCheck(ch.posX, ch.posY, 3);
    ASSERT_GE(Inside(game).monster.level, 1);
    ASSERT_LE(Inside(game).monster.level, 8);
    if (Inside(game).monster.type >= 0) {
      ASSERT_GE(Inside(game).monster.type, 4);
    }
    Inside(game).monster.type = -1;
  }
}

// The throne's magic changes exactly one stat by one, drawing again while
// the stat it chose cannot go the way it rolled.
TEST_F(EncounterTest, AdjustStat) {
  struct Case {
    int32_t all;
    int pairsBeforeWinner;  // draws of (k, u) that cannot act
    int32_t expected;
    const char* word;
  };
  for (const Case c : {Case{3, 2, 4, "UP"}, Case{3, 0, 4, "UP"}, Case{18, 0, 17, "DOWN"}, Case{10, 0, 9, "DOWN"}}) {
    SCOPED_TRACE(c.all * 10 + c.pairsBeforeWinner);
    ch.strength = ch.intelligence = ch.wisdom = ch.constitution = ch.dexterity = ch.charisma = c.all;
    int k = 0;
    SeedWhere([&](CRandom& r) {
      for (int i = 0; i < c.pairsBeforeWinner; ++i) {
        r.Mod(6);
        if (r.Mod(1000) > 500) return false;
      }
      k = r.Mod(6);
      const int u = r.Mod(1000);
      return (c.expected > c.all) == (u > 500) || c.all == 18;
    });
    view.ClearMessages();
    game.AdjustStat();
    const int32_t stats[6] = {ch.strength, ch.intelligence, ch.wisdom, ch.constitution, ch.dexterity, ch.charisma};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(stats[i], i == k ? c.expected : c.all) << i;
    EXPECT_EQ(view.MessageText(1), std::string("YOUR ") + StatNames[k] + " GOES " + c.word + " BY 1");
    EXPECT_EQ(Inside(view).messages.line, 1);
  }
}
