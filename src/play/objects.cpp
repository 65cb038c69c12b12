// The small box with four coloured buttons, and the random objects of an
// arrival: treasure, treasure chests and items.
#include <cmath>
#include <cstdint>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/tables.h"
#include "shell/sound_kit.h"

// --- Box -------------------------------------------------------------------

void CDungeonGame::NewBoxCode() {
  // Each colour is an index 0..3 into the letter and word tables of HandleBoxButton; repeats are
  // allowed.
  for (int32_t& colour : state.prompt.boxCode) colour = random.Mod(4);
}

void CDungeonGame::AskForButton() {
  view.PrintLine("PUSH rED, gREEN, yELLOW, bLUE,");
  view.PrintLine("OR sTOP");
}

void CDungeonGame::HandleBox(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'P')) {
    view.PrintLine("PUSH");
    view.FlipPause(1000);
    view.ClearMessages();
    AskForButton();
    // Every push starts again at the first button, while boxCode stays as it was, so what was
    // learnt at an earlier box still holds.
    state.prompt.boxStep = 0;
    state.prompt.state = PS_BOX_BUTTON;
    ch.ClearCommandFlags();
    return;
  }
  // The box stays on the view.
  view.PrintLine("IGNORE");
  ch.ClearCommandFlags();
  ClosePrompt();
}

// Takes one button per call. The prompt stays in PS_BOX_BUTTON between right buttons, and boxStep
// carries the progress to the next key.
void CDungeonGame::HandleBoxButton(uint32_t key) {
  static const char* const kWords[4] = {"RED", "GREEN", "YELLOW", "BLUE"};
  static const char kLetters[4] = {'R', 'G', 'Y', 'B'};
  CCharacter& ch = Character();

  int32_t colour = -1;
  for (int32_t c = 0; c < 4; ++c) {
    if (IsLetter(key, kLetters[c])) colour = c;
  }
  // Any key other than R, G, Y or B counts as stopping, not just S.
  if (colour < 0) {
    view.PrintLine("STOP");
    ch.ClearCommandFlags();
    ClosePrompt();
    view.HideSprite();
    return;
  }

  view.PrintLine(kWords[colour]);
  view.FlipPause(1000);
  ch.ClearCommandFlags();
  // Clamped to 0..3 so that it can index boxCode whatever the state holds.
  const int32_t step = state.prompt.boxStep < 0 ? 0 : (state.prompt.boxStep > 3 ? 3 : state.prompt.boxStep);
  if (state.prompt.boxCode[step] == colour && step >= 3) {
    // Every box now needs a new combination.
    NewBoxCode();
    view.PrintLine("IT OPENS!!!!");
    const double z = ch.posZ;
    // Worked in double, so a deep level can't overflow before the conversion. At depth 2 a roll of
    // 500 gives 2 * 2 * 500 + 1.5, cut to 2001; a roll of 0 still pays 1.
    const int32_t g = TruncToInt32(z * z * double(random.Mod(20000)) + 1.5);
    view.FlipPause(1400);
    ch.gold = SatAdd(ch.gold, g);
    DrawStatusPanel();
    view.PrintLine("INSIDE YOU FIND JEWELS");
    view.PrintLineF(colour <= 1 ? "WORTH %d IN GOLD!" : "WORTH %d IN GOLD!!", g);
    ClosePrompt();
    view.HideSprite();
    ChaseCloseIn();
  } else if (state.prompt.boxCode[step] == colour) {
    view.ClearMessages();
    AskForButton();
    state.prompt.boxStep = step + 1;
  } else {
    // A wrong button keeps the combination, so it can be learnt box by box.
    const int32_t d = SatMul(random.Mod(6), ch.posZ);
    sound.PlaySound(-1, view.Sounds().bolt);
    view.PrintLine("AN ELECTRIC BOLT SHOOTS THROUGH YOU!!");
    view.FlipPause(1400);
    // The bolt is a roll of 0..5 times the depth, so it can do no damage at all, yet the box
    // closes either way.
    ch.hitPoints = SatSub(ch.hitPoints, d);
    DrawStatusPanel();
    view.PrintLineF("YOU SUFFER %d POINTS OF DAMAGE", d);
    if (CheckDeath("YOU DIED...", true, DeathCause::Box)) return;
    ClosePrompt();
    view.HideSprite();
    ChaseCloseIn();
  }
}

// --- Treasure, chests, items ----------------------------------------------

void CDungeonGame::LeaveObject(const char* answer) {
  CCharacter& ch = Character();
  view.PrintMore(answer);
  view.HideSprite();
  ClosePrompt();
  // Walking away skips the ChaseCloseIn that DoneWithObject makes, so leaving an object does not
  // bring the chasers nearer.
  ResumeCell(ch.posX, ch.posY, ch.posZ, false);
}

// Rolls the item into state.found, where HandleItem later reads it. The caller has to open the
// PS_ITEM prompt.
void CDungeonGame::SeeItem() {
  state.found.itemKind = random.Mod(ITEM_KINDS);
  // High bonuses are the common ones: the root of a uniform number.
  const double u = random.Fraction();
  // With danger level 3 and u = 0.25 this is 0.5 * 4 + 1.5 = 3.5, cut to 3. The result runs from 1
  // to the danger level plus 2.
  state.found.itemBonus = TruncToInt32(std::sqrt(u) * (double(Character().dangerLevel) + 1.0) + 1.0 + 0.5);
  view.ClearMessages();
  if (state.found.itemKind <= ITEM_RING_PROTECTION) {
    view.PrintLineF("YOU SEE A %s + %d", ItemNames[state.found.itemKind], state.found.itemBonus);
  } else {
    view.PrintLineF("YOU SEE A %s", ItemNames[state.found.itemKind]);
  }
  view.FlipPause(800);
}

