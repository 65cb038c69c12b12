// Meeting monsters: the wandering monster of an arrival, the openings before
// a fight (heal, rob, reward), the fight menu, the blows on both sides with
// the special attacks, victory and the evading step. Also the throne's random
// change of one stat.
#include <cmath>
#include <cstdint>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/monsters.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/tables.h"
#include "shell/sound_kit.h"

namespace {

constexpr const char* kFightQuestion = "fIGHT, cAST, OR eVADE:";

bool Active(const CCharacter& ch, int effect) { return ch.effects[effect] > 0; }

}  // namespace

const char* CDungeonGame::MonsterName() const {
  // The type is -1 while no monster is present, so the range check keeps that value from reaching
  // the monster table.
  return IsMonsterType(state.monster.type) ? MonsterOf(state.monster.type).name : "";
}

void CDungeonGame::AskFightMenu() {
  view.ClearMessages();
  view.PrintLine(kFightQuestion);
}

// Type and level are redrawn together until fear and light let the pair stand. The monster then
// either waits behind the approach question or starts the encounter at once.
void CDungeonGame::MonsterCheck(int32_t x, int32_t y, int32_t z) {
  CCharacter& ch = Character();
  int32_t type = 0;
  int32_t level = 1;
  for (;;) {
    type = random.Mod(kMonsterTypes);
    // At z = 10 a draw of 0.25 gives 0.125 * 21 + 1.5 = 4.125, cut to level 4; a draw of 0 gives
    // level 1, the lowest.
    const double f = random.Fraction();
    // Low levels are far more likely; deeper levels reach further.
    level = TruncToInt32(std::pow(f, 1.5) * (2.0 * double(z) + 1.0) + 1.5);
    if (Active(ch, EFFECT_FEAR) && MonsterOf(type).fleesFear) continue;
    // Only a 9 passes, so light turns an undead away about one time in ten, while fear above turns
    // away every type that flees it.
    if (Active(ch, EFFECT_LIGHT) && MonsterOf(type).undead && random.Mod(10) > 8) continue;
    break;
  }
  // Each point of the cloak's bonus adds 1000 chances in 20000, or 5 percent: a +3 cloak works for
  // r below 3000. The product is taken in 64 bits so that a large bonus cannot overflow.
  const int32_t r = random.Mod(20000);
  if (int64_t{r} < int64_t{1000} * ch.items[ITEM_ELVEN_CLOAK]) {
    view.PrintLine("YOU HAVE NOT BEEN NOTICED...");
    view.PrintLine("<RET> TO APPROACH:");
    OpenPrompt(PS_APPROACH);
    // The pair waits in the pending fields until HandleApproach hands it to StartEncounter; hit
    // points are not rolled before then.
    state.monster.pendingType = type;
    state.monster.pendingLevel = level;
    return;
  }
  StartEncounter(x, y, z, type, level, 0, false);
}

