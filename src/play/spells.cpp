// The casting dialogue and the rules of the spells (their rows are in
// spell_book.h). A cast costs as many spell units as the spell's level as
// soon as its number is accepted, whether or not it can work here; the
// spell's rule then ends in one of the closing sequences below (the monster
// answering, the prompt closing, or a follow-up prompt).
#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "play/dungeon_game.h"
#include "play/spell_book.h"
#include "rules/character.h"
#include "rules/monsters.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/tables.h"
#include "shell/sound_kit.h"

namespace {

// Eighteen characters long: HandleSpellNumber prints the digit at column 18, so a new wording
// needs a new column there.
constexpr const char* kNumberPrompt = "SPELL( = TO LIST):";


}  // namespace

// Opens the dialogue: level, then number, with the list as a detour, then CastChosenSpell and the
// rule of the row. The state is assigned directly because OpenPrompt would do nothing while the
// fight menu is pending.
void CDungeonGame::CastSpell() {
  PrintMore(" CAST");
  FlipPause(600);
  PrintLine("SPELL LEVEL:");
  prompt.state = PS_SPELL_LEVEL;
}

void CDungeonGame::ReturnToFightMenu() {
  AskFightMenu();
  prompt.state = PS_FIGHT_MENU;
}

// Leaves the dialogue before anything is paid. Here and in the rules below, a monster.type of 0 or
// more means a fight is on and a negative one means exploring.
void CDungeonGame::AbandonCast() {
  if (monster.type >= 0) {
    FlipPause(1000);
    ReturnToFightMenu();
    return;
  }
  prompt.state = PS_NONE;
  EndPrompt();
}

void CDungeonGame::HandleSpellLevel(uint32_t key) {
  if (IsDigitKey(key)) {
    const int32_t d = static_cast<int32_t>(key) - '0';
    // One blank after "SPELL LEVEL:".
    messages.column = 13;
    PrintMoreF("%d", d);
    FlipPause(200);
    // A new spell level opens every three adventurer levels: levels 1 and 2 reach spell level 1,
    // levels 3 to 5 reach 2, and from 15 on all six are open.
    const int32_t allowed = std::min(Character().level / 3 + 1, kSpellLevels);
    // A 0 is refused with the same message as a level that is too high, and either one ends the
    // dialogue.
    if (d >= 1 && d <= allowed) {
      prompt.spellLevel = d;
      PrintLine(kNumberPrompt);
      prompt.state = PS_SPELL_NUMBER;
      return;
    }
    PrintLine("YOU DON'T HAVE THAT LEVEL SPELLS!");
    FlipPause(1000);
    if (monster.type >= 0) {
      ReturnToFightMenu();
    } else {
      EndPrompt();
      prompt.state = PS_NONE;
    }
    return;
  }
  // Exploring, a stray key leaves the question open; in a fight it gives
  // the cast up.
  if (monster.type < 0) return;
  FlipPause(1000);
  ReturnToFightMenu();
}

// Return gives the cast up, plus shows the list and a digit chooses. Any other key is ignored, in
// a fight too, unlike at the level question.
void CDungeonGame::HandleSpellNumber(uint32_t key) {
  if (key == KEY_RETURN) {
    AbandonCast();
    return;
  }
  if (key == KEY_OEM_PLUS || key == KEY_ADD) {
    PrintMore("=");
    FlipPause(700);
    ClearMessages();
    // Two columns of three: 1..3 on the left, 4..6 on the right.
    auto entry = [&](int32_t x, int32_t y, int32_t number) {
      // A level with fewer than six rows leaves the missing places blank.
      const Spell* spell = FindSpell(prompt.spellLevel, number);
      if (spell == nullptr) return;
      char text[256];
      std::snprintf(text, sizeof text, "%d:%s", number, spell->name);
      DrawListText(x, y, text);
    };
    for (int32_t i = 0; i < 3; ++i) {
      // Rows at 320, 336 and 352; the closing line at 368 is the next step of 16.
      const int32_t y = 320 + 16 * i;
      entry(0, y, i + 1);
      entry(320, y, i + 4);
    }
    DrawListText(0, 368, "PRESS ANY KEY TO CONTINUE...");
    prompt.state = PS_SPELL_LIST;
    return;
  }
  if (!IsDigitKey(key)) return;
  const int32_t n = static_cast<int32_t>(key) - '0';
  // Straight after the colon of the prompt.
  messages.column = 18;
  PrintMoreF("%d", n);
  // Tested before the number is looked up, so with too few units even a digit without a spell ends
  // the cast. Units equal to the spell level are enough.
  if (Character().spellUnits < prompt.spellLevel) {
    FlipPause(1000);
    PrintLine("YOU DON'T HAVE ENOUGH SPELL UNITS!");
    AbandonCast();
    return;
  }
  // A digit without a row, such as 0 or 7, costs nothing and leaves the question open; the next
  // digit is printed at the same column.
  if (FindSpell(prompt.spellLevel, n) != nullptr) CastChosenSpell(n);
}

