// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::RunCommands(float) { }
void CDungeonGame::HandleQuitConfirm(uint32_t) { }
void CDungeonGame::HandleHelp(uint32_t) { }
void CDungeonGame::HandleSaveConfirm(uint32_t) { }