// Returns true only when the fight menu is left open. False means an invalid type, an opening that
// ended the meeting, or an adventurer killed by the first attack. Passing 0 hit points asks for a
// fresh roll.
bool CDungeonGame::StartEncounter(int32_t x, int32_t y, int32_t z, int32_t type, int32_t level,
                                  int32_t hitPoints, bool noSpecialMoves) {
  if (!IsMonsterType(type)) return false;
  const Monster& kind = MonsterOf(type);
  CCharacter& ch = Character();
  state.monster.type = type;
  state.monster.level = level;
  if (hitPoints != 0) {
    state.monster.hitPoints = hitPoints;  // a chaser keeps its wounds
  } else {
    // The square root favours high rolls: with f = 0.25, level 3 and might 5 the result is 0.5 * 4
    // * 5 + 1.5 = 11.5, cut to 11. The added 1.5 keeps it at 1 or more, which matters because 0
    // counts as dead.
    const double f = random.Fraction();
    state.monster.hitPoints =
        TruncToInt32(std::sqrt(f) * (double(level) + 1.0) * double(kind.might) + 1.5);
  }
  ch.dangerLevel = level;

  view.ClearMessages();
  view.PrintLine("YOU HAVE ENCOUNTERED A ");
  view.PrintMoreF("LVL %d %s", level, kind.name);
  DrawStatusPanel();
  view.ShowSprite(SPRITE_MONSTER + type, kind.spriteX, kind.spriteY);
  view.FlipPause(1100);

  // The draw stands first in the condition, so it is used up even when special moves are barred.
  // Values 96 to 99 pass, four in a hundred, and the next draw splits them into near-equal thirds.
  if (random.Mod(100) > 95 && !noSpecialMoves) {
    const int32_t r = random.Mod(1000);
    if (r > 660) {
      MonsterHeals(x, y, z);
      return false;
    }
    if (r > 330) {
      MonsterSteals(x, y, z);
      return false;
    }
    if (MonsterGives(x, y, z)) return false;
    // A gift that was refused still counts as the special move, so the monster's own opening below
    // cannot add a second one.
    noSpecialMoves = true;
  }
  // The monster's own opening draws even when no special move may follow.
  switch (kind.opening) {
    case OPENING_HEALS: {
      // Charisma 15 gives a limit of 600, so the monster heals six times in ten; from 25 up it
      // does so whenever special moves are allowed.
      const int32_t r = random.Mod(1000);
      if (int64_t{r} < int64_t{40} * ch.charisma && !noSpecialMoves) {
        MonsterHeals(x, y, z);
        return false;
      }
      break;
    }
    case OPENING_STEALS: {
      // Here the stat protects instead: dexterity 15 leaves only draws from 600 to 999 to the
      // thief, four in ten.
      const int32_t r = random.Mod(1000);
      if (int64_t{r} >= int64_t{40} * ch.dexterity && !noSpecialMoves) {
        MonsterSteals(x, y, z);
        return false;
      }
      break;
    }
    case OPENING_GIVES:
      if (random.Mod(30) < ch.constitution && !noSpecialMoves) {
        if (MonsterGives(x, y, z)) return false;
        noSpecialMoves = true;
      }
      break;
    case OPENING_NONE: break;
  }

  // Initiative: a hardy adventurer is ready before the monster.
  const double f = random.Fraction();
  // Constitution 15 gives a limit of about 0.8, so the adventurer is asked first about eight times
  // in ten.
  if (f <= Single(0.5f) + Single(0.02f) * double(ch.constitution)) {
    AskFightMenu();
  } else {
    MonsterAttacks();
    DrawStatusPanel();
    if (ch.hitPoints <= 0) return false;  // the death is already shown
    view.FlipPause(1200);
    AskFightMenu();
  }
  // AskFightMenu only prints the question, so the state has to be set as well. Idle time and old
  // command flags are dropped so that nothing from before the meeting acts on the fight.
  state.prompt.state = PS_FIGHT_MENU;
  ch.ResetIdle();
  ch.ClearCommandFlags();
  return true;
}

void CDungeonGame::MonsterHeals(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  view.PrintLineF("THE %s LIKES YOUR BODY", MonsterName());
  view.FlipPause(700);
  view.PrintLine("HE HEALS YOU TO FULL STRENGTH");
  ch.hitPoints = ch.hitPointsMax;
  // The type is cleared only after the name has been printed, since MonsterName returns an empty
  // string for -1.
  state.monster.type = -1;
  DrawStatusPanel();
  ClosePrompt();
  view.HideSprite();
}

void CDungeonGame::MonsterSteals(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  view.PrintLineF("THE %s MAKES A QUICK MOVE", MonsterName());
  view.FlipPause(700);
  bool anything = false;
  // The loop below redraws until it hits an item that is held, so it must not be entered with
  // nothing to take.
  for (int32_t i = 0; i < ITEM_KINDS; ++i) anything = anything || ch.items[i] > 0;
  if (!anything) {
    view.PrintLine("YOU HAVE NOTHING HE WANTS TO STEAL!");
  } else {
    int32_t i = random.Mod(10);
    while (ch.items[i] <= 0) i = random.Mod(10);
    view.PrintLine("HE STEALS ");
    // This relies on the order of the item indices: slots up to the ring hold a bonus, later ones
    // hold a count.
    if (i <= ITEM_RING_PROTECTION) {
      // An item with a bonus goes whole.
      const int32_t bonus = ch.items[i];
      ch.items[i] = 0;
      view.PrintMoreF("YOUR %s", ItemNames[i]);
      if (bonus > 0) view.PrintMoreF(" +%d", bonus);
    } else {
      // Of scrolls and potions he takes one.
      ch.items[i] -= 1;
      view.PrintMoreF("A %s", ItemNames[i]);
    }
    DrawStatusPanel();
  }
  state.monster.type = -1;
  ClosePrompt();
  view.HideSprite();
}

