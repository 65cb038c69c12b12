// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::HandleHold(uint32_t) { }
void CDungeonGame::HandleSpellDirection(uint32_t) { }
void CDungeonGame::HandleTeleportOffset(uint32_t) { }
