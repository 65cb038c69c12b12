// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::EnterCell(int32_t, int32_t, int32_t) { }
void CDungeonGame::ResumeCell(int32_t, int32_t, int32_t, bool) { }
void CDungeonGame::FindObject(int32_t, int32_t, int32_t) { }
void CDungeonGame::FindFeature(int32_t, int32_t, int32_t) { }
void CDungeonGame::TeleportJump(int32_t, int32_t) { }
