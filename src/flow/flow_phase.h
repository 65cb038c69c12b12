#pragma once
// Where the frame step stands: the flow's phase (FlowPhase) and, on the
// menus, the menu step (MenuStep).

#include <cstdint>

// FlowPhase values.
enum : int32_t { PHASE_PLAY = 2, PHASE_MENU = 3, PHASE_TELEPORT = 4 };

// MenuStep values.
enum : uint32_t {
  MENU_TITLE = 0,
  MENU_STAT_ROLL = 1,
  MENU_NEW_NAME = 2,
  MENU_OLD_NAME = 3,
  MENU_DEATH = 4,
  MENU_TRY_AGAIN = 5,
  MENU_SETTINGS = 6,  // the settings page, from the title
};