// The key only dismisses the list; it is not taken as a spell number.
void CDungeonGame::HandleSpellList(uint32_t) {
  ClearMessages();
  PrintLine(kNumberPrompt);
  prompt.state = PS_SPELL_NUMBER;
}

// The number must have passed FindSpell, since SpellIndex checks no range. Level 3 number 2 gives
// 6 * 2 + 1 = 13, the row of CURE SERIOUS WND.
void CDungeonGame::CastChosenSpell(int32_t number) {
  CCharacter& ch = Character();
  const int32_t spell = SpellIndex(prompt.spellLevel, number);
  const Spell& row = SpellBook::kSpells[spell];
  PrintLine(row.name);
  ch.spellUnits = SatSub(ch.spellUnits, prompt.spellLevel);
  DrawStatusPanel();
  FlipPause(800);
  (this->*row.cast)(spell);
}

// --- Closing sequences ---

void CDungeonGame::SpellWasted() {
  // The units are already paid, and with no monster to answer there is nothing left but to close
  // the prompt.
  ClearMessages();
  FlipPause(700);
  PrintLine("YOU JUST WASTED A COMBAT SPELL!");
  prompt.state = PS_NONE;
  EndPrompt();
}

// A refused spell still costs its units and the turn: the monster strikes as after any other cast.
void CDungeonGame::SpellNotInMelee() {
  FlipPause(700);
  PrintLine("NOT IN MELEE!");
  FlipPause(1000);
  FinishSpellTurn(false);
}

void CDungeonGame::SpellKill() {
  PrintLine("IT DIED...");
  monster.hitPoints = 0;
  MonsterDefeated();
}

// Only announces a death. FinishSpellTurn settles it through MonsterDefeated, which comes before
// the monster's answer, so a dead monster does not strike back.
void CDungeonGame::SpellDamage(int32_t damage) {
  PrintLineF("IT SUFFERS %d POINTS OF DAMAGE", damage);
  FlipPause(700);
  monster.hitPoints = SatSub(monster.hitPoints, damage);
  if (monster.hitPoints <= 0) PrintLine("IT DIED...");
  // The damage line stays up while the monster answers.
  FinishSpellTurn(false);
}

// The line is used as a format with the monster's name as its one argument. A line without "%s"
// simply ignores the name, but no other conversion may appear in it.
void CDungeonGame::SpellFailed(const char* line) {
  PrintLineF(line, MonsterOf(monster.type).name);
  FlipPause(700);
  FinishSpellTurn(false);
}

// Needs a monster in place. The order matters: a beaten monster must not attack, and a dead
// adventurer must not get the fight menu back. Passing false keeps the spell's lines in view while
// the monster answers.
void CDungeonGame::FinishSpellTurn(bool clearing) {
  if (MonsterDefeated()) return;
  if (clearing) ClearMessages();
  MonsterAttacks();
  DrawStatusPanel();
  if (Character().hitPoints <= 0) return;  // play has ended
  FlipPause(1200);
  ReturnToFightMenu();
}

// The ending for spells that work both in and out of a fight: exploring, the prompt just closes;
// in a fight, the monster gets its turn.
void CDungeonGame::SpellEnd(bool clearing) {
  if (monster.type < 0) {
    prompt.state = PS_NONE;
    EndPrompt();
    return;
  }
  FlipPause(800);
  FinishSpellTurn(clearing);
}

// --- The spells by kind ---

void CDungeonGame::CastEffectSpell(int32_t spell) {
  const Spell& row = SpellBook::kSpells[spell];
  // The spread comes on top of at least 4 turns: LIGHT with 11 lasts 4 to 14, RAISE DEAD with 40
  // lasts 4 to 43. A row using this rule must therefore set a spread and not leave the default 0.
  Character().ExtendEffect(row.effect, App().Random().Mod(row.spread) + 4);
  // The features of the surrounding cells show at once.
  if (row.light) DrawLightMarks();
  SpellEnd(true);
}

