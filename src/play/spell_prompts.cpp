// The questions some spells leave open: a helpless monster waiting for the
// killing blow, the direction of PASS WALL and the three offsets of TELEPORT.
#include <cmath>
#include <cstdint>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/spell_book.h"
#include "shell/key_table.h"

void CDungeonGame::HandleHold(uint32_t key, const Spell& spell) {
  if (key == KEY_RETURN && spell.hold.blowKills(random, Character(), state.monster)) {
    view.PrintLine("IT DIED...");
    state.monster.hitPoints = 0;
    MonsterDefeated();
    return;
  }
  // Freed, the monster does not strike at once: the fight menu comes back.
  view.PrintLine(spell.hold.freed);
  view.FlipPause(1000);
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
    view.PrintLine("???");
    view.PrintLine("DIRECTION->");
    view.FlipPause(700);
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
  view.PrintMore(word);
  view.FlipPause(800);
  view.PrintLine("****POOF****");
  view.FlipPause(800);
  view.HideSprite();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  ChaseFallBack();
  ClosePrompt();
  ch.ClearCommandFlags();
}

void CDungeonGame::HandleTeleportOffset(uint32_t key) {
  int32_t* value = &state.prompt.teleportNorth;
  int32_t column = 14;  // right after "+NORTH/-SOUTH:"
  if (state.prompt.state == PS_TELEPORT_EAST) {
    value = &state.prompt.teleportEast;
    column = 12;  // "+EAST/-WEST:"
  } else if (state.prompt.state == PS_TELEPORT_UP) {
    value = &state.prompt.teleportUp;
    column = 10;  // "+UP/-DOWN:"
  }

  const bool plus = key == KEY_ADD || key == KEY_OEM_PLUS;
  const bool minus = key == KEY_SUBTRACT || key == KEY_OEM_MINUS;
  if (plus || minus) {
    *value = WrapAdd(*value, plus ? 1 : -1);
    view.SetMessageColumn(column);
    view.EraseMessageCells(column);
    view.PrintMoreF("%d", *value);
    return;
  }
  if (key != KEY_RETURN) return;
  switch (state.prompt.state) {
    case PS_TELEPORT_NORTH:
      view.PrintLine("+EAST/-WEST:0");
      state.prompt.state = PS_TELEPORT_EAST;
      break;
    case PS_TELEPORT_EAST:
      view.PrintLine("+UP/-DOWN:0");
      state.prompt.state = PS_TELEPORT_UP;
      break;
    default: TeleportByOffsets(); break;
  }
}

void CDungeonGame::TeleportByOffsets() {
  CCharacter& ch = Character();
  const int32_t e = state.prompt.teleportEast;
  const int32_t n = state.prompt.teleportNorth;
  const int32_t u = state.prompt.teleportUp;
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
    view.ClearMessages();
    view.PrintLine("TOO FAR...TRY AGAIN");
    view.Flip();
    state.prompt.teleportNorth = state.prompt.teleportEast = state.prompt.teleportUp = 0;
    view.PauseMs(1500);
    view.ClearMessages();
    view.PrintLine("+NORTH/-SOUTH:0");
    state.prompt.state = PS_TELEPORT_NORTH;
    return;
  }
  if (z < 1) {
    view.ClearMessages();
    view.PrintLine("ONLY THIN AIR....THE SPELL FAILS..");
    ClosePrompt();
    return;
  }
  ch.posX = x;
  ch.posY = y;
  ch.posZ = z;
  view.FlipPause(800);
  view.PrintLine("****POOF****");
  view.FlipPause(800);
  view.HideSprite();
  view.DrawView(0, x, y, z);
  DrawStatusPanel();
  ClearChaseQueue();
  ClosePrompt();
}