// Returns false before anything is printed or changed when the drawn item is already good enough;
// StartEncounter then carries on with the fight.
bool CDungeonGame::MonsterGives(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  // Only the first seven item slots can be given. A level 4 monster raises a +3 item to +4 but
  // refuses to touch a +4 one.
  const int32_t i = random.Mod(7);
  // He only gives what improves on what the adventurer has.
  if (ch.items[i] >= state.monster.level) return false;
  view.PrintLineF("THE %s LIKES YOU!", MonsterName());
  view.FlipPause(800);
  ch.items[i] = SatAdd(ch.items[i], 1);
  view.PrintLineF("HE GIVES YOU A %s +%d", ItemNames[i], ch.items[i]);
  DrawStatusPanel();
  view.FlipPause(800);
  state.monster.type = -1;
  ClosePrompt();
  view.HideSprite();
  DrawStatusPanel();
  return true;
}

// Fighting and waiting both end in FinishTurn, where the monster strikes back and victory is
// settled. A failed evasion lets it strike directly and then asks again.
void CDungeonGame::HandleFightMenu(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'F')) {
    view.PrintMore(" FIGHT");
    view.FlipPause(500);
    PlayerAttacks();
    view.FlipPause(600);
    FinishTurn();
    return;
  }
  if (IsLetter(key, 'C')) {
    CastSpell();
    return;
  }
  if (IsLetter(key, 'E')) {
    view.PrintMore(" EVADE");
    // The step clears the monster of the moment: remember who follows.
    const int32_t type = state.monster.type;
    const int32_t level = state.monster.level;
    const int32_t hitPoints = state.monster.hitPoints;
    // Dexterity 12 with +2 boots passes for draws 0 to 13, 14 chances in 18. EvadeStep is tried
    // only after that and can still fail at a wall.
    const int32_t r = random.Mod(18);
    if (int64_t{r} < int64_t{ch.dexterity} + ch.items[ITEM_ELVEN_BOOTS] && EvadeStep()) {
      ChaseAdd(type, level, hitPoints);
      return;
    }
    view.PrintLine("YOU'RE ROOTED TO THE SPOT");
    view.FlipPause(1000);
    MonsterAttacks();
    DrawStatusPanel();
    if (ch.hitPoints > 0) {
      view.FlipPause(1200);
      AskFightMenu();
    }
    return;
  }
  // The replies below name the monster or let it strike, so they need one to be present.
  if (state.monster.type < 0) return;
  if (IsLetter(key, 'W')) {
    view.PrintMore(" WAIT");
    view.FlipPause(600);
    FinishTurn();
    return;
  }
  view.PrintLineF("THE %s IS NOT AMUSED", MonsterName());
  view.FlipPause(1000);
  AskFightMenu();
}

void CDungeonGame::HandleApproach(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    view.PrintMore(" APPROACH");
    view.FlipPause(1000);
    // Zero hit points and allowed special moves give the same start as a meeting without the
    // cloak. Leaving instead does not put the monster in the chase queue.
    if (StartEncounter(ch.posX, ch.posY, ch.posZ, state.monster.pendingType, state.monster.pendingLevel, 0, false)) {
      state.prompt.state = PS_FIGHT_MENU;
    }
    return;
  }
  view.PrintMore(" LEAVE");
  view.HideSprite();
  ClosePrompt();
}

// MonsterAttacks returns at once when the monster has no hit points left, so a slain one does not
// strike back. The adventurer's death is tested before victory, so a dead character gains nothing.
void CDungeonGame::FinishTurn() {
  MonsterAttacks();
  DrawStatusPanel();
  if (Character().hitPoints <= 0) return;  // play has ended
  if (MonsterDefeated()) return;
  view.FlipPause(1200);
  ReturnToFightMenu();
}

void CDungeonGame::PlayerAttacks() {
  CCharacter& ch = Character();
  const bool strong = Active(ch, EFFECT_STRENGTH);
  // A draw of 5 at level 1 with a +1 sword and strength 12 makes 5 + 1 + 1 + 6 = 13, a hit; 10 is
  // the least that hits.
  const int64_t toHit = int64_t{random.Mod(20)} + ch.level + ch.items[ITEM_SWORD] + ch.strength / 2 + (strong ? 4 : 0);
  if (toHit < 10) {
    view.PrintLine("YOU MISSED...");
    return;
  }
  const int64_t blow = random.Mod(8);
  // At level 1 this draw can only be 0, so skill starts to add damage from level 2.
  const int64_t skill = random.Mod(ch.level);
  // With blow 5, skill 3 and a +2 sword the sum is 13, and 14.5 is cut to 14 points.
  const int64_t sum = blow + 2 * skill + ch.items[ITEM_SWORD] + (strong ? 5 : 0);
  const int32_t damage = TruncToInt32(double(sum) + 1.5);
  view.PrintLineF("YOU DO %d POINTS OF DAMAGE", damage);
  state.monster.hitPoints = SatSub(state.monster.hitPoints, damage);
  // The dead monster keeps its type here, because MonsterDefeated still needs it to work out the
  // experience.
  if (state.monster.hitPoints <= 0) view.PrintLine("IT DIED...");
}