// With danger level 3 and scale 10 the roll is 0..2, so the damage is 1, 11 or 21, never 0.
int32_t CDungeonGame::TrapDamage(int32_t scale) {
  return SatAdd(SatMul(random.Mod(Character().dangerLevel), scale), 1);
}

void CDungeonGame::SpringTrap(const char* what, int32_t damage) {
  view.PrintLine(what);
  LoseHitPoints("YOU SUFFER %d POINTS DAMAGE", damage);
}

// The format needs exactly one %d. Neither the status panel nor death is handled here, so callers
// follow up with DrawStatusPanel and CheckDeath.
void CDungeonGame::LoseHitPoints(const char* format, int32_t damage) {
  view.PrintLineF(format, damage);
  Character().hitPoints = SatSub(Character().hitPoints, damage);
}

// On false the object has already been left and the prompt closed, so the handler must return at
// once.
bool CDungeonGame::ReachForObject(uint32_t key, const char* leave, const char* take) {
  if (key != KEY_RETURN) {
    LeaveObject(leave);
    return false;
  }
  view.PrintMore(take);
  view.FlipPause(1000);
  return true;
}

void CDungeonGame::DoneWithObject() {
  ClosePrompt();
  ChaseCloseIn();
  const CCharacter& ch = Character();
  ResumeCell(ch.posX, ch.posY, ch.posZ, false);
}

void CDungeonGame::HandleTreasure(uint32_t key) {
  CCharacter& ch = Character();
  if (!ReachForObject(key, " LEAVE IT", " SNARFED IT")) return;
  view.HideSprite();
  // Detecting the trap only warned; it goes off all the same.
  if (state.found.trapFlag != 0) {
    SpringTrap("IT'S TRAPPED!", TrapDamage(3));
    DrawStatusPanel();
    if (CheckDeath("YOU DIED...", true, DeathCause::Trap)) return;
  }
  // REFUSE (kind 0) is always worth 1.
  const double f = random.Fraction();
  // With f = 0.5, kind 4 and danger level 2 this is 0.5 * 4 * 2 * 200 + 1.5, cut to 801.
  const int32_t g = TruncToInt32(f * double(state.found.treasureKind) * double(ch.dangerLevel) * 200.0 + 1.5);
  view.PrintLineF("IT'S WORTH %d GOLD", g);
  ch.gold = SatAdd(ch.gold, g);
  DrawStatusPanel();
  DoneWithObject();
}

void CDungeonGame::HandleChest(uint32_t key) {
  CCharacter& ch = Character();
  if (!ReachForObject(key, " IGNORE IT", " OPEN IT")) return;
  if (state.found.trapFlag != 0) {
    SpringTrap("CHEST EXPLODES!", TrapDamage(10));
    if (CheckDeath("YOU DIED...", true, DeathCause::Trap)) return;
    DrawStatusPanel();
    view.FlipPause(1200);
    view.ClearMessages();
  }
  // About one chest in ten is empty: a roll of 950 gives 0.95 and ends here, 500 goes on to the
  // gold.
  if (double(random.Mod(1000)) / 1000.0 > Single(0.9f)) {
    // Nothing more happens on this cell: no chaser moves, no arrival goes on.
    view.PrintLine("INSIDE THERE ARE ONLY COBWEBS...");
    ClosePrompt();
    return;
  }
  const double danger = ch.dangerLevel;
  const int32_t g = TruncToInt32(danger * danger * double(random.Mod(1000)) + 1.5);
  view.PrintLineF("INSIDE IS %d GOLD PIECES!", g);
  ch.gold = SatAdd(ch.gold, g);
  DrawStatusPanel();
  // Rolls 6..9 add an item, four chests in ten; the gold is already paid by then.
  if (random.Mod(10) > 5) {
    // An item inside keeps the chest's trap.
    view.FlipPause(1500);
    SeeItem();
    // The state is still PS_CHEST, and OpenPrompt does nothing unless it is PS_NONE.
    state.prompt.state = PS_NONE;
    view.PrintLine("<RET> TO PICK IT UP:");
    OpenPrompt(PS_ITEM);
    return;
  }
  view.HideSprite();
  DoneWithObject();
}

void CDungeonGame::HandleItem(uint32_t key) {
  CCharacter& ch = Character();
  if (!ReachForObject(key, " LEAVE IT", " TAKE IT")) return;
  view.HideSprite();
  // A kind outside the table becomes -1, which keeps it from indexing ch.items below.
  const int32_t kind = state.found.itemKind < 0 || state.found.itemKind >= ITEM_KINDS ? -1 : state.found.itemKind;
  // The trap matters only for a sword; other items are taken normally even with the flag set.
  if (state.found.trapFlag != 0 && kind == ITEM_SWORD) {
    // The sword is not taken.
    SpringTrap("IT'S A HOSTILE SWORD!!", random.Mod(5) + 1);
    DrawStatusPanel();
    if (CheckDeath("YOU DIED...", true, DeathCause::Trap)) return;
    EndPrompt();
  } else {
    view.PrintLine("IT'S YOURS!");
    if (kind >= 0) {
      // Equipment takes the new bonus, higher or lower; scrolls and potions count.
      ch.items[kind] = SatAdd(ch.items[kind], 1);
      // Replaces the count just added: armour held at 5 becomes 2 if the find is + 2, while 3
      // potions simply become 4.
      if (kind <= ITEM_RING_PROTECTION) ch.items[kind] = state.found.itemBonus;
    }
  }
  DrawStatusPanel();
  DoneWithObject();
}
