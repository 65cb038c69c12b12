// The casting dialogue and the rules of the spell kinds (the rows, with all
// their numbers, are rules/spell_book.h). A cast costs as many spell units
// as the spell's level as soon as its number is accepted, whether or not it
// can work here; the rule of its kind then ends in one of the closing
// sequences below (the monster answering, the prompt closing, or a
// follow-up prompt).
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/monsters.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/spell_book.h"
#include "rules/tables.h"
#include "shell/sound_kit.h"

namespace {

// Eighteen characters long: HandleSpellNumber prints the digit at column 18, so a new wording
// needs a new column there.
constexpr const char* kNumberPrompt = "SPELL( = TO LIST):";

}  // namespace

void CDungeonGame::CastSpell() {
  view.PrintMore(" CAST");
  view.FlipPause(600);
  view.PrintLine("SPELL LEVEL:");
  state.prompt.state = PS_SPELL_LEVEL;
}

void CDungeonGame::ReturnToFightMenu() {
  AskFightMenu();
  state.prompt.state = PS_FIGHT_MENU;
}

void CDungeonGame::AbandonCast() {
  if (state.monster.type >= 0) {
    view.FlipPause(1000);
    ReturnToFightMenu();
    return;
  }
  ClosePrompt();
}

void CDungeonGame::HandleSpellLevel(uint32_t key) {
  if (IsDigitKey(key)) {
    const int32_t d = static_cast<int32_t>(key) - '0';
    // One blank after "SPELL LEVEL:".
    view.SetMessageColumn(13);
    view.PrintMoreF("%d", d);
    view.FlipPause(200);
    const int32_t allowed = std::min(Character().level / 3 + 1, kSpellLevels);
    if (d >= 1 && d <= allowed) {
      state.prompt.spellLevel = d;
      view.PrintLine(kNumberPrompt);
      state.prompt.state = PS_SPELL_NUMBER;
      return;
    }
    view.PrintLine("YOU DON'T HAVE THAT LEVEL SPELLS!");
    view.FlipPause(1000);
    if (state.monster.type >= 0) {
      ReturnToFightMenu();
    } else {
      ClosePrompt();
    }
    return;
  }
  // Exploring, a stray key leaves the question open; in a fight it gives
  // the cast up.
  if (state.monster.type < 0) return;
  view.FlipPause(1000);
  ReturnToFightMenu();
}

void CDungeonGame::HandleSpellNumber(uint32_t key) {
  if (key == KEY_RETURN) {
    AbandonCast();
    return;
  }
  if (key == KEY_OEM_PLUS || key == KEY_ADD) {
    view.PrintMore("=");
    view.FlipPause(700);
    view.ClearMessages();
    // Two columns of three: 1..3 on the left, 4..6 on the right.
    auto entry = [&](int32_t x, int32_t y, int32_t number) {
      const Spell* spell = FindSpell(state.prompt.spellLevel, number);
      if (spell == nullptr) return;
      char text[256];
      std::snprintf(text, sizeof text, "%d:%s", number, spell->name);
      view.DrawListText(x, y, text);
    };
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t y = 320 + 16 * i;
      entry(0, y, i + 1);
      entry(320, y, i + 4);
    }
    view.DrawListText(0, 368, "PRESS ANY KEY TO CONTINUE...");
    state.prompt.state = PS_SPELL_LIST;
    return;
  }
  if (!IsDigitKey(key)) return;
  const int32_t n = static_cast<int32_t>(key) - '0';
  // Straight after the colon of the prompt.
  view.SetMessageColumn(18);
  view.PrintMoreF("%d", n);
  if (Character().spellUnits < state.prompt.spellLevel) {
    view.FlipPause(1000);
    view.PrintLine("YOU DON'T HAVE ENOUGH SPELL UNITS!");
    AbandonCast();
    return;
  }
  if (FindSpell(state.prompt.spellLevel, n) != nullptr) CastChosenSpell(n);
}

void CDungeonGame::HandleSpellList(uint32_t) {
  view.ClearMessages();
  view.PrintLine(kNumberPrompt);
  state.prompt.state = PS_SPELL_NUMBER;
}

