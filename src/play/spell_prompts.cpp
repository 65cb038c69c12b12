// The questions some spells leave open: a helpless monster waiting for the
// killing blow, the direction of PASS WALL and the three offsets of TELEPORT.
#include <cmath>
#include <cstdint>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"

namespace {

constexpr uint32_t KEY_PAD_PLUS = 107;
constexpr uint32_t KEY_EQUALS = 187;
constexpr uint32_t KEY_PAD_MINUS = 109;
constexpr uint32_t KEY_MINUS = 189;

}  // namespace

void CDungeonGame::HandleHold(uint32_t key) {
  const bool sleeping = promptState == PS_MONSTER_SLEEPING;
  if (key == KEY_RETURN) {
    CRandom& random = App().Random();
    const int32_t level = monsterLevel;
    bool kills = false;
    switch (promptState) {
      case PS_MONSTER_SLEEPING: kills = random.Mod(10) > 2; break;
      // The web holds all but the strongest: whole twentieths of its level
      // count against the blow.
      case PS_MONSTER_WEBBED: kills = random.Fraction() - level / 20 > Single(0.2f); break;
      case PS_MONSTER_CHARMED: kills = random.Fraction() - level / 20.0 > Single(0.2f); break;
      case PS_MONSTER_HELD: kills = random.Mod(10) > 2 + Single(0.03f) * level; break;
      default: break;
    }
    if (kills) {
      PrintLine("IT DIED...");
      monsterHitPoints = 0;
      MonsterDefeated();
      return;
    }
  }
  // Freed, the monster does not strike at once: the fight menu comes back.
  PrintLine(sleeping ? "IT WOKE UP!!" : "IT BROKE FREE!!");
  FlipPause(1000);
  ReturnToFightMenu();
}

void CDungeonGame::HandleSpellDirection(uint32_t key) {
  CCharacter& ch = Character();
  int32_t dx = 0;
  int32_t dy = 0;
  const char* word = nullptr;
  // The arrows and the movement letters by their own codes only: the codes
  // 32 above them are keypad digits and function keys.
  if (key == 37 || key == 'A') {
    dx = -1;
    word = "WEST";
  } else if (key == 38 || key == 'W') {
    dy = -1;
    word = "NORTH";
  } else if (key == 39 || key == 'D') {
    dx = 1;
    word = "EAST";
  } else if (key == 40 || key == 'X') {
    dy = 1;
    word = "SOUTH";
  }
  if (word == nullptr) {
    PrintLine("???");
    PrintLine("DIRECTION->");
    FlipPause(700);
    EndPrompt();
    return;
  }
  // The same key press also set a movement flag; it must not move the
  // adventurer a second time.
  ch.ClearCommandFlags();
  // Through any wall, the outer walls of the level too; the new cell gets
  // no arrival.
  ch.posX = WrapAdd(ch.posX, dx);
  ch.posY = WrapAdd(ch.posY, dy);
  PrintMore(word);
  FlipPause(800);
  PrintLine("****POOF****");
  FlipPause(800);
  HideSprite();
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  ChaseFallBack();
  EndPrompt();
  ch.ClearCommandFlags();
  promptState = PS_NONE;
}

void CDungeonGame::HandleTeleportOffset(uint32_t key) {
  int32_t* value = &teleportNorth;
  int32_t column = 14;  // right after "+NORTH/-SOUTH:"
  if (promptState == PS_TELEPORT_EAST) {
    value = &teleportEast;
    column = 12;  // "+EAST/-WEST:"
  } else if (promptState == PS_TELEPORT_UP) {
    value = &teleportUp;
    column = 10;  // "+UP/-DOWN:"
  }

  const bool plus = key == KEY_PAD_PLUS || key == KEY_EQUALS;
  const bool minus = key == KEY_PAD_MINUS || key == KEY_MINUS;
  if (plus || minus) {
    *value = WrapAdd(*value, plus ? 1 : -1);
    messageColumn = column;
    EraseMessageCells(column);
    PrintMoreF("%d", *value);
    return;
  }
  if (key != KEY_RETURN) return;
  switch (promptState) {
    case PS_TELEPORT_NORTH:
      PrintLine("+EAST/-WEST:0");
      promptState = PS_TELEPORT_EAST;
      break;
    case PS_TELEPORT_EAST:
      PrintLine("+UP/-DOWN:0");
      promptState = PS_TELEPORT_UP;
      break;
    default: TeleportByOffsets(); break;
  }
}

void CDungeonGame::TeleportByOffsets() {
  CCharacter& ch = Character();
  const int32_t e = teleportEast;
  const int32_t n = teleportNorth;
  const int32_t u = teleportUp;
  const int32_t x = WrapAdd(ch.posX, e);
  const int32_t y = WrapSub(ch.posY, n);
  const int32_t z = WrapSub(ch.posZ, u);
  // A level counts as five cells. Squared in doubles: the offsets have no
  // bounds, and their squares outgrow every integer type.
  const double de = e;
  const double dn = n;
  const double du = 5.0 * u;
  const int64_t distance = TruncToInt32(std::sqrt(de * de + dn * dn + du * du));
  if (distance > 5 * int64_t{ch.dangerLevel}) {
    // Not spent: the offsets are entered again from nothing.
    ClearMessages();
    PrintLine("TOO FAR...TRY AGAIN");
    Flip();
    teleportNorth = teleportEast = teleportUp = 0;
    PauseMs(1500);
    ClearMessages();
    PrintLine("+NORTH/-SOUTH:0");
    promptState = PS_TELEPORT_NORTH;
    return;
  }
  if (z < 1) {
    ClearMessages();
    PrintLine("ONLY THIN AIR....THE SPELL FAILS..");
    EndPrompt();
    promptState = PS_NONE;
    return;
  }
  ch.posX = x;
  ch.posY = y;
  ch.posZ = z;
  FlipPause(800);
  PrintLine("****POOF****");
  FlipPause(800);
  HideSprite();
  DrawView(0, x, y, z);
  DrawStatusPanel();
  ClearChaseQueue();
  EndPrompt();
  promptState = PS_NONE;
}
