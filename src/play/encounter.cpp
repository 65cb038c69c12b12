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

// HandleFightMenu also answers W for wait, which this line does not mention.
constexpr const char* kFightQuestion = "fIGHT, cAST, OR eVADE:";

bool Active(const CCharacter& ch, int effect) { return ch.effects[effect] > 0; }

}  // namespace

// Type -1 stands for no monster, so the range check guards the table lookup and the messages get
// an empty name instead. Callers that end an encounter must print the name before they set the
// type to -1.
const char* CDungeonGame::MonsterName() const {
  return IsMonsterType(monster.type) ? MonsterOf(monster.type).name : "";
}

// Prints the question only. The prompt state is set by StartEncounter, or is still PS_FIGHT_MENU
// from the exchange before.
void CDungeonGame::AskFightMenu() {
  ClearMessages();
  PrintLine(kFightQuestion);
}

// Draws a type and level until both pass the active effects, then either opens the approach
// question or starts the encounter at once.
void CDungeonGame::MonsterCheck(int32_t x, int32_t y, int32_t z) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  int32_t type = 0;
  int32_t level = 1;
  for (;;) {
    type = rnd.Mod(kMonsterTypes);
    // With z = 4 and f = 0.25 the level is 0.125 * 9 + 1.5 = 2.6, cut to 2; a fraction close to 1
    // gives 10, and 0 gives 1.
    const double f = rnd.Fraction();
    // Low levels are far more likely; deeper levels reach further.
    level = TruncToInt32(std::pow(f, 1.5) * (2.0 * double(z) + 1.0) + 1.5);
    // A refused type throws away its level too, and both are drawn again.
    if (Active(ch, EFFECT_FEAR) && MonsterOf(type).fleesFear) continue;
    // The extra draw is made only for an undead type under light, and only a 9 out of 0 to 9 sends
    // it away.
    if (Active(ch, EFFECT_LIGHT) && MonsterOf(type).undead && rnd.Mod(10) > 8) continue;
    break;
  }
  const int32_t r = rnd.Mod(20000);
  // A +3 cloak hides on draws below 3000 out of 0 to 19999, a +20 cloak on every draw, and without
  // a cloak no draw is low enough. The product is taken in 64 bits so a large bonus cannot
  // overflow.
  if (int64_t{r} < int64_t{1000} * ch.items[ITEM_ELVEN_CLOAK]) {
    PrintLine("YOU HAVE NOT BEEN NOTICED...");
    PrintLine("<RET> TO APPROACH:");
    OpenPrompt(PS_APPROACH);
    // The monster waits in the pending fields, and monster.type stays untouched until
    // HandleApproach passes them to StartEncounter.
    monster.pendingType = type;
    monster.pendingLevel = level;
    return;
  }
  StartEncounter(x, y, z, type, level, 0, false);
}

