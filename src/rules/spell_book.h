#pragma once
// The spell book: one row per spell, in the order of the casting dialogue
// (level 1 numbers 1..6, then level 2, ...), each with all of its rule's
// numbers: the dice of its damage or healing, the effect it lends, what it
// holds and how the killing blow goes, the odds that it kills, the words it
// shows on the way. Play's dialogue lists and casts the rows; play's rule
// for the row's kind reads the row and shows it (src/play/spells.cpp).
//
// Adding a spell: its row after the last, with the next number (or number 1
// of a new level, which the dialogue then offers at the adventurer levels
// that reach it). A spell of a kind the book has needs nothing else; odds
// of a new shape are a function below, written in spell_book.cpp. A new
// kind is a SpellKind and its rule in play. The cost (the spell's level) is
// paid before the rule runs.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "rules/character.h"
#include "rules/play_state.h"

class CRandom;

enum class SpellKind : uint8_t {
  Effect,         // lends a timed effect
  Healing,        // gives hit points back
  Damage,         // hurts the monster of the moment
  Hold,           // makes the monster helpless; a prompt offers the blow
  Kill,           // ends the monster, or it resists
  TurnUndead,     // puts the undead to flight
  Plague,         // black death, which may turn on the caster
  WallOfFire,     // the monster is gone, or walks through and burns
  PrismaticWall,  // the monster is gone
  PassWall,       // a step through a wall, its direction asked
  Teleport,       // a jump by offsets asked one by one
  Recall,         // back to the start of the first level
};

// The combat spells: cast with no monster of the moment, they are wasted.
constexpr bool NeedsMonster(SpellKind kind) {
  return kind != SpellKind::Effect && kind != SpellKind::Healing && kind != SpellKind::PassWall &&
         kind != SpellKind::Teleport && kind != SpellKind::Recall;
}
// The spells that move the adventurer: not in melee.
constexpr bool MovesAdventurer(SpellKind kind) {
  return kind == SpellKind::PassWall || kind == SpellKind::Teleport || kind == SpellKind::Recall;
}

// rand() % sides (no draw for sides 0), times the danger level where
// `timesDanger`, plus `plus`.
struct Dice {
  int32_t sides = 0;
  bool timesDanger = false;
  int32_t plus = 0;
};

// A line the spell shows ("%s": the monster's name), then a flip and a hold
// of `holdMs`; without a line the flip and the hold alone, without a hold
// the line alone.
struct SpellWords {
  const char* line = nullptr;
  uint32_t holdMs = 0;
};

// Odds drawn from the generator: whether a spell (or the blow after it)
// works on the monster of the moment, from the adventurer's numbers.
using SpellOdds = bool (*)(CRandom& random, const CCharacter& character, const Foe& monster);

struct HoldRule {
  int32_t state = PS_NONE;  // the prompt that waits while the monster is helpless
  const char* held = "";    // "%s": the monster's name, as the other lines
  const char* resisted = "";
  const char* undeadResist = nullptr;  // undead resist with this, and no draw
  SpellOdds holds = nullptr;
  SpellOdds blowKills = nullptr;  // <RET> at the prompt
  const char* freed = "";         // the blow fails or is not struck
};

struct KillRule {
  SpellWords before{};  // shown whatever comes of it, before the draw
  SpellOdds kills = nullptr;
  SpellWords killed{};  // shown before "IT DIED..."
  const char* resisted = "";
};

struct Spell {
  const char* name;
  int32_t level;
  int32_t number;
  SpellKind kind;
  // Effect: the effect, the spread of the turns it gains on top of 4, and
  // whether the light marks show at once.
  int32_t effect = 0;
  int32_t spread = 0;
  bool light = false;
  // Damage, healing, the wall of fire's burn.
  Dice dice{};
  // Healing: to the maximum, no dice.
  bool restores = false;
  // Damage: the words before the dice are rolled.
  SpellWords words[2]{};
  HoldRule hold{};
  KillRule kill{};
};

// The odds of the rows below.
bool SleepHolds(CRandom& random, const CCharacter& character, const Foe& monster);
bool WebHolds(CRandom& random, const CCharacter& character, const Foe& monster);
bool CharmHolds(CRandom& random, const CCharacter& character, const Foe& monster);
bool HoldMonsterHolds(CRandom& random, const CCharacter& character, const Foe& monster);
bool SleepingBlowKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool WebbedBlowKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool CharmedBlowKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool HeldBlowKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool PhantasmKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool FleshToStoneKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool FingerOfDeathKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool PowerWordKills(CRandom& random, const CCharacter& character, const Foe& monster);
bool HolySymbolKills(CRandom& random, const CCharacter& character, const Foe& monster);

