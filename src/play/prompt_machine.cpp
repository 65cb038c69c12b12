// The prompt machine: the pending question gets the next key. Also the
// answers at a pit, a stairway and the inn above the first level.
#include <algorithm>
#include <cmath>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/tables.h"

void CDungeonGame::HandlePromptKey(uint32_t key) {
  if (prompt.state == PS_NONE) return;
  Character().ResetIdle();
  switch (prompt.state) {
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
  if (prompt.state == PS_NONE) prompt.state = state;
}


void CDungeonGame::SinkAdventurer() {
  CCharacter& ch = Character();
  // One pixel down and one row shorter each step, into the floor.
  for (int32_t i = 0; i < 48; ++i) {
    PauseMs(10);
    DrawView(0, ch.posX, ch.posY, ch.posZ);
    const CRect figure{0, 0, 48, 48 - i};
    screen.BltFast(kAdventurerX, kAdventurerY + i, pictures.adventurer, &figure, BLT_KEYED);
    Flip();
  }
}

void CDungeonGame::HandlePit(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'Y')) {
    App().Sound().PlaySound(-1, sounds.pit);
    PrintLine("YES");
    HideAdventurer();
    SinkAdventurer();
    PauseMs(500);
    ShowAdventurer();
    ch.posZ = WrapAdd(ch.posZ, 1);
    DrawView(0, ch.posX, ch.posY, ch.posZ);
    DrawStatusPanel();
    ClearChaseQueue();
    Flip();
    // "YES" stays until the idle timer or the next command clears it.
    prompt.state = PS_NONE;
    return;
  }
  PrintLine("NO");
  HideSprite();
  EndPrompt();
  ch.ClearCommandFlags();
  prompt.state = PS_NONE;
}

void CDungeonGame::HandleStairs(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'D')) {
    if (found.stairsDownOffered == 0) return;  // not a way this stairway goes
    PrintLine("DOWN");
    ch.ClearCommandFlags();
    HideSprite();
    EndPrompt();
    ClearChaseQueue();
    ch.posZ = WrapAdd(ch.posZ, 1);
    DrawView(0, ch.posX, ch.posY, ch.posZ);
    DrawStatusPanel();
    prompt.state = PS_NONE;
    return;
  }
  if (IsLetter(key, 'U')) {
    if (found.stairsUpOffered == 0) return;
    PrintLine("UP");
    HideSprite();
    ch.posZ = WrapAdd(ch.posZ, -1);
    ClearChaseQueue();
    ch.ClearCommandFlags();
    if (ch.posZ > 0) {
      EndPrompt();
      DrawView(0, ch.posX, ch.posY, ch.posZ);
      DrawStatusPanel();
      prompt.state = PS_NONE;
    } else {
      ArriveAtInn();
    }
    return;
  }
  ch.ClearCommandFlags();
  PrintMore("STAY");
  EndPrompt();
  prompt.state = PS_NONE;
}

namespace {

// A digit 0..9 from a position product; C's remainder may be negative
// outside the playable area, and a name table has no negative entries.
int32_t InnDigit(int32_t v) {
  const int32_t d = v % 10;
  return d < 0 ? d + 10 : d;
}

// Banked gold earns experience up to 2^(level + 1) thousand. Computed as a
// real: past level 30 no purse reaches it, and it must not overflow.
double CashInCap(int32_t level) {
  const int32_t exponent = std::clamp(level, -1100, 1100) + 1;
  return std::ldexp(1000.0, exponent);
}

}  // namespace

void CDungeonGame::ArriveAtInn() {
  CCharacter& ch = Character();
  FlipPause(600);
  DrawStatusPanel();
  prompt.state = PS_INN;

  // The inn is named after where its stairs come up.
  const int32_t a = InnDigit(WrapMul(ch.posX, ch.posY));
  const int32_t n = InnDigit(WrapAdd(ch.posX, ch.posY));
  const int32_t k = InnDigit(WrapAdd(WrapMul(3, ch.posX), WrapMul(7, ch.posY)));
  ShowInnScreen(InnAdjectives[a], InnNouns[n], InnKinds[k]);
  ClearMessages();
  PrintLine("YOU HAVE FOUND THE");
  PrintLineF("%s %s %s", InnAdjectives[a], InnNouns[n], InnKinds[k]);
  FlipPause(2400);

  if (ch.gold > 0) {
    ch.goldInSafe = SatAdd(ch.goldInSafe, ch.gold);
    const double cap = CashInCap(ch.level);
    if (cap > static_cast<double>(ch.gold)) {
      ch.experience = SatAdd(ch.experience, ch.gold);
    } else {
      ch.experience = SatAdd(ch.experience, TruncToInt32(cap - 1.0));
    }
    ch.gold = 0;
    DrawStatusPanel();
    PrintLine("THEY CASH IN YOUR GOLD");
    FlipPause(1000);
    PrintLineF("YOU HAVE %d IN THE SAFE", ch.goldInSafe);
    FlipPause(2400);
    if (CheckLevelUp()) FlipPause(2400);
  }

  ch.ClearEffects();
  ch.hitPoints = ch.hitPointsMax;
  ch.spellUnits = ch.spellUnitsMax;
  ClearMessages();
  PrintLine("YOU SPEND THE NIGHT");
  FlipPause(1400);
  PrintLine("YOU FEEL BETTER");
  DrawStatusPanel();
  FlipPause(2400);
  ShowInnChoices();
}

void CDungeonGame::ShowInnChoices() {
  ClearMessages();
  PrintLine("PRESS <RET> TO RETURN TO DUNGEON,");
  PrintLine("<F1> SAVE CHARACTER ON DISK");
}

void CDungeonGame::HandleInn(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    PrintLine("REENTER");
    ch.posZ = WrapAdd(ch.posZ, 1);
    EndPrompt();
    HideInnScreen();
    DrawStatusPanel();
    prompt.state = PS_NONE;
    return;
  }
  if (key == KEY_F1) {
    if (App().SaveCharacter()) {
      PrintLineF("%s SAVED", ch.name);
    } else {
      PrintLineF("%s COULD NOT BE SAVED", ch.name);
    }
    FlipPause(2400);
    ShowInnChoices();
  }
}