// Returns true only when the fight menu has been opened. False means an invalid type, a monster
// that healed, stole or gave and then left, or an adventurer killed by the first attack. Zero
// hitPoints asks for a fresh roll.
bool CDungeonGame::StartEncounter(int32_t x, int32_t y, int32_t z, int32_t type, int32_t level,
                                  int32_t hitPoints, bool noSpecialMoves) {
  if (!IsMonsterType(type)) return false;
  const Monster& kind = MonsterOf(type);
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  monster.type = type;
  monster.level = level;
  if (hitPoints != 0) {
    monster.hitPoints = hitPoints;  // a chaser keeps its wounds
  } else {
    // The square root favours high rolls: f = 0.25 at level 3 with might 5 gives 0.5 * 4 * 5 + 1.5
    // = 11.5, cut to 11. A fraction of 0 still leaves 1 hit point.
    const double f = rnd.Fraction();
    monster.hitPoints =
        TruncToInt32(std::sqrt(f) * (double(level) + 1.0) * double(kind.might) + 1.5);
  }
  ch.dangerLevel = level;

  ClearMessages();
  PrintLine("YOU HAVE ENCOUNTERED A ");
  PrintMoreF("LVL %d %s", level, kind.name);
  DrawStatusPanel();
  // Monster pictures lie in type order from SPRITE_MONSTER on; the sprite table keeps ownership
  // and only a raw pointer is passed.
  ShowSprite(sprites[SPRITE_MONSTER + type].get(), kind.spriteX, kind.spriteY);
  FlipPause(1100);

  // Draws 96 to 99 give a special move, four in a hundred. The second draw splits them: above 660
  // heals, 331 to 660 steals, the rest gives.
  if (rnd.Mod(100) > 95 && !noSpecialMoves) {
    const int32_t r = rnd.Mod(1000);
    if (r > 660) {
      MonsterHeals(x, y, z);
      return false;
    }
    if (r > 330) {
      MonsterSteals(x, y, z);
      return false;
    }
    if (MonsterGives(x, y, z)) return false;
    // A refused gift uses up the special move, so the opening below must not grant another.
    noSpecialMoves = true;
  }
  // The monster's own opening draws even when no special move may follow.
  switch (kind.opening) {
    case OPENING_HEALS: {
      const int32_t r = rnd.Mod(1000);
      // Charisma 12 makes the bound 480 out of 1000; from 25 on every draw is below it.
      if (int64_t{r} < int64_t{40} * ch.charisma && !noSpecialMoves) {
        MonsterHeals(x, y, z);
        return false;
      }
      break;
    }
    case OPENING_STEALS: {
      const int32_t r = rnd.Mod(1000);
      // Here a high stat protects: dexterity 15 makes the bound 600, so only draws from 600 to 999
      // lead to a theft.
      if (int64_t{r} >= int64_t{40} * ch.dexterity && !noSpecialMoves) {
        MonsterSteals(x, y, z);
        return false;
      }
      break;
    }
    case OPENING_GIVES:
      // Constitution 12 wins the gift on draws 0 to 11 out of 0 to 29. If MonsterGives then
      // refuses, the encounter goes on to the initiative draw.
      if (rnd.Mod(30) < ch.constitution && !noSpecialMoves) {
        if (MonsterGives(x, y, z)) return false;
        noSpecialMoves = true;
      }
      break;
    case OPENING_NONE: break;
  }

  // Initiative: a hardy adventurer is ready before the monster.
  const double f = rnd.Fraction();
  // Constitution 10 gives 0.5 + 0.2 = 0.7, so a fraction up to about 0.7 brings the menu before
  // any blow; from 25 on the monster does not strike first.
  if (f <= Single(0.5f) + Single(0.02f) * double(ch.constitution)) {
    AskFightMenu();
  } else {
    MonsterAttacks();
    DrawStatusPanel();
    if (ch.hitPoints <= 0) return false;  // the death is already shown
    FlipPause(1200);
    AskFightMenu();
  }
  // The state is set only after the opening has played out and the adventurer has survived it.
  // Clearing the flags also means that EndTurn finds no arrival command left when the encounter
  // began inside a turn.
  prompt.state = PS_FIGHT_MENU;
  ch.ResetIdle();
  ch.ClearCommandFlags();
  return true;
}

// Ends the encounter without a fight and without experience. The name is printed first because
// MonsterName reads the type that is cleared below.
void CDungeonGame::MonsterHeals(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  PrintLineF("THE %s LIKES YOUR BODY", MonsterName());
  FlipPause(700);
  PrintLine("HE HEALS YOU TO FULL STRENGTH");
  ch.hitPoints = ch.hitPointsMax;
  monster.type = -1;
  prompt.state = PS_NONE;
  DrawStatusPanel();
  EndPrompt();
  HideSprite();
}