void CDungeonGame::CastHealingSpell(int32_t spell) {
  CCharacter& ch = Character();
  PrintLine("YOU FEEL BETTER");
  if (spell == SPELL_RESTORATION) {
    ch.hitPoints = ch.hitPointsMax;
  } else {
    // CURE LIGHT WOUNDS heals 1 to 8. Any other spell sent here except RESTORATION heals 1 to 24,
    // so a new healing row needs its own case if it should differ.
    const int32_t amount = spell == SPELL_CURE_LIGHT_WOUNDS ? App().Random().Mod(8) + 1
                                                            : App().Random().Mod(24) + 1;
    ch.Heal(amount);
  }
  DrawStatusPanel();
  SpellEnd(false);
}

void CDungeonGame::CastDamageSpell(int32_t spell) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  CRandom& random = App().Random();
  // Held in 64 bits so that a draw times the danger level cannot overflow; the result is clamped
  // just before it is applied.
  const int64_t danger = Character().dangerLevel;
  ClearMessages();
  int64_t damage = 0;
  // Only LIGHTNING BOLT and FIREBALL grow with the danger level. At level 4 they do 15 to 35 and
  // 15 to 59 points, while MAGIC MISSILE stays at 4 to 11.
  switch (spell) {
    case SPELL_MAGIC_MISSILE: damage = random.Mod(8) + 4; break;
    case SPELL_CAUSE_LIGHT_WNDS: damage = random.Mod(12) + 3; break;
    case SPELL_LIGHTNING_BOLT:
      PrintLine("ZZZZAAAAPP!!!");
      FlipPause(700);
      damage = random.Mod(6) * danger + 15;
      break;
    case SPELL_FIREBALL:
      PrintLine("WHOOOOOOSH!!!");
      FlipPause(700);
      PrintLineF("THE %s IS BURNING!", MonsterOf(monster.type).name);
      FlipPause(700);
      damage = random.Mod(12) * danger + 15;
      break;
    case SPELL_CAUSE_SERIOUS_WND:
      FlipPause(700);
      damage = random.Mod(32) + 10;
      break;
    case SPELL_ICE_STORM:
      PrintLine("BRRRR!!!!");
      FlipPause(800);
      FlipPause(700);
      damage = 60;
      break;
    default: break;
  }
  SpellDamage(ClampToInt32(damage));
}

// The switch picks the two texts, the follow-up state and one roll. On success the state tells
// HandleHold which odds the killing blow has; on failure the monster takes its turn.
void CDungeonGame::CastHoldSpell(int32_t spell) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  CCharacter& ch = Character();
  CRandom& random = App().Random();
  const bool undead = MonsterOf(monster.type).undead;
  ClearMessages();
  // Each line may name the monster with "%s".
  bool held = false;
  const char* success = "";
  const char* failure = "";
  int32_t state = PS_NONE;
  switch (spell) {
    case SPELL_SLEEP:
      success = "THE %s IS SLEEPING!";
      failure = undead ? "UNDEAD DON'T SLEEP!" : "THE %s ISN'T SLEEPY!";
      state = PS_MONSTER_SLEEPING;
      // Intelligence 15 beats the draws 0 to 14 out of 0 to 19, three chances in four; from 20 on
      // the spell cannot fail against the living.
      held = !undead && random.Mod(20) < ch.intelligence;
      break;
    case SPELL_WEB: {
      success = "THE %s IS WEBBED!";
      failure = "THE %s DODGES ASIDE!";
      state = PS_MONSTER_WEBBED;
      const double f = random.Fraction();
      // Squaring f makes small values common, which favours the caster. Intelligence 15 against
      // level 6 needs 20 * f * f below 9, so f below about 0.67. A monster whose level equals or
      // exceeds the intelligence cannot be webbed.
      held = ch.intelligence > 20 * f * f + monster.level;
      break;
    }
    case SPELL_CHARM:
      success = "THE %s IS CHARMED";
      failure = undead ? "THE UNDEAD IGNORE YOUR WILES!" : "THE %s RESISTS YOU!";
      state = PS_MONSTER_CHARMED;
      if (!undead) {
        const double f = random.Fraction();
        // Charisma decides and the monster's level plays no part: charisma 6 needs 20 * f * f
        // below 5, so f below 0.5.
        held = ch.charisma > 20 * f * f + 1;
      }
      break;
    case SPELL_HOLD_MONSTER:
      success = "THE %s IS HELD!";
      failure = "THE %s IGNORES YOU!";
      state = PS_MONSTER_HELD;
      // Intelligence 12 against level 5 holds on draws 0 to 6, seven in twenty. The sum is made in
      // 64 bits so that a high level cannot overflow it.
      held = random.Mod(20) + int64_t{monster.level} < ch.intelligence;
      break;
    default: break;
  }
  if (!held) {
    SpellFailed(failure);
    return;
  }
  // The monster is helpless and does not answer; the hold prompt decides.
  PrintLineF(success, MonsterOf(monster.type).name);
  PrintLine("PRESS <RET> TO KILL");
  // Assigned directly, because PS_SPELL_NUMBER is still set and OpenPrompt would leave it in
  // place.
  prompt.state = state;
}

