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
  CRandom& rnd = App().Random();
  // Each position is drawn on its own, so a colour may come up more than once. The values are
  // compared with the indices of kWords in HandleBoxButton, so the two must keep the same order.
  for (int32_t& colour : prompt.boxCode) colour = rnd.Mod(4);
}

// Only prints. The caller sets the state and the step, since the same question is asked again
// after each right button.
void CDungeonGame::AskForButton() {
  PrintLine("PUSH rED, gREEN, yELLOW, bLUE,");
  PrintLine("OR sTOP");
}

void CDungeonGame::HandleBox(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'P')) {
    PrintLine("PUSH");
    FlipPause(1000);
    ClearMessages();
    AskForButton();
    // The step starts over at every box but the combination does not change here, so what was
    // learnt at an earlier box still holds.
    prompt.boxStep = 0;
    prompt.state = PS_BOX_BUTTON;
    ch.ClearCommandFlags();
    return;
  }
  // The box stays on the view.
  PrintLine("IGNORE");
  ch.ClearCommandFlags();
  EndPrompt();
  prompt.state = PS_NONE;
}

void CDungeonGame::HandleBoxButton(uint32_t key) {
  static const char* const kWords[4] = {"RED", "GREEN", "YELLOW", "BLUE"};
  static const char kLetters[4] = {'R', 'G', 'Y', 'B'};
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();

  // Any key that is not one of the four letters leaves -1 and counts as STOP, not just the S.
  int32_t colour = -1;
  for (int32_t c = 0; c < 4; ++c) {
    if (IsLetter(key, kLetters[c])) colour = c;
  }
  if (colour < 0) {
    PrintLine("STOP");
    ch.ClearCommandFlags();
    EndPrompt();
    HideSprite();
    prompt.state = PS_NONE;
    return;
  }

  PrintLine(kWords[colour]);
  FlipPause(1000);
  ch.ClearCommandFlags();
  // Keeps the index within the four positions of the combination, whatever boxStep holds.
  const int32_t step = prompt.boxStep < 0 ? 0 : (prompt.boxStep > 3 ? 3 : prompt.boxStep);
  // Only a right button at step 3 opens the box; a right one at steps 0 to 2 falls to the next
  // branch and moves on by one.
  if (prompt.boxCode[step] == colour && step >= 3) {
    // Every box now needs a new combination.
    NewBoxCode();
    PrintLine("IT OPENS!!!!");
    const double z = ch.posZ;
    // Worked in doubles, so the square of the depth cannot overflow. On level 3 a draw of 10000
    // gives 9 * 10000 + 1.5, cut to 90001; a draw of 0 still gives 1.
    const int32_t g = TruncToInt32(z * z * double(rnd.Mod(20000)) + 1.5);
    FlipPause(1400);
    ch.gold = SatAdd(ch.gold, g);
    DrawStatusPanel();
    PrintLine("INSIDE YOU FIND JEWELS");
    // The last button picks the text: red and green end in one exclamation mark, yellow and blue
    // in two.
    PrintLineF(colour <= 1 ? "WORTH %d IN GOLD!" : "WORTH %d IN GOLD!!", g);
    EndPrompt();
    HideSprite();
    prompt.state = PS_NONE;
    ChaseCloseIn();
  } else if (prompt.boxCode[step] == colour) {
    ClearMessages();
    AskForButton();
    prompt.boxStep = step + 1;
  } else {
    // A wrong button keeps the combination, so it can be learnt box by box.
    const int32_t d = SatMul(rnd.Mod(6), ch.posZ);
    App().Sound().PlaySound(-1, sounds.bolt);
    PrintLine("AN ELECTRIC BOLT SHOOTS THROUGH YOU!!");
    FlipPause(1400);
    // The damage is a draw of 0 to 5 times the depth: on level 4 it is 0, 4, 8, 12, 16 or 20, so a
    // bolt may also do nothing.
    ch.hitPoints = SatSub(ch.hitPoints, d);
    DrawStatusPanel();
    PrintLineF("YOU SUFFER %d POINTS OF DAMAGE", d);
    if (CheckDeath("YOU DIED...", true, DeathCause::Box)) return;
    EndPrompt();
    HideSprite();
    prompt.state = PS_NONE;
    ChaseCloseIn();
  }
}

// --- Treasure, chests, items ----------------------------------------------

void CDungeonGame::LeaveObject(const char* answer) {
  CCharacter& ch = Character();
  PrintMore(answer);
  HideSprite();
  prompt.state = PS_NONE;
  EndPrompt();
  // The state is already PS_NONE here, because OpenPrompt drops a new question while another is
  // pending. Unlike DoneWithObject, leaving an object gives the chasers no step.
  ResumeCell(ch.posX, ch.posY, ch.posZ, false);
}

// Leaves the kind and bonus in found, where HandleItem picks them up. It opens no prompt; the
// caller does that.
void CDungeonGame::SeeItem() {
  CRandom& rnd = App().Random();
  found.itemKind = rnd.Mod(ITEM_KINDS);
  // High bonuses are the common ones: the root of a uniform number.
  const double u = rnd.Fraction();
  // Adding 0.5 before the cut rounds to the nearest number. With danger level 3 and u = 0.25 this
  // is 0.5 * 4 + 1.5 = 3.5, so the bonus is 3; the range at that level is 1 to 5.
  found.itemBonus = TruncToInt32(std::sqrt(u) * (double(Character().dangerLevel) + 1.0) + 1.0 + 0.5);
  ClearMessages();
  if (found.itemKind <= ITEM_RING_PROTECTION) {
    PrintLineF("YOU SEE A %s + %d", ItemNames[found.itemKind], found.itemBonus);
  } else {
    PrintLineF("YOU SEE A %s", ItemNames[found.itemKind]);
  }
  FlipPause(800);
}

