#include "play/dungeon_game.h"
#include "rules/character.h"

void CDungeonGame::HandlePromptKey(uint32_t key) {
  if (promptState == PS_NONE) return;
  Character().ResetIdle();
  switch (promptState) {
    case PS_PIT: HandlePit(key); break;
    case PS_STAIRS: HandleStairs(key); break;
    case PS_ALTAR: HandleAltar(key); break;
    case PS_FOUNTAIN: HandleFountain(key); break;
    case PS_CUBE: HandleCube(key); break;
    case PS_THRONE: HandleThrone(key); break;
    case PS_BOX: HandleBox(key); break;
    case PS_TREASURE: HandleTreasure(key); break;
    case PS_FIGHT_MENU: HandleFightMenu(key); break;
    case PS_INN: HandleInn(key); break;
    case PS_ALTAR_DONATE: HandleAltarDonate(key); break;
    case PS_ALTAR_GOLD: HandleAltarGold(key); break;
    case PS_CUBE_NUMBER: HandleCubeNumber(key); break;
    case PS_BOX_BUTTON: HandleBoxButton(key); break;
    case PS_CHEST: HandleChest(key); break;
    case PS_ITEM: HandleItem(key); break;
    case PS_APPROACH: HandleApproach(key); break;
    case PS_SPELL_LEVEL: HandleSpellLevel(key); break;
    case PS_SPELL_NUMBER: HandleSpellNumber(key); break;
    case PS_SPELL_LIST: HandleSpellList(key); break;
    case PS_MONSTER_SLEEPING:
    case PS_MONSTER_WEBBED:
    case PS_MONSTER_CHARMED:
    case PS_MONSTER_HELD: HandleHold(key); break;
    case PS_SPELL_DIRECTION: HandleSpellDirection(key); break;
    case PS_TELEPORT_NORTH:
    case PS_TELEPORT_EAST:
    case PS_TELEPORT_UP: HandleTeleportOffset(key); break;
    case PS_QUIT_CONFIRM: HandleQuitConfirm(key); break;
    case PS_HELP: HandleHelp(key); break;
    case PS_SAVE_CONFIRM: HandleSaveConfirm(key); break;
    default: break;  // never opened: the key is dropped
  }
}

void CDungeonGame::OpenPrompt(int32_t state) {
  if (promptState == PS_NONE) promptState = state;
}

// Not built yet: each operation below does nothing until its rules land.
void CDungeonGame::HandlePit(uint32_t) {}
void CDungeonGame::HandleStairs(uint32_t) {}
void CDungeonGame::HandleInn(uint32_t) {}
void CDungeonGame::ArriveAtInn() {}
void CDungeonGame::SinkAdventurer() {}