inline constexpr Spell kSpells[] = {
    {.name = "MAGIC MISSILE", .level = 1, .number = 1, .kind = SpellKind::Damage, .dice = {.sides = 8, .plus = 4}},
    {.name = "SLEEP", .level = 1, .number = 2, .kind = SpellKind::Hold,
     .hold = {PS_MONSTER_SLEEPING, "THE %s IS SLEEPING!", "THE %s ISN'T SLEEPY!", "UNDEAD DON'T SLEEP!", SleepHolds,
              SleepingBlowKills, "IT WOKE UP!!"}},
    {.name = "CURE LIGHT WOUNDS", .level = 1, .number = 3, .kind = SpellKind::Healing,
     .dice = {.sides = 8, .plus = 1}},
    {.name = "LIGHT", .level = 1, .number = 4, .kind = SpellKind::Effect, .effect = EFFECT_LIGHT, .spread = 11,
     .light = true},
    {.name = "TURN UNDEAD", .level = 1, .number = 5, .kind = SpellKind::TurnUndead},
    {.name = "PROT/EVIL", .level = 1, .number = 6, .kind = SpellKind::Effect, .effect = EFFECT_PROTECTION,
     .spread = 11},
    {.name = "WEB", .level = 2, .number = 1, .kind = SpellKind::Hold,
     .hold = {PS_MONSTER_WEBBED, "THE %s IS WEBBED!", "THE %s DODGES ASIDE!", nullptr, WebHolds, WebbedBlowKills,
              "IT BROKE FREE!!"}},
    {.name = "LEVITATE", .level = 2, .number = 2, .kind = SpellKind::Effect, .effect = EFFECT_LEVITATE,
     .spread = 21},
    {.name = "CAUSE LIGHT WNDS", .level = 2, .number = 3, .kind = SpellKind::Damage,
     .dice = {.sides = 12, .plus = 3}},
    {.name = "DETECT TRAPS", .level = 2, .number = 4, .kind = SpellKind::Effect, .effect = EFFECT_DETECT_TRAPS,
     .spread = 21},
    {.name = "CHARM", .level = 2, .number = 5, .kind = SpellKind::Hold,
     .hold = {PS_MONSTER_CHARMED, "THE %s IS CHARMED", "THE %s RESISTS YOU!", "THE UNDEAD IGNORE YOUR WILES!",
              CharmHolds, CharmedBlowKills, "IT BROKE FREE!!"}},
    {.name = "STRENGTH", .level = 2, .number = 6, .kind = SpellKind::Effect, .effect = EFFECT_STRENGTH,
     .spread = 21},
    {.name = "LIGHTNING BOLT", .level = 3, .number = 1, .kind = SpellKind::Damage,
     .dice = {.sides = 6, .timesDanger = true, .plus = 15}, .words = {{"ZZZZAAAAPP!!!", 700}}},
    {.name = "CURE SERIOUS WND", .level = 3, .number = 2, .kind = SpellKind::Healing,
     .dice = {.sides = 24, .plus = 1}},
    {.name = "CONTINUAL LIGHT", .level = 3, .number = 3, .kind = SpellKind::Effect, .effect = EFFECT_LIGHT,
     .spread = 31, .light = true},
    {.name = "INVISIBILITY", .level = 3, .number = 4, .kind = SpellKind::Effect, .effect = EFFECT_INVISIBILITY,
     .spread = 21},
    {.name = "HOLD MONSTER", .level = 3, .number = 5, .kind = SpellKind::Hold,
     .hold = {PS_MONSTER_HELD, "THE %s IS HELD!", "THE %s IGNORES YOU!", nullptr, HoldMonsterHolds, HeldBlowKills,
              "IT BROKE FREE!!"}},
    {.name = "PHANTASML FORCES", .level = 3, .number = 6, .kind = SpellKind::Kill,
     .kill = {.kills = PhantasmKills, .killed = {"IT BELIEVES! ....ARRGH...", 800},
              .resisted = "THE %s DOESN'T BELIEVE!"}},
    {.name = "PASS WALL", .level = 4, .number = 1, .kind = SpellKind::PassWall},
    {.name = "FIREBALL", .level = 4, .number = 2, .kind = SpellKind::Damage,
     .dice = {.sides = 12, .timesDanger = true, .plus = 15},
     .words = {{"WHOOOOOOSH!!!", 700}, {"THE %s IS BURNING!", 700}}},
    {.name = "CAUSE SERIOUS WND", .level = 4, .number = 3, .kind = SpellKind::Damage,
     .dice = {.sides = 32, .plus = 10}, .words = {{nullptr, 700}}},
    {.name = "FLESH TO STONE", .level = 4, .number = 4, .kind = SpellKind::Kill,
     .kill = {.kills = FleshToStoneKills, .killed = {"ONE STONE STATUE....", 800},
              .resisted = "THE %s ISN'T AFFECTED"}},
    {.name = "FEAR", .level = 4, .number = 5, .kind = SpellKind::Effect, .effect = EFFECT_FEAR, .spread = 30},
    {.name = "FINGER OF DEATH", .level = 4, .number = 6, .kind = SpellKind::Kill,
     .kill = {.before = {"DIE!!!!!!", 800}, .kills = FingerOfDeathKills, .resisted = "THE %s LAUGHS"}},
    {.name = "TELEPORT", .level = 5, .number = 1, .kind = SpellKind::Teleport},
    {.name = "ASTRAL WALK", .level = 5, .number = 2, .kind = SpellKind::Effect, .effect = EFFECT_ASTRAL_WALK,
     .spread = 16},
    {.name = "POWER WORD KILL", .level = 5, .number = 3, .kind = SpellKind::Kill,
     .kill = {.before = {"QWERTY!!!!", 800}, .kills = PowerWordKills, .resisted = "THE %s DOESN'T HEAR"}},
    {.name = "ICE STORM", .level = 5, .number = 4, .kind = SpellKind::Damage, .dice = {.plus = 60},
     .words = {{"BRRRR!!!!", 800}, {nullptr, 700}}},
    {.name = "WALL OF FIRE", .level = 5, .number = 5, .kind = SpellKind::WallOfFire,
     .dice = {.sides = 12, .plus = 7}},
    {.name = "PLAGUE", .level = 5, .number = 6, .kind = SpellKind::Plague},
    {.name = "TIME STOP", .level = 6, .number = 1, .kind = SpellKind::Effect, .effect = EFFECT_TIME_STOP,
     .spread = 20},
    {.name = "RAISE DEAD", .level = 6, .number = 2, .kind = SpellKind::Effect, .effect = EFFECT_RAISE_DEAD,
     .spread = 40},
    {.name = "HOLY SYMBOL", .level = 6, .number = 3, .kind = SpellKind::Kill,
     .kill = {.kills = HolySymbolKills, .resisted = "THE %s DOESN'T SEE"}},
    {.name = "WORD OF RECALL", .level = 6, .number = 4, .kind = SpellKind::Recall},
    {.name = "RESTORATION", .level = 6, .number = 5, .kind = SpellKind::Healing, .restores = true},
    {.name = "PRISMATIC WALL", .level = 6, .number = 6, .kind = SpellKind::PrismaticWall},
};