void CDungeonGame::MonsterSteals(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  PrintLineF("THE %s MAKES A QUICK MOVE", MonsterName());
  FlipPause(700);
  bool anything = false;
  // Bonuses and counts share the same array, so anything above zero counts as a possession.
  for (int32_t i = 0; i < ITEM_KINDS; ++i) anything = anything || ch.items[i] > 0;
  if (!anything) {
    PrintLine("YOU HAVE NOTHING HE WANTS TO STEAL!");
  } else {
    // Draws repeat until they hit something he owns, so a kind held is as likely as another
    // whatever its bonus or count. With nothing to find the loop would not end, hence the check
    // above.
    int32_t i = rnd.Mod(10);
    while (ch.items[i] <= 0) i = rnd.Mod(10);
    PrintLine("HE STEALS ");
    // Entries up to ITEM_RING_PROTECTION hold a bonus, so a +3 item is lost completely; the
    // entries after it hold a count, and 3 potions become 2.
    if (i <= ITEM_RING_PROTECTION) {
      // An item with a bonus goes whole.
      const int32_t bonus = ch.items[i];
      ch.items[i] = 0;
      PrintMoreF("YOUR %s", ItemNames[i]);
      if (bonus > 0) PrintMoreF(" +%d", bonus);
    } else {
      // Of scrolls and potions he takes one.
      ch.items[i] -= 1;
      PrintMoreF("A %s", ItemNames[i]);
    }
    DrawStatusPanel();
  }
  // Found loot or not, the monster leaves and the encounter is over.
  monster.type = -1;
  prompt.state = PS_NONE;
  EndPrompt();
  HideSprite();
}

// Returns false before printing or changing anything if the drawn item's bonus has reached the
// monster's level, so the caller can carry on with the encounter. A level 2 monster turns +1 into
// +2 but refuses at +2; a level 5 monster still adds only one.
bool CDungeonGame::MonsterGives(int32_t, int32_t, int32_t) {
  CCharacter& ch = Character();
  const int32_t i = App().Random().Mod(7);
  // He only gives what improves on what the adventurer has.
  if (ch.items[i] >= monster.level) return false;
  PrintLineF("THE %s LIKES YOU!", MonsterName());
  FlipPause(800);
  ch.items[i] = SatAdd(ch.items[i], 1);
  PrintLineF("HE GIVES YOU A %s +%d", ItemNames[i], ch.items[i]);
  DrawStatusPanel();
  FlipPause(800);
  monster.type = -1;
  prompt.state = PS_NONE;
  EndPrompt();
  HideSprite();
  DrawStatusPanel();
  return true;
}

// Handles one key of the open fight question. Fighting and waiting end in FinishTurn, a failed
// evasion brings its own monster attack, and an unknown key costs no blow.
void CDungeonGame::HandleFightMenu(uint32_t key) {
  CCharacter& ch = Character();
  if (IsLetter(key, 'F')) {
    PrintMore(" FIGHT");
    FlipPause(500);
    // A killing blow is settled in FinishTurn: MonsterAttacks returns at once for a dead monster,
    // and MonsterDefeated then pays the experience.
    PlayerAttacks();
    FlipPause(600);
    FinishTurn();
    return;
  }
  if (IsLetter(key, 'C')) {
    CastSpell();
    return;
  }
  if (IsLetter(key, 'E')) {
    PrintMore(" EVADE");
    // The step clears the monster of the moment: remember who follows.
    const int32_t type = monster.type;
    const int32_t level = monster.level;
    const int32_t hitPoints = monster.hitPoints;
    const int32_t r = App().Random().Mod(18);
    // Dexterity 12 with +2 boots passes on draws 0 to 13 out of 0 to 17. EvadeStep is tried only
    // after that, and a wall in its random direction fails the evasion as well.
    if (int64_t{r} < int64_t{ch.dexterity} + ch.items[ITEM_ELVEN_BOOTS] && EvadeStep()) {
      // The wounds go along because StartEncounter keeps any nonzero hit points it is given.
      ChaseAdd(type, level, hitPoints);
      return;
    }
    PrintLine("YOU'RE ROOTED TO THE SPOT");
    FlipPause(1000);
    // A failed evasion gives the monster a free attack. The prompt state has not changed, so a
    // survivor needs only the question again.
    MonsterAttacks();
    DrawStatusPanel();
    if (ch.hitPoints > 0) {
      FlipPause(1200);
      AskFightMenu();
    }
    return;
  }
  // The keys below make sense only against a monster, so without one they are ignored.
  if (monster.type < 0) return;
  if (IsLetter(key, 'W')) {
    PrintMore(" WAIT");
    FlipPause(600);
    FinishTurn();
    return;
  }
  PrintLineF("THE %s IS NOT AMUSED", MonsterName());
  FlipPause(1000);
  AskFightMenu();
}