// Fire needs no roll to hit, and armor and shield do not count against it; only the dodge and the
// ring reduce the damage.
void CDungeonGame::BreatheFire() {
  CCharacter& ch = Character();
  view.ClearMessages();
  view.PrintLine("THE DRAGON BREATHES FIRE!!!");
  sound.PlaySound(-1, view.Sounds().fire);
  view.Flip();
  view.HideAdventurer();
  for (int32_t frame = 1; frame <= 12; ++frame) {
    view.DrawFireFrame(frame);
    view.Flip();
    view.PauseMs(uint32_t(random.Mod(200) + 200));
  }
  view.ShowAdventurer();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);

  int32_t damage = random.Mod(ClampToInt32(int64_t{20} * state.monster.level));
  if (int64_t{random.Mod(10)} < int64_t{5} * ch.constitution) {
    view.PrintLine("YOU PARTIALLY DODGE IT");
    // A roll of 37 becomes 19 and a roll of 0 becomes 1, before the ring is subtracted.
    damage = damage / 2 + 1;
    view.FlipPause(700);
  }
  damage = SatSub(damage, ch.items[ITEM_RING_PROTECTION]);
  // Without this floor a ring stronger than the blow would turn damage into healing.
  if (damage < 0) damage = 0;
  view.PrintLineF("YOU BURN FOR %d POINTS DAMAGE", damage);
  ch.hitPoints = SatSub(ch.hitPoints, damage);
  DrawStatusPanel();
  if (CheckDeath("YOU DIED...", true, DeathCause::Monster)) return;
  view.FlipPause(700);
}

void CDungeonGame::MonsterAttacks() {
  CCharacter& ch = Character();
  // A paralysed adventurer takes attack after attack.
  for (;;) {
    if (state.monster.hitPoints <= 0 || !IsMonsterType(state.monster.type)) return;
    // Both values are reset on each pass, so a sword or whip bonus from the previous attack does
    // not carry over.
    state.monster.damageFactor = 1;
    state.monster.attackBonus = 0;
    const Monster& kind = MonsterOf(state.monster.type);

    if (kind.blows == BLOWS_SWORD_OR_WHIP) {
      view.ClearMessages();
      // Draws 7 to 9 choose the sword, three times in ten; the whip gets the rest.
      if (random.Mod(10) > 6) {
        view.PrintLine("IT USES ITS SWORD!!");
        state.monster.damageFactor = 4;
        state.monster.attackBonus = 3;
      } else {
        view.PrintLine("IT USES ITS WHIP!!");
        state.monster.damageFactor = 2;
        state.monster.attackBonus = 2;
      }
      view.FlipPause(400);
    }
    if (kind.blows == BLOWS_BITE_OR_FIRE) {
      // Six times in ten this is a bite that goes on to the roll below. Fire replaces the whole
      // attack, including drain and paralysis.
      if (random.Mod(10) > 3) {
        state.monster.attackBonus = 5;
        state.monster.damageFactor = 2;
      } else {
        BreatheFire();
        return;
      }
    }

    // A draw of 9 at level 6 with +2 armor, a +1 shield and attack bonus 3 makes 15, a hit.
    // Protection against an evil monster lowers it to 9, a miss.
    int64_t toHit = int64_t{random.Mod(20)} + state.monster.level - ch.items[ITEM_ARMOR] - ch.items[ITEM_SHIELD] +
                    state.monster.attackBonus;
    if (kind.evil && Active(ch, EFFECT_PROTECTION)) toHit -= 6;
    if (toHit < 10) {
      view.PrintLine("IT MISSED...");
      return;
    }
    const int32_t a = random.Mod(8);
    // At level 3 with f = 0.5, a = 4 and factor 2, the value is (3 + 4 + 1) * 2 + 0.5 = 16.5, cut
    // to 16 before the ring is subtracted.
    const double f = random.Fraction();
    const double raw = (2.0 * double(state.monster.level) * f + double(a) + 1.0) * double(state.monster.damageFactor) + 0.5;
    int32_t damage = SatSub(TruncToInt32(raw), ch.items[ITEM_RING_PROTECTION]);
    if (damage < 0) damage = 0;
    view.PrintLineF("IT DOES %d POINTS DAMAGE", damage);
    ch.hitPoints = SatSub(ch.hitPoints, damage);
    DrawStatusPanel();
    if (CheckDeath("YOU DIED...", true, DeathCause::Monster)) return;

    // The drain and paralysis chances are per mille of a fraction, so a
    // zero chance still comes up on a draw of 0.
    const double drain = random.Fraction();
    // Protection blocks the drain but not the paralysis roll that follows. A drain ends the
    // attack, so both cannot come from one hit.
    if (drain <= double(kind.levelDrain) && !Active(ch, EFFECT_PROTECTION)) {
      view.FlipPause(1300);
      view.ClearMessages();
      view.PrintLine("IT DRAINS A LEVEL!!!!");
      ch.experience = ch.experience / 2;
      CheckLevelDown();
      DrawStatusPanel();
      view.FlipPause(1300);
      CheckDeath("YOU DIED...", true, DeathCause::Monster);
      return;
    }
    const double paralyse = random.Fraction();
    // Falling past this line sends the loop round again, so the monster strikes once more before
    // the player can answer.
    if (paralyse > double(kind.paralyze)) return;
    view.FlipPause(1300);
    view.ClearMessages();
    view.PrintLine("YOU'RE PARALYZED!!!!");
    DrawStatusPanel();
    view.FlipPause(1300);
  }
}