inline constexpr int kSpellCount = int(std::size(kSpells));
inline constexpr int kSpellsPerLevel = 6;
inline constexpr int kSpellLevels = (kSpellCount + kSpellsPerLevel - 1) / kSpellsPerLevel;

// The place of a spell in the book, level and number from 1.
constexpr int SpellIndex(int level, int number) { return kSpellsPerLevel * (level - 1) + (number - 1); }

constexpr bool SpellRowsInPlace() {
  for (int i = 0; i < kSpellCount; ++i) {
    const Spell& spell = kSpells[i];
    if (spell.number < 1 || spell.number > kSpellsPerLevel) return false;
    if (SpellIndex(spell.level, spell.number) != i) return false;
  }
  return true;
}
static_assert(SpellRowsInPlace(), "each row's level and number give its place");

// The row of a level and number, or nullptr where the book has none.
constexpr const Spell* FindSpell(int32_t level, int32_t number) {
  if (level < 1 || number < 1 || number > kSpellsPerLevel) return nullptr;
  const int index = SpellIndex(level, number);
  return index < kSpellCount ? &kSpells[index] : nullptr;
}

// The hold spell that leaves prompt `state` open, or nullptr.
constexpr const Spell* HoldSpellFor(int32_t state) {
  for (const Spell& spell : kSpells) {
    if (spell.kind == SpellKind::Hold && spell.hold.state == state) return &spell;
  }
  return nullptr;
}

// The row's dice, with `danger` the danger level.
int64_t RollDice(const Dice& dice, CRandom& random, int32_t danger);