// One point plus scale times a draw below the danger level. At danger level 4 a scale of 3 gives
// 1, 4, 7 or 10.
int32_t CDungeonGame::TrapDamage(int32_t scale) {
  return SatAdd(SatMul(App().Random().Mod(Character().dangerLevel), scale), 1);
}

// Neither redraws the panel nor tests for death; the caller must do both.
void CDungeonGame::SpringTrap(const char* what, int32_t damage) {
  PrintLine(what);
  LoseHitPoints("YOU SUFFER %d POINTS DAMAGE", damage);
}

void CDungeonGame::LoseHitPoints(const char* format, int32_t damage) {
  PrintLineF(format, damage);
  Character().hitPoints = SatSub(Character().hitPoints, damage);
}

// On false the object has been left and the prompt closed, so the caller must return at once. On
// true the prompt is still pending and the caller has to close it.
bool CDungeonGame::ReachForObject(uint32_t key, const char* leave, const char* take) {
  if (key != KEY_RETURN) {
    LeaveObject(leave);
    return false;
  }
  PrintMore(take);
  FlipPause(1000);
  return true;
}

void CDungeonGame::DoneWithObject() {
  prompt.state = PS_NONE;
  EndPrompt();
  ChaseCloseIn();
  const CCharacter& ch = Character();
  ResumeCell(ch.posX, ch.posY, ch.posZ, false);
}

void CDungeonGame::HandleTreasure(uint32_t key) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  if (!ReachForObject(key, " LEAVE IT", " SNARFED IT")) return;
  HideSprite();
  // Detecting the trap only warned; it goes off all the same.
  if (found.trapFlag != 0) {
    // The trap comes before the gold, so an adventurer it kills for good gets none.
    SpringTrap("IT'S TRAPPED!", TrapDamage(3));
    DrawStatusPanel();
    if (CheckDeath("YOU DIED...", true, DeathCause::Trap)) return;
  }
  // REFUSE (kind 0) is always worth 1.
  const double f = rnd.Fraction();
  // Kind 2 at danger level 3 with f = 0.5 gives 0.5 * 2 * 3 * 200 + 1.5, cut to 601.
  const int32_t g = TruncToInt32(f * double(found.treasureKind) * double(ch.dangerLevel) * 200.0 + 1.5);
  PrintLineF("IT'S WORTH %d GOLD", g);
  ch.gold = SatAdd(ch.gold, g);
  DrawStatusPanel();
  DoneWithObject();
}

void CDungeonGame::HandleChest(uint32_t key) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  if (!ReachForObject(key, " IGNORE IT", " OPEN IT")) return;
  if (found.trapFlag != 0) {
    SpringTrap("CHEST EXPLODES!", TrapDamage(10));
    if (CheckDeath("YOU DIED...", true, DeathCause::Trap)) return;
    DrawStatusPanel();
    FlipPause(1200);
    ClearMessages();
  }
  if (double(rnd.Mod(1000)) / 1000.0 > Single(0.9f)) {
    // Nothing more happens on this cell: no chaser moves, no arrival goes on.
    PrintLine("INSIDE THERE ARE ONLY COBWEBS...");
    prompt.state = PS_NONE;
    EndPrompt();
    return;
  }
  const double danger = ch.dangerLevel;
  // Grows with the square of the danger level: at level 5 a draw of 400 gives 25 * 400 + 1.5, cut
  // to 10001.
  const int32_t g = TruncToInt32(danger * danger * double(rnd.Mod(1000)) + 1.5);
  PrintLineF("INSIDE IS %d GOLD PIECES!", g);
  ch.gold = SatAdd(ch.gold, g);
  DrawStatusPanel();
  // Draws 6 to 9 out of 0 to 9 pass, so four in ten of the chests with gold also hold an item.
  if (rnd.Mod(10) > 5) {
    // An item inside keeps the chest's trap.
    FlipPause(1500);
    SeeItem();
    // PS_CHEST is still set, and OpenPrompt would ignore PS_ITEM unless it is cleared first.
    prompt.state = PS_NONE;
    PrintLine("<RET> TO PICK IT UP:");
    OpenPrompt(PS_ITEM);
    return;
  }
  HideSprite();
  DoneWithObject();
}

void CDungeonGame::HandleItem(uint32_t key) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  if (!ReachForObject(key, " LEAVE IT", " TAKE IT")) return;
  HideSprite();
  // A kind outside the table becomes -1: the item is still announced as taken, but no slot of
  // ch.items is written.
  const int32_t kind = found.itemKind < 0 || found.itemKind >= ITEM_KINDS ? -1 : found.itemKind;
  // The trap matters for a sword only; any other trapped item is taken as usual.
  if (found.trapFlag != 0 && kind == ITEM_SWORD) {
    // The sword is not taken.
    SpringTrap("IT'S A HOSTILE SWORD!!", rnd.Mod(5) + 1);
    DrawStatusPanel();
    if (CheckDeath("YOU DIED...", true, DeathCause::Trap)) return;
    EndPrompt();
  } else {
    PrintLine("IT'S YOURS!");
    if (kind >= 0) {
      // Equipment takes the new bonus, higher or lower; scrolls and potions count.
      ch.items[kind] = SatAdd(ch.items[kind], 1);
      if (kind <= ITEM_RING_PROTECTION) ch.items[kind] = found.itemBonus;
    }
  }
  DrawStatusPanel();
  DoneWithObject();
}
