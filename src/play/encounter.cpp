// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::MonsterCheck(int32_t, int32_t, int32_t) { }
bool CDungeonGame::StartEncounter(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, bool) { return false; }
void CDungeonGame::MonsterHeals(int32_t, int32_t, int32_t) { }
void CDungeonGame::MonsterSteals(int32_t, int32_t, int32_t) { }
bool CDungeonGame::MonsterGives(int32_t, int32_t, int32_t) { return false; }
void CDungeonGame::HandleFightMenu(uint32_t) { }
void CDungeonGame::HandleApproach(uint32_t) { }
void CDungeonGame::FinishTurn() { }
void CDungeonGame::PlayerAttacks() { }
void CDungeonGame::MonsterAttacks() { }
bool CDungeonGame::MonsterDefeated() { return false; }
bool CDungeonGame::EvadeStep() { return false; }
void CDungeonGame::AdjustStat() { }