void CDungeonGame::CastChosenSpell(int32_t number) {
  CCharacter& ch = Character();
  const Spell& spell = kSpells[SpellIndex(state.prompt.spellLevel, number)];
  view.PrintLine(spell.name);
  ch.spellUnits = SatSub(ch.spellUnits, state.prompt.spellLevel);
  DrawStatusPanel();
  view.FlipPause(800);
  if (NeedsMonster(spell.kind) && state.monster.type < 0) {
    SpellWasted();
    return;
  }
  if (MovesAdventurer(spell.kind) && state.monster.type >= 0) {
    SpellNotInMelee();
    return;
  }
  switch (spell.kind) {
    case SpellKind::Effect: CastEffectSpell(spell); break;
    case SpellKind::Healing: CastHealingSpell(spell); break;
    case SpellKind::Damage: CastDamageSpell(spell); break;
    case SpellKind::Hold: CastHoldSpell(spell); break;
    case SpellKind::Kill: CastKillSpell(spell); break;
    case SpellKind::TurnUndead: CastTurnUndead(); break;
    case SpellKind::Plague: CastPlague(); break;
    case SpellKind::WallOfFire: CastWallOfFire(spell); break;
    case SpellKind::PrismaticWall: CastPrismaticWall(); break;
    case SpellKind::PassWall: CastPassWall(); break;
    case SpellKind::Teleport: CastTeleport(); break;
    case SpellKind::Recall: CastWordOfRecall(); break;
  }
}

// --- Closing sequences ---

void CDungeonGame::SpellWasted() {
  view.ClearMessages();
  view.FlipPause(700);
  view.PrintLine("YOU JUST WASTED A COMBAT SPELL!");
  ClosePrompt();
}

void CDungeonGame::SpellNotInMelee() {
  view.FlipPause(700);
  view.PrintLine("NOT IN MELEE!");
  view.FlipPause(1000);
  FinishSpellTurn(false);
}

void CDungeonGame::SpellKill() {
  view.PrintLine("IT DIED...");
  state.monster.hitPoints = 0;
  MonsterDefeated();
}

void CDungeonGame::SpellDamage(int32_t damage) {
  view.PrintLineF("IT SUFFERS %d POINTS OF DAMAGE", damage);
  view.FlipPause(700);
  state.monster.hitPoints = SatSub(state.monster.hitPoints, damage);
  if (state.monster.hitPoints <= 0) view.PrintLine("IT DIED...");
  // The damage line stays up while the monster answers.
  FinishSpellTurn(false);
}

void CDungeonGame::SpellFailed(const char* line) {
  view.PrintLineF(line, MonsterOf(state.monster.type).name);
  view.FlipPause(700);
  FinishSpellTurn(false);
}

void CDungeonGame::FinishSpellTurn(bool clearing) {
  if (MonsterDefeated()) return;
  if (clearing) view.ClearMessages();
  MonsterAttacks();
  DrawStatusPanel();
  if (Character().hitPoints <= 0) return;  // play has ended
  view.FlipPause(1200);
  ReturnToFightMenu();
}

void CDungeonGame::SpellEnd(bool clearing) {
  if (state.monster.type < 0) {
    ClosePrompt();
    return;
  }
  view.FlipPause(800);
  FinishSpellTurn(clearing);
}

// --- The spells by kind ---

void CDungeonGame::ShowSpellWords(const SpellWords& words) {
  if (words.line != nullptr) view.PrintLineF(words.line, MonsterOf(state.monster.type).name);
  if (words.holdMs > 0) view.FlipPause(words.holdMs);
}

void CDungeonGame::CastEffectSpell(const Spell& spell) {
  Character().ExtendEffect(spell.effect, random.Mod(spell.spread) + 4);
  // The features of the surrounding cells show at once.
  if (spell.light) view.DrawLightMarks();
  SpellEnd(true);
}

void CDungeonGame::CastHealingSpell(const Spell& spell) {
  CCharacter& ch = Character();
  view.PrintLine("YOU FEEL BETTER");
  if (spell.restores) {
    ch.hitPoints = ch.hitPointsMax;
  } else {
    ch.Heal(ClampToInt32(RollDice(spell.dice, random, ch.dangerLevel)));
  }
  DrawStatusPanel();
  SpellEnd(false);
}

void CDungeonGame::CastDamageSpell(const Spell& spell) {
  view.ClearMessages();
  for (const SpellWords& words : spell.words) ShowSpellWords(words);
  SpellDamage(ClampToInt32(RollDice(spell.dice, random, Character().dangerLevel)));
}

void CDungeonGame::CastHoldSpell(const Spell& spell) {
  const HoldRule& hold = spell.hold;
  const Monster& kind = MonsterOf(state.monster.type);
  view.ClearMessages();
  if (kind.undead && hold.undeadResist != nullptr) {
    SpellFailed(hold.undeadResist);
    return;
  }
  if (!hold.holds(random, Character(), state.monster)) {
    SpellFailed(hold.resisted);
    return;
  }
  // The monster is helpless and does not answer; the hold prompt decides.
  view.PrintLineF(hold.held, kind.name);
  view.PrintLine("PRESS <RET> TO KILL");
  state.prompt.state = hold.state;
}

void CDungeonGame::CastKillSpell(const Spell& spell) {
  const KillRule& kill = spell.kill;
  view.ClearMessages();
  ShowSpellWords(kill.before);
  if (!kill.kills(random, Character(), state.monster)) {
    SpellFailed(kill.resisted);
    return;
  }
  ShowSpellWords(kill.killed);
  SpellKill();
}

