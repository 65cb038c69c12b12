/*
 * Gives each new game a fresh box code and no followers.
 */
#include "play/dungeon_game.h"

CDungeonGame::CDungeonGame(CGameApp& app) : CGameView(app) { NewBoxCode(); }

void CDungeonGame::ResetView() {
  NewBoxCode();
  ClearChaseQueue();
  CGameView::ResetView();
}
