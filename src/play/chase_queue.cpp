// The monsters that follow an evading adventurer, one step of distance per
// slot, nearest first. Moving away pushes them all back; a turn on the spot
// brings them closer, and the nearest one catches up.
#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/monsters.h"

namespace {

// Slot 19 still follows but has no marker: the column holds 19.
constexpr int32_t kMarkedSlots = 19;

}  // namespace

void CDungeonGame::ClearChaseQueue() {
  for (ChaseSlot& slot : chase) slot = ChaseSlot{};
  if (App().GetFlowPhase() == PHASE_PLAY) DrawChaseColumn();
}

void CDungeonGame::ChaseFallBack() {
  // The farthest follower loses the trail.
  for (int32_t i = CHASE_SLOTS - 1; i >= 1; --i) chase[i] = chase[i - 1];
  chase[0] = ChaseSlot{};
  DrawChaseColumn();
}

void CDungeonGame::ChaseAdd(int32_t type, int32_t level, int32_t hitPoints) {
  ChaseFallBack();
  // Only a real monster follows; anything else would leave a slot that is
  // neither empty nor a monster.
  if (IsMonsterType(type)) {
    chase[0] = ChaseSlot{type, level, hitPoints};
  }
  DrawChaseColumn();
}

void CDungeonGame::ChaseCloseIn() {
  if (chase[0].type >= 0) {
    const CCharacter& ch = Character();
    // A returning monster keeps its wounds and has no tricks left.
    StartEncounter(ch.posX, ch.posY, ch.posZ, chase[0].type, chase[0].level, chase[0].hitPoints, true);
  }
  // The one just met has left the queue, whatever came of the meeting.
  for (int32_t i = 0; i < CHASE_SLOTS - 1; ++i) chase[i] = chase[i + 1];
  chase[CHASE_SLOTS - 1] = ChaseSlot{};
  DrawChaseColumn();
}

void CDungeonGame::DrawChaseColumn() {
  screen.FillRect(&ChaseRect, 0);
  for (int32_t i = 0; i < kMarkedSlots; ++i) {
    if (chase[i].type >= 0) screen.BltFast(352, 16 * i, pictures.chaseMarker, nullptr, BLT_OPAQUE);
  }
}
