#pragma once
// The state of a game in play besides the adventurer's own record
// (character.h): the monster of the moment, the pending question, what the
// arrival found, the followers of an evading adventurer. Play owns it and
// is the only one to change it; the view reads it to draw the panel and the
// chase column.

#include <cstdint>
#include <string>

#include "rules/dungeon.h"
#include "rules/prompt_state.h"

// The monster of the moment (type -1: none). The panel shows its type and
// level; the rest is play's: its hit points, the numbers of its attack of the
// moment, and the monster that went by unnoticed, met only on an approach.
struct Foe {
  int32_t type = -1;
  int32_t level = 0;
  int32_t hitPoints = 0;
  int32_t attackBonus = 0;
  int32_t damageFactor = 0;
  int32_t pendingType = -1;
  int32_t pendingLevel = 0;
};

// The pending prompt (prompt_state.h) and what has been typed or chosen for
// it so far.
struct Prompt {
  int32_t state = PS_NONE;
  // The number entries: altar gold, cube level.
  std::string goldEntry;
  std::string cubeEntry;
  // The box's four colours, and how many of them the pushes have matched.
  int32_t boxCode[4]{};
  int32_t boxStep = 0;
  int32_t spellLevel = 1;
  // The teleport spell's offsets.
  int32_t teleportNorth = 0;
  int32_t teleportEast = 0;
  int32_t teleportUp = 0;
};

// What the arrival found on the cell, for the prompts that follow it.
struct Found {
  uint8_t trapFlag = 0;
  int32_t treasureKind = 0;
  int32_t itemKind = 0;
  int32_t itemBonus = 0;
  int32_t featureCode = 0;
  uint8_t stairsUpOffered = 0;
  uint8_t stairsDownOffered = 0;
  int32_t fountainColor = 0;
};

inline constexpr int32_t CHASE_SLOTS = 20;

// One follower of an evading adventurer; -1 throughout when the slot is empty.
struct ChaseSlot {
  int32_t type = -1;
  int32_t level = -1;
  int32_t hitPoints = -1;
};

struct PlayState {
  // The level's shape.
  DungeonCoeffs coeffs{};
  Foe monster;
  Prompt prompt;
  Found found;
  // The chase queue: slot 0 is the nearest.
  ChaseSlot chase[CHASE_SLOTS];
  // The channel the throne's sound plays on until an answer stops it.
  int32_t throneChannel = -1;
};
