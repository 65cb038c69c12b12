// The monsters that follow an evading adventurer, one step of distance per
// slot, nearest first. Moving away pushes them all back; a turn on the spot
// brings them closer, and the nearest one catches up.
#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/monsters.h"

void CDungeonGame::ClearChaseQueue() {
  for (ChaseSlot& slot : state.chase) slot = ChaseSlot{};
  if (flow.InPlay()) view.DrawChaseColumn();
}

void CDungeonGame::ChaseFallBack() {
  // The farthest follower loses the trail.
  for (int32_t i = CHASE_SLOTS - 1; i >= 1; --i) state.chase[i] = state.chase[i - 1];
  state.chase[0] = ChaseSlot{};
  view.DrawChaseColumn();
}

void CDungeonGame::ChaseAdd(int32_t type, int32_t level, int32_t hitPoints) {
  ChaseFallBack();
  // Only a real monster follows; anything else would leave a slot that is
  // neither empty nor a monster.
  if (IsMonsterType(type)) {
    state.chase[0] = ChaseSlot{type, level, hitPoints};
  }
  view.DrawChaseColumn();
}

void CDungeonGame::ChaseCloseIn() {
  if (state.chase[0].type >= 0) {
    const CCharacter& ch = Character();
    // A returning monster keeps its wounds and has no tricks left.
    StartEncounter(ch.posX, ch.posY, ch.posZ, state.chase[0].type, state.chase[0].level, state.chase[0].hitPoints, true);
  }
  // The one just met has left the queue, whatever came of the meeting.
  for (int32_t i = 0; i < CHASE_SLOTS - 1; ++i) state.chase[i] = state.chase[i + 1];
  state.chase[CHASE_SLOTS - 1] = ChaseSlot{};
  view.DrawChaseColumn();
}
