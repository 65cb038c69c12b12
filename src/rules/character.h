#pragma once
// The one adventurer of a run: name, stats, hit points, spell units,
// experience, gold, level, position, items, timed effects and the command
// flags that key presses set. The application creates it once and resets it
// for a new game instead of creating another.
//
// Threads: only the frame thread touches the record, except commandFlags,
// which the window thread sets to 1 on key presses and the frame thread reads
// and clears. Each flag is its own atomic byte, so neither side races.

#include <atomic>
#include <cstdint>

// Command flags, set by the key mapping and carried out by the exploration commands.
enum : int {
  CMD_NORTH = 0,  // Up, W
  CMD_SOUTH = 1,  // Down, X
  CMD_EAST = 2,   // Right, D
  CMD_WEST = 3,   // Left, A
  CMD_STAY = 4,   // S
  CMD_F4 = 5,
  CMD_F3 = 6,
  CMD_F2 = 7,
  CMD_CAST = 8,   // C
  CMD_QUIT = 9,   // Esc, Q
  CMD_HELP = 10,  // H
  CMD_F1 = 11,
  CMD_COUNT = 12,
};

// Item slots, in ItemNames order. Slots 0..6 hold the item's "+" bonus
// (0 = not owned); slots 7..9 hold a count.
enum : int {
  ITEM_SWORD = 0,
  ITEM_ARMOR = 1,
  ITEM_SHIELD = 2,
  ITEM_ELVEN_CLOAK = 3,
  ITEM_ELVEN_BOOTS = 4,
  ITEM_RING_REGENERATION = 5,
  ITEM_RING_PROTECTION = 6,
  ITEM_SCROLL_RESCUE = 7,
  ITEM_POTION_HEALING = 8,
  ITEM_POTION_STRENGTH = 9,
  ITEM_KINDS = 10,
  ITEM_ENTRIES = 20,  // slots 10..19 are never used and stay 0
};

// Timed effects: entry k of `effects` is the turns left, active while above 0.
enum : int {
  EFFECT_STRENGTH = 1,
  EFFECT_DETECT_TRAPS = 2,
  EFFECT_LIGHT = 3,
  EFFECT_PROTECTION = 4,
  EFFECT_LEVITATE = 5,
  EFFECT_INVISIBILITY = 6,
  EFFECT_FEAR = 7,
  EFFECT_ASTRAL_WALK = 8,
  EFFECT_TIME_STOP = 9,
  EFFECT_RAISE_DEAD = 10,
  EFFECT_DRUNK = 11,
  EFFECT_LAST = 11,
  EFFECT_ENTRIES = 20,  // entry 0 has no tag and no countdown; 12..19 unused
};

// Room for a name and its terminator; names longer than 19 never fit.
inline constexpr int kNameCapacity = 20;
inline constexpr int kTextBufferSize = 256;

// The start cell of every new game.
inline constexpr int32_t kStartX = 25;
inline constexpr int32_t kStartY = 13;
inline constexpr int32_t kStartZ = 1;

class CCharacter {
 public:
  // Name "BRUM", stats 16, 100 hit points, 10 spell units, level 1 at the start cell.
  CCharacter();
  CCharacter(const CCharacter&) = delete;
  CCharacter& operator=(const CCharacter&) = delete;

  // A new game: start cell, level 1, no experience, gold, items or effects,
  // no pending commands. Name, stats, hit points and spell units are left for
  // character creation or the character file to set next. The game's own
  // reset (play's ResetView) is the caller's, right after it.
  void ResetCharacter();
  // Back on the start cell (a new game, the rescue scroll, word of recall).
  void GoToStartCell() {
    posX = kStartX;
    posY = kStartY;
    posZ = kStartZ;
  }
  void ClearItems();
  void ClearEffects();
  // Every effect 1..11 loses one turn, with no floor: an entry of 0 becomes -1
  // and stays inactive. Once per cell arrival and once when a prompt ends.
  void CountDownEffects();
  // Lengthens the effect `effect` by `turns`; one that has run out starts
  // again from nothing. Potions, spells, the altar and the fountain.
  void ExtendEffect(int effect, int32_t turns);
  // Adds `points`, never past the maximum.
  void Heal(int32_t points);
  void ResetIdle() { idleSeconds = 0; }
  void ClearCommandFlags();

  std::atomic<uint8_t> commandFlags[CMD_COUNT];
  int32_t items[ITEM_ENTRIES];
  float idleSeconds = 0;
  // The level that scales treasure, item bonuses and trap damage.
  int32_t dangerLevel = 1;
  int32_t effects[EFFECT_ENTRIES];
  char textBuffer[kTextBufferSize]{};
  char name[kNameCapacity]{};
  int32_t strength = 16;
  int32_t constitution = 16;
  int32_t intelligence = 16;
  int32_t dexterity = 16;
  int32_t wisdom = 16;
  int32_t charisma = 16;
  int32_t hitPoints = 100;
  int32_t hitPointsMax = 100;
  int32_t spellUnits = 10;
  int32_t spellUnitsMax = 10;
  int32_t experience = 0;
  int32_t gold = 0;
  int32_t goldInSafe = 0;
  int32_t level = 1;
  int32_t posX = kStartX;
  int32_t posY = kStartY;
  int32_t posZ = kStartZ;
};