void CDungeonGame::CastKillSpell(int32_t spell) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  CRandom& random = App().Random();
  const int64_t level = monster.level;
  ClearMessages();
  bool kills = false;
  const char* failure = "";
  switch (spell) {
    case SPELL_PHANTASML_FORCES:
      failure = "THE %s DOESN'T BELIEVE!";
      // The draw is multiplied by the level, so the odds fall fast: intelligence 12 wins on 12 of
      // 40 draws at level 1 but on 4 of 40 at level 3.
      kills = random.Mod(40) * level < Character().intelligence;
      if (kills) {
        PrintLine("IT BELIEVES! ....ARRGH...");
        FlipPause(800);
      }
      break;
    case SPELL_FLESH_TO_STONE:
      failure = "THE %s ISN'T AFFECTED";
      kills = random.Mod(10) < 6;
      if (kills) {
        PrintLine("ONE STONE STATUE....");
        FlipPause(800);
      }
      break;
    case SPELL_FINGER_OF_DEATH: {
      failure = "THE %s LAUGHS";
      PrintLine("DIE!!!!!!");
      FlipPause(800);
      const double f = random.Fraction();
      // At danger level 5 a level 1 monster needs f above 0.4 + 0.4 - 0.15 = 0.65. At level 2 the
      // bound is 1.05, out of reach of a fraction below 1; a higher danger level brings it down by
      // 0.03 a step.
      kills = f > Single(0.4f) * level + Single(0.4f) - Single(0.03f) * Character().dangerLevel;
      break;
    }
    case SPELL_POWER_WORD_KILL:
      failure = "THE %s DOESN'T HEAR";
      PrintLine("QWERTY!!!!");
      FlipPause(800);
      // Fixed odds, whatever the levels: 75 in 100 here, 6 in 10 for FLESH TO STONE and 9 in 10
      // for HOLY SYMBOL.
      kills = random.Mod(100) < 75;
      break;
    case SPELL_HOLY_SYMBOL:
      failure = "THE %s DOESN'T SEE";
      kills = random.Mod(10) < 9;
      break;
    default: break;
  }
  if (kills) {
    SpellKill();
  } else {
    SpellFailed(failure);
  }
}

void CDungeonGame::CastTurnUndead(int32_t) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  CCharacter& ch = Character();
  ClearMessages();
  if (!MonsterOf(monster.type).undead) {
    SpellFailed("THE %s IS INSULTED AT BEING CALLED UNDEAD!");
    return;
  }
  const double f = App().Random().Fraction();
  // Wisdom 12 and danger level 4 against level 5 give 0.6 + 0.2 - 0.2 = 0.6, so about six casts in
  // ten work. At a limit of 0 or less none does.
  const double limit = Single(0.05f) * ch.wisdom + Single(0.05f) * ch.dangerLevel -
                       Single(0.04f) * monster.level;
  if (!(f < limit)) {
    SpellFailed("THE %s LISTENS WITH DEAF EARS");
    return;
  }
  // It flees rather than dies: the victory counts at half its level.
  PrintLine("IT RUNS IN FEAR!");
  // Halved before MonsterDefeated, or the victory would count in full. The division drops the
  // remainder: 5 becomes 2 and 1 becomes 0.
  monster.level /= 2;
  monster.hitPoints = 0;
  MonsterDefeated();
}

void CDungeonGame::CastPlague(int32_t) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  CCharacter& ch = Character();
  CRandom& random = App().Random();
  ClearMessages();
  PrintLineF("BLACK DEATH FOR THE %s", MonsterOf(monster.type).name);
  FlipPause(700);
  if (MonsterOf(monster.type).undead) {
    SpellFailed("UNDEAD ARE ALREADY DEAD!");
    return;
  }
  // The one constant of the spells that is a double, not a float.
  const double f = random.Fraction();
  // The first of two rolls: wisdom 12 passes when f is below 0.6, and from wisdom 20 on it cannot
  // fail.
  if (!(0.05 * ch.wisdom > f)) {
    SpellFailed("IT IS IMMUNE!");
    return;
  }
  // The second roll decides between the monster and the caster: constitution 10 kills on 1300 of
  // 2000 draws, and the other 700 backfire.
  if (random.Mod(2000) < 1000 + 30 * int64_t{ch.constitution}) {
    SpellKill();
    return;
  }
  PrintLine("THE SPELL BACKFIRES!!");
  ch.hitPoints = 0;
  if (CheckDeath("YOU DIED...", true, DeathCause::Spell)) return;
  // Raised from the dead in the middle of the fight: the adventurer stands
  // there again and the fight goes on; the monster lost its chance to
  // strike while the raising took place.
  ShowAdventurer();
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  FlipPause(1200);
  ReturnToFightMenu();
}