void CDungeonGame::HandleApproach(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    PrintMore(" APPROACH");
    FlipPause(1000);
    // The return key uses the pending type and level at the adventurer's present cell. On false
    // the prompt is left as StartEncounter's own ending set it.
    if (StartEncounter(ch.posX, ch.posY, ch.posZ, monster.pendingType, monster.pendingLevel, 0, false)) {
      prompt.state = PS_FIGHT_MENU;
    }
    return;
  }
  // Any other key leaves. MonsterCheck did not set monster.type, so no monster has to be cleared
  // and none is added to the chase.
  PrintMore(" LEAVE");
  HideSprite();
  prompt.state = PS_NONE;
  EndPrompt();
}

// The monster's half of a round. Death is tested before victory, and the menu comes back only when
// both sides still stand.
void CDungeonGame::FinishTurn() {
  MonsterAttacks();
  DrawStatusPanel();
  if (Character().hitPoints <= 0) return;  // play has ended
  if (MonsterDefeated()) return;
  FlipPause(1200);
  ReturnToFightMenu();
}

void CDungeonGame::PlayerAttacks() {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  const bool strong = Active(ch, EFFECT_STRENGTH);
  // At level 1 with strength 12 and no sword the roll gains 1 + 6, so 3 or more out of 0 to 19
  // reaches the 10 needed.
  const int64_t toHit = int64_t{rnd.Mod(20)} + ch.level + ch.items[ITEM_SWORD] + ch.strength / 2 + (strong ? 4 : 0);
  if (toHit < 10) {
    PrintLine("YOU MISSED...");
    return;
  }
  const int64_t blow = rnd.Mod(8);
  // At level 1 this draw is always 0, so the skill part starts to count at level 2.
  const int64_t skill = rnd.Mod(ch.level);
  // A blow of 5, a skill draw of 2 and a +1 sword make 5 + 4 + 1 = 10, and 11.5 is cut to 11. A
  // sum of 0 still does 1 point.
  const int64_t sum = blow + 2 * skill + ch.items[ITEM_SWORD] + (strong ? 5 : 0);
  const int32_t damage = TruncToInt32(double(sum) + 1.5);
  PrintLineF("YOU DO %d POINTS OF DAMAGE", damage);
  monster.hitPoints = SatSub(monster.hitPoints, damage);
  // Only the message is given here; MonsterDefeated does the rewards and the clearing.
  if (monster.hitPoints <= 0) PrintLine("IT DIED...");
}

// Plays the whole fire attack, then rolls its damage apart from the normal blow, so neither armor
// nor shield counts and no drain or paralysis follows.
void CDungeonGame::BreatheFire() {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  ClearMessages();
  PrintLine("THE DRAGON BREATHES FIRE!!!");
  App().Sound().PlaySound(-1, sounds.fire);
  Flip();
  HideAdventurer();
  // Each frame is built from the bare view upwards, flame first and then the monster over it.
  // Twelve pauses of 200 to 399 ms last about 2.4 to 4.8 seconds.
  for (int32_t frame = 1; frame <= 12; ++frame) {
    DrawView(0, ch.posX, ch.posY, ch.posZ);
    const CSurface& flame = (frame % 2 == 1) ? pictures.fire1 : pictures.fire2;
    screen.BltFast(163, 134, flame, nullptr, BLT_KEYED);
    if (shown.sprite != nullptr) shown.sprite->DrawOnView(0, screen);
    Flip();
    PauseMs(uint32_t(rnd.Mod(200) + 200));
  }
  ShowAdventurer();
  DrawView(0, ch.posX, ch.posY, ch.posZ);

  // A level 3 dragon burns for 0 to 59 points before the dodge and the ring. The product is
  // clamped to fit the 32-bit draw.
  int32_t damage = rnd.Mod(ClampToInt32(int64_t{20} * monster.level));
  if (int64_t{rnd.Mod(10)} < int64_t{5} * ch.constitution) {
    PrintLine("YOU PARTIALLY DODGE IT");
    // 40 points become 21, and a roll of 0 becomes 1.
    damage = damage / 2 + 1;
    FlipPause(700);
  }
  damage = SatSub(damage, ch.items[ITEM_RING_PROTECTION]);
  // Without this floor a strong ring would turn the burn into healing.
  if (damage < 0) damage = 0;
  PrintLineF("YOU BURN FOR %d POINTS DAMAGE", damage);
  ch.hitPoints = SatSub(ch.hitPoints, damage);
  DrawStatusPanel();
  if (CheckDeath("YOU DIED...", true, DeathCause::Monster)) return;
  FlipPause(700);
}

