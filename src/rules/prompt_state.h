#pragma once
// Every question that play asks is one value of PromptState, held in
// the play state's prompt.state (play_state.h). Values 0, 1, 3, 12 and above
// 34 are never opened; a key in such a state is dropped.

#include <cstdint>

enum : int32_t {
  PS_NONE = -1,  // no prompt is pending
  PS_PIT = 2,
  PS_STAIRS = 4,
  PS_ALTAR = 5,
  PS_FOUNTAIN = 6,
  PS_CUBE = 7,
  PS_THRONE = 8,
  PS_BOX = 9,
  PS_TREASURE = 10,
  PS_FIGHT_MENU = 11,
  PS_INN = 13,
  PS_ALTAR_DONATE = 14,
  PS_ALTAR_GOLD = 15,
  PS_CUBE_NUMBER = 16,
  PS_BOX_BUTTON = 17,
  PS_CHEST = 18,
  PS_ITEM = 19,
  PS_APPROACH = 20,
  PS_SPELL_LEVEL = 21,
  PS_SPELL_NUMBER = 22,
  PS_SPELL_LIST = 23,
  PS_MONSTER_SLEEPING = 24,
  PS_MONSTER_WEBBED = 25,
  PS_MONSTER_CHARMED = 26,
  PS_MONSTER_HELD = 27,
  PS_SPELL_DIRECTION = 28,
  PS_TELEPORT_NORTH = 29,
  PS_TELEPORT_EAST = 30,
  PS_TELEPORT_UP = 31,
  PS_QUIT_CONFIRM = 32,
  PS_HELP = 33,
  PS_SAVE_CONFIRM = 34,
};
