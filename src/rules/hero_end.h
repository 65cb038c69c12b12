#pragma once
// What ended a hero, as play decides it, for the record of the fallen; never
// shown in the game.

#include <cstdint>

enum class DeathCause : uint8_t {
  Monster,  // the monster of the moment
  Pit,      // a fall into a pit
  Poison,   // a fountain's poison
  Trap,     // a trapped treasure, an exploding chest, a hostile sword
  Box,      // the box's electric bolt
  Spell,    // a spell that backfired
  Quit,     // the player quit
};

// The cause, and for a monster its type (0..19, -1 when none was there) and
// level.
struct HeroEnd {
  DeathCause cause = DeathCause::Monster;
  int32_t monsterType = -1;
  int32_t monsterLevel = 0;
};