bool CDungeonGame::MonsterDefeated() {
  if (state.monster.hitPoints > 0) return false;
  CCharacter& ch = Character();
  view.HideSprite();
  view.FlipPause(1600);
  state.prompt.state = PS_NONE;
  // Nothing is gained when no monster is here.
  const int64_t might = IsMonsterType(state.monster.type) ? MonsterOf(state.monster.type).might : 0;
  const int32_t gain = ClampToInt32(might * state.monster.level * 10);
  ch.experience = SatAdd(ch.experience, gain);
  view.ClearMessages();
  view.PrintLineF("YOU GAIN %d EXPERIENCE POINTS", gain);
  state.monster.type = -1;
  CheckLevelUp();
  DrawStatusPanel();
  EndPrompt();
  ResumeCell(ch.posX, ch.posY, ch.posZ, true);
  return true;
}

// A blocked way returns false before anything changes, so the monster is still there to strike. On
// success its type is cleared, which is why HandleFightMenu copies its values first.
bool CDungeonGame::EvadeStep() {
  CCharacter& ch = Character();
  const int32_t direction = random.Mod(4) + 1;
  if (!view.CanMove(direction) && !Active(ch, EFFECT_ASTRAL_WALK)) return false;
  state.monster.type = -1;
  DrawStatusPanel();
  view.FlipPause(600);
  state.prompt.state = PS_NONE;
  view.ClearMessages();
  switch (direction) {
    case DIR_NORTH: ch.posY = WrapAdd(ch.posY, -1); view.PrintMore(" NORTH"); break;
    case DIR_SOUTH: ch.posY = WrapAdd(ch.posY, 1); view.PrintMore(" SOUTH"); break;
    case DIR_WEST: ch.posX = WrapAdd(ch.posX, -1); view.PrintMore(" WEST"); break;
    default: ch.posX = WrapAdd(ch.posX, 1); view.PrintMore(" EAST"); break;
  }
  view.Flip();
  EndPrompt();
  // The new cell is not explored: nothing is met there until the next turn.
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  view.HideSprite();
  return true;
}

void CDungeonGame::AdjustStat() {
  CCharacter& ch = Character();
  // The order must match StatNames, as the same index picks the stat and the name printed for it.
  int32_t* const stats[6] = {&ch.strength,  &ch.intelligence, &ch.wisdom,
                             &ch.constitution, &ch.dexterity, &ch.charisma};
  // Draws repeat until a change is possible, keeping a stat between 3 and 18. One at 18 falls
  // whichever way the draw goes, while one at 3 waits for a draw above 500 or another stat.
  for (;;) {
    const int32_t k = random.Mod(6);
    const int32_t u = random.Mod(1000);
    int32_t& stat = *stats[k];
    if (u > 500 && stat < 18) {
      stat += 1;
      view.PrintLineF("YOUR %s GOES UP BY 1", StatNames[k]);
      return;
    }
    if (stat > 3) {
      stat -= 1;
      view.PrintLineF("YOUR %s GOES DOWN BY 1", StatNames[k]);
      return;
    }
  }
}
