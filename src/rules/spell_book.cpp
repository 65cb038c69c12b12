// The odds of the spell book's rows, each drawn as the rules compute it.

#include "rules/spell_book.h"

#include "rules/numbers.h"
#include "rules/random.h"

int64_t RollDice(const Dice& dice, CRandom& random, int32_t danger) {
  const int64_t roll = dice.sides > 0 ? random.Mod(dice.sides) : 0;
  return roll * (dice.timesDanger ? int64_t{danger} : 1) + dice.plus;
}

// --- What holds a monster ---

bool SleepHolds(CRandom& random, const CCharacter& character, const Foe&) {
  return random.Mod(20) < character.intelligence;
}

bool WebHolds(CRandom& random, const CCharacter& character, const Foe& monster) {
  const double f = random.Fraction();
  return character.intelligence > 20 * f * f + monster.level;
}

bool CharmHolds(CRandom& random, const CCharacter& character, const Foe&) {
  const double f = random.Fraction();
  return character.charisma > 20 * f * f + 1;
}

bool HoldMonsterHolds(CRandom& random, const CCharacter& character, const Foe& monster) {
  return random.Mod(20) + int64_t{monster.level} < character.intelligence;
}

// --- The blow at a helpless monster ---

bool SleepingBlowKills(CRandom& random, const CCharacter&, const Foe&) { return random.Mod(10) > 2; }

// The web holds all but the strongest: whole twentieths of its level count
// against the blow.
bool WebbedBlowKills(CRandom& random, const CCharacter&, const Foe& monster) {
  return random.Fraction() - monster.level / 20 > Single(0.2f);
}

bool CharmedBlowKills(CRandom& random, const CCharacter&, const Foe& monster) {
  return random.Fraction() - monster.level / 20.0 > Single(0.2f);
}

bool HeldBlowKills(CRandom& random, const CCharacter&, const Foe& monster) {
  return random.Mod(10) > 2 + Single(0.03f) * monster.level;
}

// --- What kills a monster outright ---

bool PhantasmKills(CRandom& random, const CCharacter& character, const Foe& monster) {
  return random.Mod(40) * int64_t{monster.level} < character.intelligence;
}

bool FleshToStoneKills(CRandom& random, const CCharacter&, const Foe&) { return random.Mod(10) < 6; }

bool FingerOfDeathKills(CRandom& random, const CCharacter& character, const Foe& monster) {
  const double f = random.Fraction();
  const int64_t level = monster.level;
  return f > Single(0.4f) * level + Single(0.4f) - Single(0.03f) * character.dangerLevel;
}

bool PowerWordKills(CRandom& random, const CCharacter&, const Foe&) { return random.Mod(100) < 75; }

bool HolySymbolKills(CRandom& random, const CCharacter&, const Foe&) { return random.Mod(10) < 9; }
