#pragma once
// The game's names of things: fixed data, printed exactly as they stand.
// Callers pass indexes in range (item slot 0..9, treasure kind 0..4,
// fountain colour 0..4, effect number 1..11, inn part 0..9). The monsters
// and the spells have their own tables (monsters.h, spell_book.h).

#include <cstdint>

// Long stat names; no screen prints them (the status panel has its own).
inline constexpr const char* StatNames[6] = {
    "STRENGTH", "INTELLIGENCE", "WISDOM", "CONSTITUTION", "DEXTERITY", "CHARISMA",
};

inline constexpr const char* FountainColors[5] = {"WHITE", "BLACK", "CLEAR", "GREEN", "RED"};

// By item slot (ITEM_SWORD .. ITEM_POTION_STRENGTH).
inline constexpr const char* ItemNames[10] = {
    "SWORD",
    "ARMOR",
    "SHIELD",
    "ELVEN CLOAK",
    "ELVEN BOOTS",
    "RING OF REGENERATION",
    "RING OF PROTECTION",
    "SCROLL OF RESCUE",
    "POTION OF HEALING",
    "POTION OF STRENGTH",
};

// The status panel's item list.
inline constexpr const char* ItemShortNames[10] = {
    "SWORD", "ARMOR", "SHIELD", "ELVEN CLK", "ELVEN BTS", "RING REG", "RING PROT", "SCRL RESC", "POT HEAL", "POT STRG",
};

inline constexpr const char* TreasureNames[5] = {"REFUSE", "SILVER", "GOLD", "GEMS", "JEWELS"};

// By effect number 1..11; entry 0 is never looked up (kept empty).
inline constexpr const char* EffectTags[12] = {
    "", "STRG:", "DTRP:", "LGHT:", "PROT:", "LEVT:", "INVS:", "FEAR:", "ASTW:", "TMST:", "RSED:", "DRNK:",
};
inline constexpr const char* EffectNames[12] = {
    "",
    "STRENGTH",
    "DETECT TRAPS",
    "LIGHT",
    "PROTECTION",
    "LEVITATE",
    "INVISIBILITY",
    "FEAR",
    "ASTRAL WALK",
    "TIME STOP",
    "RAISE DEAD",
    "DRUNK",
};

// The three words of an inn's name.
inline constexpr const char* InnAdjectives[10] = {
    "SALTY", "BOLD", "LODE", "OLD", "GOODLY", "WORTHY", "LOFTY", "FINE", "ROCKY", "AGED",
};
inline constexpr const char* InnNouns[10] = {
    "ROAD", "EYE", "TOOTH", "DRAGON", "MUG", "DEMON", "WHARF", "BRIDGE", "MEADE", "ALE",
};
inline constexpr const char* InnKinds[10] = {
    "TAVERN", "ALEHOUSE", "CELLAR", "CLUB", "INN", "HOUSE", "INN", "LODGE", "MEADHALL", "RESTHOUSE",
};
