/*
 * These tests pin the rules layer's character record and its lookup tables. The record is checked
 * as built, after a reset and after an effect countdown, and its command flags are written and
 * cleared from two threads at once. ExpectNewGame and Identity split the record between them: the
 * first holds the values a reset must restore, the second those it must leave alone, so
 * construction and reset are judged by the same two checks.
 */
#include "rules/character.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <thread>

#include "rules/monsters.h"
#include "rules/tables.h"

namespace {

// What a new game starts with, whether the record is new or reset.
void ExpectNewGame(const CCharacter& c) {
  EXPECT_EQ(c.experience, 0);
  EXPECT_EQ(c.gold, 0);
  EXPECT_EQ(c.goldInSafe, 0);
  EXPECT_EQ(c.level, 1);
  EXPECT_EQ(c.dangerLevel, 1);
  EXPECT_EQ(c.posX, 25);
  EXPECT_EQ(c.posY, 13);
  EXPECT_EQ(c.posZ, 1);
  EXPECT_EQ(c.idleSeconds, 0.0f);
  for (const auto& flag : c.commandFlags) EXPECT_EQ(flag, 0);
  for (int32_t item : c.items) EXPECT_EQ(item, 0);
  for (int32_t effect : c.effects) EXPECT_EQ(effect, 0);
}

// What a reset leaves as it was: the name, the six stats, the hit points
// and spell units.
struct Identity {
  std::string name;
  int32_t stats[6];
  int32_t hitPoints, hitPointsMax, spellUnits, spellUnitsMax;
  bool operator==(const Identity&) const = default;
};

// GoogleTest finds this overload by argument type and uses it to print both sides when an
// EXPECT_EQ on Identity fails.
void PrintTo(const Identity& i, std::ostream* out) {
  *out << i.name << " stats";
  for (int32_t stat : i.stats) *out << ' ' << stat;
  *out << " HP " << i.hitPoints << '/' << i.hitPointsMax << " SU " << i.spellUnits << '/' << i.spellUnitsMax;
}

Identity IdentityOf(const CCharacter& c) {
  // The values fill Identity by position, so their order must follow its members; swapping two
  // int32_t entries would still compile.
  return {c.name,       {c.strength, c.constitution, c.intelligence, c.dexterity, c.wisdom, c.charisma},
          c.hitPoints,  c.hitPointsMax,
          c.spellUnits, c.spellUnitsMax};
}

TEST(Character, ConstructionDefaults) {
  const CCharacter c;
  EXPECT_EQ(IdentityOf(c), (Identity{"BRUM", {16, 16, 16, 16, 16, 16}, 100, 100, 10, 10}));
  ExpectNewGame(c);
}

TEST(Character, ResetKeepsIdentityAndClearsTheGame) {
  CCharacter c;
  std::strcpy(c.name, "ODO");
  // The kept fields get 3 to 12 in the order Identity lists them, each unlike its default, so a
  // reset that restored or swapped one shows up.
  c.strength = 3;
  c.constitution = 4;
  c.intelligence = 5;
  c.dexterity = 6;
  c.wisdom = 7;
  c.charisma = 8;
  c.hitPoints = 9;
  c.hitPointsMax = 10;
  c.spellUnits = 11;
  c.spellUnitsMax = 12;
  c.experience = 5000;
  c.gold = 77;
  c.goldInSafe = 88;
  c.level = 4;
  c.dangerLevel = 9;
  c.posX = -4;
  c.posY = 300;
  c.posZ = 0;
  c.idleSeconds = 3.5f;
  c.items[ITEM_SWORD] = 2;
  c.items[19] = 1;
  c.effects[0] = 5;
  c.effects[EFFECT_DRUNK] = 3;
  c.commandFlags[CMD_F1] = 1;

  c.ResetCharacter();

  EXPECT_EQ(IdentityOf(c), (Identity{"ODO", {3, 4, 5, 6, 7, 8}, 9, 10, 11, 12}));
  ExpectNewGame(c);
}

TEST(Character, CountDownHasNoFloorAndSkipsEntryZero) {
  CCharacter c;
  c.effects[0] = 4;
  c.effects[EFFECT_STRENGTH] = 2;
  c.effects[EFFECT_LIGHT] = 0;
  c.effects[EFFECT_DRUNK] = -7;
  c.effects[12] = 9;
  // Subtracting 1 from INT32_MIN would overflow a signed integer, which is undefined, so the
  // countdown has to leave this value alone.
  c.effects[EFFECT_FEAR] = INT32_MIN;
  c.CountDownEffects();
  EXPECT_EQ(c.effects[0], 4) << "entry 0 has no countdown";
  EXPECT_EQ(c.effects[EFFECT_STRENGTH], 1);
  EXPECT_EQ(c.effects[EFFECT_LIGHT], -1);
  EXPECT_EQ(c.effects[EFFECT_DRUNK], -8);
  EXPECT_EQ(c.effects[12], 9) << "entries past 11 are never counted";
  EXPECT_EQ(c.effects[EFFECT_FEAR], INT32_MIN) << "stays inactive instead of wrapping";
}

TEST(Character, CommandFlagsCrossThreadsWithoutRace) {
  // The window thread sets flags while the frame thread takes and clears them.
  CCharacter c;
  std::atomic<bool> done{false};
  std::thread window([&] {
    for (int i = 0; i < 20000; ++i) c.commandFlags[i % CMD_COUNT] = 1;
    done = true;
  });
  while (!done) {
    for (auto& flag : c.commandFlags) {
      if (flag != 0) flag = 0;
    }
  }
  window.join();
  // A flag set after the loop's last sweep can still be 1 here. Clearing after the join, when no
  // writer is left, makes the zero check below certain.
  c.ClearCommandFlags();
  for (const auto& flag : c.commandFlags) EXPECT_EQ(flag, 0);
}

TEST(Tables, EntriesThatOtherRulesRelyOn) {
  EXPECT_STREQ(EffectTags[EFFECT_STRENGTH], "STRG:");
  EXPECT_STREQ(EffectTags[EFFECT_DRUNK], "DRNK:");
  EXPECT_STREQ(EffectNames[EFFECT_RAISE_DEAD], "RAISE DEAD");
  EXPECT_STREQ(ItemNames[ITEM_RING_REGENERATION], "RING OF REGENERATION");
  EXPECT_STREQ(ItemShortNames[ITEM_POTION_STRENGTH], "POT STRG");
  EXPECT_STREQ(InnKinds[4], "INN");
  EXPECT_STREQ(InnKinds[6], "INN");
  EXPECT_STREQ(StatNames[1], "INTELLIGENCE");
  EXPECT_STREQ(MonsterOf(19).name, "DRAGON");

  // Only the ghoul paralyses and only the wraith, spectre and vampire drain,
  // with the stored single-precision values.
  for (int type = 0; type < kMonsterTypes; ++type) {
    // These are 0.1f, 0.2f and 0.3f widened to double; comparing with a plain 0.1 would fail,
    // because the nearest float is slightly larger.
    const double drain = type == 12 ? 0.10000000149011612 : type == 16 ? 0.20000000298023224
                       : type == 17 ? 0.30000001192092896 : 0.0;
    EXPECT_EQ(static_cast<double>(MonsterOf(type).levelDrain), drain) << MonsterOf(type).name;
    EXPECT_EQ(static_cast<double>(MonsterOf(type).paralyze), type == 9 ? 0.5 : 0.0) << MonsterOf(type).name;
  }
  int undead = 0;
  for (int type : {2, 4, 7, 9, 12, 16, 17}) EXPECT_TRUE(MonsterOf(type).undead) << MonsterOf(type).name;
  for (const Monster& monster : kMonsters) undead += monster.undead ? 1 : 0;
  // The list above shows that these seven types are undead, and the total of 7 shows that no other
  // one is.
  EXPECT_EQ(undead, 7);
}

}  // namespace
