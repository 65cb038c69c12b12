// The prompt machine: the pending question gets the next key. Also the
// answers at a pit, a stairway and the inn above the first level.
#include <algorithm>
#include <cmath>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/spell_book.h"
#include "rules/tables.h"

void CDungeonGame::HandlePromptKey(uint32_t key) {
  if (state.prompt.state == PS_NONE) return;
  Character().ResetIdle();
  switch (state.prompt.state) {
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
    case PS_SPELL_DIRECTION: HandleSpellDirection(key); break;
    case PS_TELEPORT_NORTH:
    case PS_TELEPORT_EAST:
    case PS_TELEPORT_UP: HandleTeleportOffset(key); break;
    case PS_QUIT_CONFIRM: HandleQuitConfirm(key); break;
    case PS_HELP: HandleHelp(key); break;
    case PS_SAVE_CONFIRM: HandleSaveConfirm(key); break;
    default:
      // A helpless monster waits on its hold spell's blow; any other state
      // is never opened, and the key is dropped.
      if (const Spell* hold = HoldSpellFor(state.prompt.state)) HandleHold(key, *hold);
      break;
  }
}

void CDungeonGame::OpenPrompt(int32_t prompt) {
  if (state.prompt.state == PS_NONE) state.prompt.state = prompt;
}

void CDungeonGame::ClosePrompt() {
  EndPrompt();
  state.prompt.state = PS_NONE;
}

void CDungeonGame::HandlePit(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'Y')) {
    sound.PlaySound(-1, view.Sounds().pit);
    view.PrintLine("YES");
    view.HideAdventurer();
    view.SinkAdventurer();
    view.PauseMs(500);
    view.ShowAdventurer();
    ch.posZ = WrapAdd(ch.posZ, 1);
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
    DrawStatusPanel();
    ClearChaseQueue();
    view.Flip();
    // "YES" stays until the idle timer or the next command clears it.
    state.prompt.state = PS_NONE;
    return;
  }
  view.PrintLine("NO");
  view.HideSprite();
  ClosePrompt();
  ch.ClearCommandFlags();
}

void CDungeonGame::HandleStairs(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'D')) {
    if (state.found.stairsDownOffered == 0) return;  // not a way this stairway goes
    view.PrintLine("DOWN");
    ch.ClearCommandFlags();
    view.HideSprite();
    ClosePrompt();
    ClearChaseQueue();
    ch.posZ = WrapAdd(ch.posZ, 1);
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
    DrawStatusPanel();
    return;
  }
  if (IsLetter(key, 'U')) {
    if (state.found.stairsUpOffered == 0) return;
    view.PrintLine("UP");
    view.HideSprite();
    ch.posZ = WrapAdd(ch.posZ, -1);
    ClearChaseQueue();
    ch.ClearCommandFlags();
    if (ch.posZ > 0) {
      ClosePrompt();
      view.DrawView(0, ch.posX, ch.posY, ch.posZ);
      DrawStatusPanel();
    } else {
      ArriveAtInn();
    }
    return;
  }
  ch.ClearCommandFlags();
  view.PrintMore("STAY");
  ClosePrompt();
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
  view.FlipPause(600);
  DrawStatusPanel();
  state.prompt.state = PS_INN;

  // The inn is named after where its stairs come up.
  const int32_t a = InnDigit(WrapMul(ch.posX, ch.posY));
  const int32_t n = InnDigit(WrapAdd(ch.posX, ch.posY));
  const int32_t k = InnDigit(WrapAdd(WrapMul(3, ch.posX), WrapMul(7, ch.posY)));
  view.ShowInnScreen(InnAdjectives[a], InnNouns[n], InnKinds[k]);
  view.ClearMessages();
  view.PrintLine("YOU HAVE FOUND THE");
  view.PrintLineF("%s %s %s", InnAdjectives[a], InnNouns[n], InnKinds[k]);
  view.FlipPause(2400);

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
    view.PrintLine("THEY CASH IN YOUR GOLD");
    view.FlipPause(1000);
    view.PrintLineF("YOU HAVE %d IN THE SAFE", ch.goldInSafe);
    view.FlipPause(2400);
    if (CheckLevelUp()) view.FlipPause(2400);
  }

  ch.ClearEffects();
  ch.hitPoints = ch.hitPointsMax;
  ch.spellUnits = ch.spellUnitsMax;
  view.ClearMessages();
  view.PrintLine("YOU SPEND THE NIGHT");
  view.FlipPause(1400);
  view.PrintLine("YOU FEEL BETTER");
  DrawStatusPanel();
  view.FlipPause(2400);
  ShowInnChoices();
}

void CDungeonGame::ShowInnChoices() {
  view.ClearMessages();
  view.PrintLine("PRESS <RET> TO RETURN TO DUNGEON,");
  view.PrintLine("<F1> SAVE CHARACTER ON DISK");
}

void CDungeonGame::HandleInn(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    view.PrintLine("REENTER");
    ch.posZ = WrapAdd(ch.posZ, 1);
    ClosePrompt();
    view.HideInnScreen();
    DrawStatusPanel();
    return;
  }
  if (key == KEY_F1) {
    if (flow.SaveCharacter()) {
      view.PrintLineF("%s SAVED", ch.name);
    } else {
      view.PrintLineF("%s COULD NOT BE SAVED", ch.name);
    }
    view.FlipPause(2400);
    ShowInnChoices();
  }
}