void CDungeonGame::CastWallOfFire(int32_t) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  CRandom& random = App().Random();
  const char* name = MonsterOf(monster.type).name;
  ClearMessages();
  PrintLine("WWHHOOO0SSHHH");
  FlipPause(700);
  PrintLine("A WALL OF FIRE APPEARS AROUND YOU!");
  FlipPause(700);
  // Draws 5 to 9, half of them, drive the monster off. It is removed without MonsterDefeated, so
  // this does not count as a victory.
  if (random.Mod(10) > 4) {
    PrintLineF("THE %s IS GONE", name);
    FlipPause(1200);
    monster.type = -1;
    // The panel's monster line goes with the monster.
    DrawStatusPanel();
    HideSprite();
    // The message stays in the window, without the arrow.
    prompt.state = PS_NONE;
    return;
  }
  PrintLineF("THE %s WALKS THROUGH!!", name);
  // A monster that comes through takes 7 to 18 points and, if it survives them, strikes back
  // through FinishSpellTurn.
  const int32_t damage = random.Mod(12) + 7;
  FlipPause(700);
  PrintLineF("IT SUFFERS %d POINTS OF DAMAGE", damage);
  FlipPause(700);
  monster.hitPoints = SatSub(monster.hitPoints, damage);
  if (monster.hitPoints <= 0) PrintLine("IT DIED...");
  FlipPause(700);
  FinishSpellTurn(false);
}

// Works without a roll, on any monster. Like a successful WALL OF FIRE it removes the monster
// without a victory.
void CDungeonGame::CastPrismaticWall(int32_t) {
  if (monster.type < 0) {
    SpellWasted();
    return;
  }
  ClearMessages();
  PrintLine("A SHIFTING MULTI-COLORED WALL APPEARS!");
  FlipPause(1000);
  // The name has to be printed before the type becomes -1, since the type is what looks it up.
  PrintLineF("THE %s IS GONE", MonsterOf(monster.type).name);
  monster.type = -1;
  DrawStatusPanel();
  FlipPause(1200);
  ClearMessages();
  HideSprite();
  prompt.state = PS_NONE;
  EndPrompt();
}

void CDungeonGame::CastMovingSpell(int32_t spell) {
  // The position must not change during a fight, so this test stands before all three spells. PASS
  // WALL and TELEPORT then only open a follow-up prompt, while WORD OF RECALL moves the adventurer
  // at once.
  if (monster.type >= 0) {
    SpellNotInMelee();
    return;
  }
  CCharacter& ch = Character();
  switch (spell) {
    case SPELL_PASS_WALL:
      ClearMessages();
      PrintLine("DIRECTION->");
      FlipPause(700);
      // The window then shows only the arrow, and the direction follows it.
      EndPrompt();
      prompt.state = PS_SPELL_DIRECTION;
      break;
    case SPELL_TELEPORT:
      // The plus and minus keys add to these values, so they must start at the 0 that the prompts
      // show and not at those of an earlier cast.
      prompt.teleportNorth = prompt.teleportEast = prompt.teleportUp = 0;
      ClearMessages();
      // HandleTeleportOffset rewrites the number at column 14, right behind the colon; a new
      // wording must keep that column in step.
      PrintLine("+NORTH/-SOUTH:0");
      FlipPause(700);
      prompt.state = PS_TELEPORT_NORTH;
      break;
    case SPELL_WORD_OF_RECALL:
      PrintLine("***ZAP!!!***");
      App().Sound().PlaySound(-1, sounds.bolt);
      FlipPause(700);
      // Back to the start of the first level; the followers keep their
      // distance and the cell gets no arrival.
      ch.GoToStartCell();
      HideSprite();
      DrawView(0, ch.posX, ch.posY, ch.posZ);
      DrawStatusPanel();
      EndPrompt();
      prompt.state = PS_NONE;
      break;
    default: break;
  }
}

// Draws at pixel positions straight onto the screen, which the two columns of the list need,
// instead of adding message lines.
void CDungeonGame::DrawListText(int32_t x, int32_t y, const char* text) {
  screen.DrawText(x, y, text, fonts.plain);
}