void CDungeonGame::MonsterAttacks() {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  // A paralysed adventurer takes attack after attack.
  for (;;) {
    // Callers need not check first: a monster that is dead or gone does nothing.
    if (monster.hitPoints <= 0 || !IsMonsterType(monster.type)) return;
    // Both values live in the shared monster record, so each attack must reset them or keep those
    // of the last weapon.
    monster.damageFactor = 1;
    monster.attackBonus = 0;
    const Monster& kind = MonsterOf(monster.type);

    if (kind.blows == BLOWS_SWORD_OR_WHIP) {
      ClearMessages();
      // Draws 7 to 9 bring the sword, three in ten, which hits more easily and doubles the whip's
      // factor.
      if (rnd.Mod(10) > 6) {
        PrintLine("IT USES ITS SWORD!!");
        monster.damageFactor = 4;
        monster.attackBonus = 3;
      } else {
        PrintLine("IT USES ITS WHIP!!");
        monster.damageFactor = 2;
        monster.attackBonus = 2;
      }
      FlipPause(400);
    }
    if (kind.blows == BLOWS_BITE_OR_FIRE) {
      // Draws 4 to 9 bite, six in ten. Fire is a complete attack of its own, so the normal blow is
      // skipped.
      if (rnd.Mod(10) > 3) {
        monster.attackBonus = 5;
        monster.damageFactor = 2;
      } else {
        BreatheFire();
        return;
      }
    }

    // A level 5 monster without attack bonus against +2 armor and a +1 shield adds 2 to its roll,
    // so it needs 8 or more out of 0 to 19.
    int64_t toHit = int64_t{rnd.Mod(20)} + monster.level - ch.items[ITEM_ARMOR] - ch.items[ITEM_SHIELD] +
                    monster.attackBonus;
    if (kind.evil && Active(ch, EFFECT_PROTECTION)) toHit -= 6;
    if (toHit < 10) {
      PrintLine("IT MISSED...");
      return;
    }
    const int32_t a = rnd.Mod(8);
    const double f = rnd.Fraction();
    // Level 4, f = 0.5, a = 3 and factor 2 give (4 + 3 + 1) * 2 + 0.5 = 16.5, cut to 16; a +1 ring
    // leaves 15.
    const double raw = (2.0 * double(monster.level) * f + double(a) + 1.0) * double(monster.damageFactor) + 0.5;
    int32_t damage = SatSub(TruncToInt32(raw), ch.items[ITEM_RING_PROTECTION]);
    if (damage < 0) damage = 0;
    PrintLineF("IT DOES %d POINTS DAMAGE", damage);
    ch.hitPoints = SatSub(ch.hitPoints, damage);
    DrawStatusPanel();
    if (CheckDeath("YOU DIED...", true, DeathCause::Monster)) return;

    // The drain and paralysis chances are per mille of a fraction, so a
    // zero chance still comes up on a draw of 0.
    const double drain = rnd.Fraction();
    // Protection blocks the drain but not the paralysis, which is still drawn below.
    if (drain <= double(kind.levelDrain) && !Active(ch, EFFECT_PROTECTION)) {
      FlipPause(1300);
      ClearMessages();
      PrintLine("IT DRAINS A LEVEL!!!!");
      // Halving comes first because CheckLevelDown has to judge the reduced experience.
      ch.experience = ch.experience / 2;
      CheckLevelDown();
      DrawStatusPanel();
      FlipPause(1300);
      CheckDeath("YOU DIED...", true, DeathCause::Monster);
      return;
    }
    const double paralyse = rnd.Fraction();
    // Paralysis is the only way round the loop. A miss, fire, a drain, a death or a failed
    // paralysis draw ends the attack.
    if (paralyse > double(kind.paralyze)) return;
    FlipPause(1300);
    ClearMessages();
    PrintLine("YOU'RE PARALYZED!!!!");
    DrawStatusPanel();
    FlipPause(1300);
  }
}

