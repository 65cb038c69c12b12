#pragma once
// The spell book: one row per spell, in the order of the casting dialogue
// (level 1 numbers 1..6, then level 2, ...). The dialogue, its list and the
// name printed on casting read the rows; the row's rule does the rest.
//
// Adding a spell:
//   1. here: a SPELL_ name before SPELL_COUNT and its row at the same place
//      in kSpells (the static_asserts below keep level, number and place in
//      step); the row after the last takes the next number, or number 1 of
//      a new level, which the dialogue then offers at the adventurer levels
//      that reach it;
//   2. its rule: a CDungeonGame member taking the spell's index, declared
//      with the spell rules in dungeon_game.h and written in spells.cpp. It
//      ends in one of the closing sequences there (SpellEnd, SpellDamage,
//      SpellKill, SpellFailed, SpellWasted, ...). A timed effect needs no
//      rule of its own: CastEffectSpell with the effect and spread in the row.
// The cost (the spell's level) is paid before the rule runs.

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "play/dungeon_game.h"
#include "rules/character.h"

enum SpellId : int32_t {
  SPELL_MAGIC_MISSILE,
  SPELL_SLEEP,
  SPELL_CURE_LIGHT_WOUNDS,
  SPELL_LIGHT,
  SPELL_TURN_UNDEAD,
  SPELL_PROT_EVIL,
  SPELL_WEB,
  SPELL_LEVITATE,
  SPELL_CAUSE_LIGHT_WNDS,
  SPELL_DETECT_TRAPS,
  SPELL_CHARM,
  SPELL_STRENGTH,
  SPELL_LIGHTNING_BOLT,
  SPELL_CURE_SERIOUS_WND,
  SPELL_CONTINUAL_LIGHT,
  SPELL_INVISIBILITY,
  SPELL_HOLD_MONSTER,
  SPELL_PHANTASML_FORCES,
  SPELL_PASS_WALL,
  SPELL_FIREBALL,
  SPELL_CAUSE_SERIOUS_WND,
  SPELL_FLESH_TO_STONE,
  SPELL_FEAR,
  SPELL_FINGER_OF_DEATH,
  SPELL_TELEPORT,
  SPELL_ASTRAL_WALK,
  SPELL_POWER_WORD_KILL,
  SPELL_ICE_STORM,
  SPELL_WALL_OF_FIRE,
  SPELL_PLAGUE,
  SPELL_TIME_STOP,
  SPELL_RAISE_DEAD,
  SPELL_HOLY_SYMBOL,
  SPELL_WORD_OF_RECALL,
  SPELL_RESTORATION,
  SPELL_PRISMATIC_WALL,
  SPELL_COUNT,
};

inline constexpr int kSpellsPerLevel = 6;
inline constexpr int kSpellLevels = (SPELL_COUNT + kSpellsPerLevel - 1) / kSpellsPerLevel;

// The place of a spell in the book, level and number from 1.
constexpr int SpellIndex(int level, int number) { return kSpellsPerLevel * (level - 1) + (number - 1); }

struct Spell {
  const char* name;
  int32_t level;
  int32_t number;
  // The spell's rule, given the spell's index.
  void (CDungeonGame::*cast)(int32_t spell);
  // For CastEffectSpell: the effect, the spread of the turns it gains on top
  // of 4, and whether the light marks show at once.
  int32_t effect = 0;
  int32_t spread = 0;
  bool light = false;
};

// A friend of CDungeonGame, so that the rows can name its private rules.
struct SpellBook {
  using Game = CDungeonGame;
  static constexpr Spell kSpells[] = {
      {"MAGIC MISSILE", 1, 1, &Game::CastDamageSpell},
      {"SLEEP", 1, 2, &Game::CastHoldSpell},
      {"CURE LIGHT WOUNDS", 1, 3, &Game::CastHealingSpell},
      {"LIGHT", 1, 4, &Game::CastEffectSpell, EFFECT_LIGHT, 11, true},
      {"TURN UNDEAD", 1, 5, &Game::CastTurnUndead},
      {"PROT/EVIL", 1, 6, &Game::CastEffectSpell, EFFECT_PROTECTION, 11},
      {"WEB", 2, 1, &Game::CastHoldSpell},
      {"LEVITATE", 2, 2, &Game::CastEffectSpell, EFFECT_LEVITATE, 21},
      {"CAUSE LIGHT WNDS", 2, 3, &Game::CastDamageSpell},
      {"DETECT TRAPS", 2, 4, &Game::CastEffectSpell, EFFECT_DETECT_TRAPS, 21},
      {"CHARM", 2, 5, &Game::CastHoldSpell},
      {"STRENGTH", 2, 6, &Game::CastEffectSpell, EFFECT_STRENGTH, 21},
      {"LIGHTNING BOLT", 3, 1, &Game::CastDamageSpell},
      {"CURE SERIOUS WND", 3, 2, &Game::CastHealingSpell},
      {"CONTINUAL LIGHT", 3, 3, &Game::CastEffectSpell, EFFECT_LIGHT, 31, true},
      {"INVISIBILITY", 3, 4, &Game::CastEffectSpell, EFFECT_INVISIBILITY, 21},
      {"HOLD MONSTER", 3, 5, &Game::CastHoldSpell},
      {"PHANTASML FORCES", 3, 6, &Game::CastKillSpell},
      {"PASS WALL", 4, 1, &Game::CastMovingSpell},
      {"FIREBALL", 4, 2, &Game::CastDamageSpell},
      {"CAUSE SERIOUS WND", 4, 3, &Game::CastDamageSpell},
      {"FLESH TO STONE", 4, 4, &Game::CastKillSpell},
      {"FEAR", 4, 5, &Game::CastEffectSpell, EFFECT_FEAR, 30},
      {"FINGER OF DEATH", 4, 6, &Game::CastKillSpell},
      {"TELEPORT", 5, 1, &Game::CastMovingSpell},
      {"ASTRAL WALK", 5, 2, &Game::CastEffectSpell, EFFECT_ASTRAL_WALK, 16},
      {"POWER WORD KILL", 5, 3, &Game::CastKillSpell},
      {"ICE STORM", 5, 4, &Game::CastDamageSpell},
      {"WALL OF FIRE", 5, 5, &Game::CastWallOfFire},
      {"PLAGUE", 5, 6, &Game::CastPlague},
      {"TIME STOP", 6, 1, &Game::CastEffectSpell, EFFECT_TIME_STOP, 20},
      {"RAISE DEAD", 6, 2, &Game::CastEffectSpell, EFFECT_RAISE_DEAD, 40},
      {"HOLY SYMBOL", 6, 3, &Game::CastKillSpell},
      {"WORD OF RECALL", 6, 4, &Game::CastMovingSpell},
      {"RESTORATION", 6, 5, &Game::CastHealingSpell},
      {"PRISMATIC WALL", 6, 6, &Game::CastPrismaticWall},
  };
};

static_assert(std::size(SpellBook::kSpells) == std::size_t{SPELL_COUNT}, "one row per SPELL_ name, in its order");

constexpr bool SpellRowsInPlace() {
  for (int i = 0; i < SPELL_COUNT; ++i) {
    const Spell& spell = SpellBook::kSpells[i];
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
  return index < SPELL_COUNT ? &SpellBook::kSpells[index] : nullptr;
}
