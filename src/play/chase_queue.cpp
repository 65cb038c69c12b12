// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::ClearChaseQueue() { }
void CDungeonGame::ChaseFallBack() { }
void CDungeonGame::ChaseAdd(int32_t, int32_t, int32_t) { }
void CDungeonGame::ChaseCloseIn() { }
void CDungeonGame::DrawChaseColumn() { }
