#include "play/dungeon_game.h"

CDungeonGame::CDungeonGame(CGameApp& app, const PlayOptions& options) : CGameView(app), options(options) {
  NewBoxCode();
}

void CDungeonGame::ResetView() {
  NewBoxCode();
  ClearChaseQueue();
  CGameView::ResetView();
}
