// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::HandleAltar(uint32_t) { }
void CDungeonGame::HandleAltarDonate(uint32_t) { }
void CDungeonGame::HandleAltarGold(uint32_t) { }
void CDungeonGame::HandleFountain(uint32_t) { }
void CDungeonGame::HandleCube(uint32_t) { }
void CDungeonGame::HandleCubeNumber(uint32_t) { }
void CDungeonGame::HandleThrone(uint32_t) { }
void CDungeonGame::SummonLivingMonster() { }
