// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::NewBoxCode() { }
void CDungeonGame::HandleBox(uint32_t) { }
void CDungeonGame::HandleBoxButton(uint32_t) { }
void CDungeonGame::HandleTreasure(uint32_t) { }
void CDungeonGame::HandleChest(uint32_t) { }
void CDungeonGame::HandleItem(uint32_t) { }
