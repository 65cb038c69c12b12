// Not built yet: each operation here does nothing until its rules land.
#include "play/dungeon_game.h"

void CDungeonGame::CastSpell() { }
void CDungeonGame::HandleSpellLevel(uint32_t) { }
void CDungeonGame::HandleSpellNumber(uint32_t) { }
void CDungeonGame::HandleSpellList(uint32_t) { }