void CDungeonGame::CastTurnUndead() {
  CCharacter& ch = Character();
  view.ClearMessages();
  if (!MonsterOf(state.monster.type).undead) {
    SpellFailed("THE %s IS INSULTED AT BEING CALLED UNDEAD!");
    return;
  }
  const double f = random.Fraction();
  const double limit = Single(0.05f) * ch.wisdom + Single(0.05f) * ch.dangerLevel -
                       Single(0.04f) * state.monster.level;
  if (!(f < limit)) {
    SpellFailed("THE %s LISTENS WITH DEAF EARS");
    return;
  }
  // It flees rather than dies: the victory counts at half its level.
  view.PrintLine("IT RUNS IN FEAR!");
  state.monster.level /= 2;
  state.monster.hitPoints = 0;
  MonsterDefeated();
}

void CDungeonGame::CastPlague() {
  CCharacter& ch = Character();
  view.ClearMessages();
  view.PrintLineF("BLACK DEATH FOR THE %s", MonsterOf(state.monster.type).name);
  view.FlipPause(700);
  if (MonsterOf(state.monster.type).undead) {
    SpellFailed("UNDEAD ARE ALREADY DEAD!");
    return;
  }
  // The one constant of the spells that is a double, not a float.
  const double f = random.Fraction();
  if (!(0.05 * ch.wisdom > f)) {
    SpellFailed("IT IS IMMUNE!");
    return;
  }
  if (random.Mod(2000) < 1000 + 30 * int64_t{ch.constitution}) {
    SpellKill();
    return;
  }
  view.PrintLine("THE SPELL BACKFIRES!!");
  ch.hitPoints = 0;
  if (CheckDeath("YOU DIED...", true, DeathCause::Spell)) return;
  // Raised from the dead in the middle of the fight: the adventurer stands
  // there again and the fight goes on; the monster lost its chance to
  // strike while the raising took place.
  view.ShowAdventurer();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  view.FlipPause(1200);
  ReturnToFightMenu();
}

void CDungeonGame::CastWallOfFire(const Spell& spell) {
  const char* name = MonsterOf(state.monster.type).name;
  view.ClearMessages();
  view.PrintLine("WWHHOOO0SSHHH");
  view.FlipPause(700);
  view.PrintLine("A WALL OF FIRE APPEARS AROUND YOU!");
  view.FlipPause(700);
  if (random.Mod(10) > 4) {
    view.PrintLineF("THE %s IS GONE", name);
    view.FlipPause(1200);
    state.monster.type = -1;
    // The panel's monster line goes with the monster.
    DrawStatusPanel();
    view.HideSprite();
    // The message stays in the window, without the arrow.
    state.prompt.state = PS_NONE;
    return;
  }
  view.PrintLineF("THE %s WALKS THROUGH!!", name);
  const int32_t damage = ClampToInt32(RollDice(spell.dice, random, Character().dangerLevel));
  view.FlipPause(700);
  view.PrintLineF("IT SUFFERS %d POINTS OF DAMAGE", damage);
  view.FlipPause(700);
  state.monster.hitPoints = SatSub(state.monster.hitPoints, damage);
  if (state.monster.hitPoints <= 0) view.PrintLine("IT DIED...");
  view.FlipPause(700);
  FinishSpellTurn(false);
}

void CDungeonGame::CastPrismaticWall() {
  view.ClearMessages();
  view.PrintLine("A SHIFTING MULTI-COLORED WALL APPEARS!");
  view.FlipPause(1000);
  view.PrintLineF("THE %s IS GONE", MonsterOf(state.monster.type).name);
  state.monster.type = -1;
  DrawStatusPanel();
  view.FlipPause(1200);
  view.ClearMessages();
  view.HideSprite();
  ClosePrompt();
}

void CDungeonGame::CastPassWall() {
  view.ClearMessages();
  view.PrintLine("DIRECTION->");
  view.FlipPause(700);
  // The window then shows only the arrow, and the direction follows it.
  EndPrompt();
  state.prompt.state = PS_SPELL_DIRECTION;
}

void CDungeonGame::CastTeleport() {
  state.prompt.teleportNorth = state.prompt.teleportEast = state.prompt.teleportUp = 0;
  view.ClearMessages();
  view.PrintLine("+NORTH/-SOUTH:0");
  view.FlipPause(700);
  state.prompt.state = PS_TELEPORT_NORTH;
}

void CDungeonGame::CastWordOfRecall() {
  CCharacter& ch = Character();
  view.PrintLine("***ZAP!!!***");
  sound.PlaySound(-1, view.Sounds().bolt);
  view.FlipPause(700);
  // Back to the start of the first level; the followers keep their
  // distance and the cell gets no arrival.
  ch.GoToStartCell();
  view.HideSprite();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  DrawStatusPanel();
  ClosePrompt();
}