// Returns false and changes nothing while the monster has hit points. Otherwise it pays the
// experience and closes the fight.
bool CDungeonGame::MonsterDefeated() {
  if (monster.hitPoints > 0) return false;
  CCharacter& ch = Character();
  HideSprite();
  FlipPause(1600);
  prompt.state = PS_NONE;
  // Nothing is gained when no monster is here.
  const int64_t might = IsMonsterType(monster.type) ? MonsterOf(monster.type).might : 0;
  // Might 6 at level 3 pays 6 * 3 * 10 = 180 points, computed in 64 bits and then clamped.
  const int32_t gain = ClampToInt32(might * monster.level * 10);
  ch.experience = SatAdd(ch.experience, gain);
  ClearMessages();
  PrintLineF("YOU GAIN %d EXPERIENCE POINTS", gain);
  monster.type = -1;
  CheckLevelUp();
  DrawStatusPanel();
  EndPrompt();
  // The cell is resumed last, once the monster is cleared and the prompt closed, so that whatever
  // it opens is not overwritten here.
  ResumeCell(ch.posX, ch.posY, ch.posZ, true);
  return true;
}

// Tries one random direction. A wall returns false before anything has changed, so the fight
// continues with the same monster.
bool CDungeonGame::EvadeStep() {
  CCharacter& ch = Character();
  const int32_t direction = App().Random().Mod(4) + 1;
  if (!CanMove(direction) && !Active(ch, EFFECT_ASTRAL_WALK)) return false;
  monster.type = -1;
  DrawStatusPanel();
  FlipPause(600);
  prompt.state = PS_NONE;
  ClearMessages();
  switch (direction) {
    case DIR_NORTH: ch.posY = WrapAdd(ch.posY, -1); PrintMore(" NORTH"); break;
    case DIR_SOUTH: ch.posY = WrapAdd(ch.posY, 1); PrintMore(" SOUTH"); break;
    case DIR_WEST: ch.posX = WrapAdd(ch.posX, -1); PrintMore(" WEST"); break;
    default: ch.posX = WrapAdd(ch.posX, 1); PrintMore(" EAST"); break;
  }
  Flip();
  EndPrompt();
  // The new cell is not explored: nothing is met there until the next turn.
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  HideSprite();
  return true;
}

void CDungeonGame::AdjustStat() {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  // The draw k indexes both this array and StatNames, so the two orders must agree.
  int32_t* const stats[6] = {&ch.strength,  &ch.intelligence, &ch.wisdom,
                             &ch.constitution, &ch.dexterity, &ch.charisma};
  // Makes exactly one change. At 18 a draw for up falls through and lowers the stat to 17; at 3 a
  // draw for down changes nothing, and both stat and direction are drawn again. Stats that start
  // within 3 to 18 stay there.
  for (;;) {
    const int32_t k = rnd.Mod(6);
    const int32_t u = rnd.Mod(1000);
    int32_t& stat = *stats[k];
    if (u > 500 && stat < 18) {
      stat += 1;
      PrintLineF("YOUR %s GOES UP BY 1", StatNames[k]);
      return;
    }
    if (stat > 3) {
      stat -= 1;
      PrintLineF("YOUR %s GOES DOWN BY 1", StatNames[k]);
      return;
    }
  }
}
