#pragma once
// The monsters: one row each, everything the game knows about a kind of
// monster. The row's place is its type number, which the chase queue, the
// hall of the fallen and the golden replays keep, so rows never move.
//
// Adding a monster:
//   1. here: a MONSTER_ name before MONSTER_KINDS and its row at the same
//      place in kMonsters (the static_assert below keeps the two in step);
//   2. its sprite: a `sprite NAME w h` grid, NAME as in the row, in a file of
//      media/sprites/ (monsters1.txt, monsters2.txt). tools/mkmedia writes it
//      to MEDIA/IMAGES/NAME/image.png and the game loads it into the
//      monster's sprite slot.
// Nothing else lists monsters: meetings, fights, spells, the status panel,
// the hall of the fallen, media loading and the media generator read this
// table. A new row changes the draw of every meeting, so the golden replays
// are then recorded anew (MIRK_GOLDEN=update).

#include <cstddef>
#include <cstdint>
#include <iterator>

enum MonsterType : int32_t {
  MONSTER_GNOLL,
  MONSTER_KOBOLD,
  MONSTER_SKELETON,
  MONSTER_HOBBIT,
  MONSTER_ZOMBIE,
  MONSTER_ORC,
  MONSTER_FIGHTER,
  MONSTER_MUMMY,
  MONSTER_ELF,
  MONSTER_GHOUL,
  MONSTER_DWARF,
  MONSTER_TROLL,
  MONSTER_WRAITH,
  MONSTER_OGRE,
  MONSTER_MINOTAUR,
  MONSTER_GIANT,
  MONSTER_SPECTRE,
  MONSTER_VAMPIRE,
  MONSTER_DEMON,
  MONSTER_DRAGON,
  MONSTER_KINDS,
};

inline constexpr int kMonsterTypes = MONSTER_KINDS;

// What a monster may do when met, before the fight: each has its own draw
// against one of the adventurer's stats (encounter.cpp).
enum MonsterOpening : int32_t {
  OPENING_NONE,
  OPENING_HEALS,   // unless charisma fails him
  OPENING_STEALS,  // unless dexterity stops him
  OPENING_GIVES,   // when constitution impresses him
};

// How a monster strikes.
enum MonsterBlows : int32_t {
  BLOWS_PLAIN,
  BLOWS_SWORD_OR_WHIP,  // a choice of weapon, each with its bonus and factor
  BLOWS_BITE_OR_FIRE,   // a strong bite, or the fire breath instead
};

struct Monster {
  // Printed as it stands; also the sprite's name in media/sprites and its
  // folder under MEDIA/IMAGES.
  const char* name;
  // Hit points and the experience of a victory grow with it.
  int32_t might;
  bool undead;
  // Kept away while the FEAR effect lasts.
  bool fleesFear;
  // The PROT effect holds its blows off.
  bool evil;
  // Chances compared against a fraction when its hit lands; the stored
  // values are the single-precision roundings of 0.1, 0.2, 0.3 and 0.5.
  float levelDrain;
  float paralyze;
  MonsterOpening opening;
  MonsterBlows blows;
  // Where its sprite sits over the hero; a larger picture sits higher.
  int32_t spriteX;
  int32_t spriteY;
};

inline constexpr Monster kMonsters[] = {
  // name        might undead flees  evil   drain paralyse opening         blows                sprite
  {"GNOLL",       1, false, true,  false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"KOBOLD",      2, false, true,  false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"SKELETON",    3, true,  true,  false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"HOBBIT",      4, false, true,  false, 0,    0,    OPENING_STEALS, BLOWS_PLAIN,         -6,  10},
  {"ZOMBIE",      5, true,  false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"ORC",         6, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"FIGHTER",     7, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"MUMMY",       8, true,  false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"ELF",         9, false, false, false, 0,    0,    OPENING_HEALS,  BLOWS_PLAIN,         -6,  10},
  {"GHOUL",      10, true,  false, false, 0,    0.5f, OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"DWARF",      11, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"TROLL",      12, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"WRAITH",     13, true,  false, false, 0.1f, 0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"OGRE",       14, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"MINOTAUR",   15, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"GIANT",      16, false, false, false, 0,    0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"SPECTRE",    17, true,  false, true,  0.2f, 0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"VAMPIRE",    18, true,  false, true,  0.3f, 0,    OPENING_NONE,   BLOWS_PLAIN,         -6,  10},
  {"DEMON",      19, false, false, true,  0,    0,    OPENING_NONE,   BLOWS_SWORD_OR_WHIP, -6,  10},
  {"DRAGON",     20, false, false, false, 0,    0,    OPENING_GIVES,  BLOWS_BITE_OR_FIRE, -63, -29},
};

static_assert(std::size(kMonsters) == std::size_t{MONSTER_KINDS}, "one row per MONSTER_ name, in its order");

constexpr bool IsMonsterType(int32_t type) { return type >= 0 && type < kMonsterTypes; }

// The row of a type the caller knows to be in range (IsMonsterType).
constexpr const Monster& MonsterOf(int32_t type) { return kMonsters[type]; }
