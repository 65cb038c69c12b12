// The questions some spells leave open: a helpless monster waiting for the
// killing blow, the direction of PASS WALL and the three offsets of TELEPORT.
#include <cmath>
#include <cstdint>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "shell/key_table.h"

void CDungeonGame::HandleHold(uint32_t key) {
  const bool sleeping = prompt.state == PS_MONSTER_SLEEPING;
  if (key == KEY_RETURN) {
    CRandom& random = App().Random();
    const int32_t level = monster.level;
    bool kills = false;
    switch (prompt.state) {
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
      monster.hitPoints = 0;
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
  // The direction keys by their own codes only: the codes 32 above the
  // arrows and letters are keypad digits and function keys.
  if (const KeyBinding* row = BindingOfKey(key, KEY_IN_DIRECTION)) {
    switch (row->command) {
      case KeyCommand::West: dx = -1; word = "WEST"; break;
      case KeyCommand::North: dy = -1; word = "NORTH"; break;
      case KeyCommand::East: dx = 1; word = "EAST"; break;
      case KeyCommand::South: dy = 1; word = "SOUTH"; break;
      default: break;
    }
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
  prompt.state = PS_NONE;
}

void CDungeonGame::HandleTeleportOffset(uint32_t key) {
  int32_t* value = &prompt.teleportNorth;
  int32_t column = 14;  // right after "+NORTH/-SOUTH:"
  if (prompt.state == PS_TELEPORT_EAST) {
    value = &prompt.teleportEast;
    column = 12;  // "+EAST/-WEST:"
  } else if (prompt.state == PS_TELEPORT_UP) {
    value = &prompt.teleportUp;
    column = 10;  // "+UP/-DOWN:"
  }

  const bool plus = key == KEY_ADD || key == KEY_OEM_PLUS;
  const bool minus = key == KEY_SUBTRACT || key == KEY_OEM_MINUS;
  if (plus || minus) {
    *value = WrapAdd(*value, plus ? 1 : -1);
    messages.column = column;
    EraseMessageCells(column);
    PrintMoreF("%d", *value);
    return;
  }
  if (key != KEY_RETURN) return;
  switch (prompt.state) {
    case PS_TELEPORT_NORTH:
      PrintLine("+EAST/-WEST:0");
      prompt.state = PS_TELEPORT_EAST;
      break;
    case PS_TELEPORT_EAST:
      PrintLine("+UP/-DOWN:0");
      prompt.state = PS_TELEPORT_UP;
      break;
    default: TeleportByOffsets(); break;
  }
}

void CDungeonGame::TeleportByOffsets() {
  CCharacter& ch = Character();
  const int32_t e = prompt.teleportEast;
  const int32_t n = prompt.teleportNorth;
  const int32_t u = prompt.teleportUp;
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
    prompt.teleportNorth = prompt.teleportEast = prompt.teleportUp = 0;
    PauseMs(1500);
    ClearMessages();
    PrintLine("+NORTH/-SOUTH:0");
    prompt.state = PS_TELEPORT_NORTH;
    return;
  }
  if (z < 1) {
    ClearMessages();
    PrintLine("ONLY THIN AIR....THE SPELL FAILS..");
    EndPrompt();
    prompt.state = PS_NONE;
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
  prompt.state = PS_NONE;
}
