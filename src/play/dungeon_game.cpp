#include "play/dungeon_game.h"

CDungeonGame::CDungeonGame(CGameApp& app) : CGameView(app) {
  for (int32_t i = 0; i < CHASE_SLOTS; ++i) {
    chaseTypes[i] = chaseLevels[i] = chaseHitPoints[i] = -1;
  }
  NewBoxCode();
}

void CDungeonGame::ResetView() {
  NewBoxCode();
  ClearChaseQueue();
  CGameView::ResetView();
}
