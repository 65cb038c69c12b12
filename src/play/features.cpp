// The four features that ask what to do and then roll the outcome: the holy
// altar, the fountain, the gray misty cube and the jewel encrusted throne.
#include <cmath>
#include <cstdint>
#include <string>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"
#include "rules/monsters.h"
#include "shell/sound_kit.h"

namespace {

// rand() % n for a divisor that may not fit 32 bits: clamped, so that a huge
// level or purse never overflows (rand() is below any such divisor anyway).
int32_t ModWide(CRandom& rnd, int64_t n) { return rnd.Mod(ClampToInt32(n)); }

// A typed number of at most 10 digits: it may not fit 32 bits, so it is read
// in 64 (an empty entry is 0).
int64_t EntryValue(const std::string& entry) {
  int64_t value = 0;
  // NumberEntryKey admits digits only, so no other character needs handling: "407" is built up as
  // 4, 40, 407.
  for (char c : entry) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

// --- Number entries -------------------------------------------------------

bool CDungeonGame::NumberEntryKey(std::string& entry, uint32_t key, int32_t column, size_t limit) {
  // Returns true only when the entry changed. A digit beyond the limit, a backspace on an empty
  // entry and any other key are ignored without redrawing.
  if (IsDigitKey(key)) {
    if (entry.size() >= limit) return false;
    entry.push_back(static_cast<char>(key));
  } else if (key == KEY_BACKSPACE) {
    if (entry.empty()) return false;
    entry.pop_back();
  } else {
    return false;
  }
  view.SetMessageColumn(column);
  view.EraseMessageCells(column);
  // The entry is printed again in full from its first column, and the trailing blanks wipe out a
  // digit that was just deleted.
  view.PrintMoreF("%s   ", entry.c_str());
  return true;
}

// --- Altar -----------------------------------------------------------------

void CDungeonGame::DrawLivingMonster(int32_t& type, int32_t& level) {
  // At posZ 5 this is 11, so levels run evenly from 1 to 11. An undead draw is thrown away
  // together with its level.
  const int64_t levels = 2 * int64_t{Character().posZ} + 1;
  do {
    type = random.Mod(kMonsterTypes);
    level = ModWide(random, levels) + 1;
  } while (MonsterOf(type).undead);
}

void CDungeonGame::SummonLivingMonster() {
  int32_t type = 0;
  int32_t level = 0;
  DrawLivingMonster(type, level);
  CCharacter& ch = Character();
  // The last argument bars special moves, so this monster neither heals, robs nor gives but goes
  // straight to the fight.
  StartEncounter(ch.posX, ch.posY, ch.posZ, type, level, 0, true);
}

// Scorns on draws 0 to 6, seven times in ten. True means the altar is hidden and the prompt state
// cleared, and the callers then bring on a monster; false leaves the closing to them.
bool CDungeonGame::AltarScorns() {
  if (random.Mod(10) >= 7) return false;
  view.PrintLine("DIRTY PAGAN TRASH!");
  view.FlipPause(1200);
  view.HideSprite();
  state.prompt.state = PS_NONE;
  return true;
}

void CDungeonGame::HandleAltar(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    view.PrintLine("PRESS <RET> TO DONATE");
    state.prompt.state = PS_ALTAR_DONATE;
    return;
  }
  view.PrintLine("IGNORE");
  view.FlipPause(700);
  if (AltarScorns()) {
    // Unlike the altar's other monsters, this one comes from the ordinary check: it may be undead,
    // may make a special move, and may fail to notice a cloaked adventurer.
    MonsterCheck(ch.posX, ch.posY, ch.posZ);
    ch.ClearCommandFlags();
  } else {
    view.HideSprite();
    ClosePrompt();
    ch.ClearCommandFlags();
  }
}

void CDungeonGame::HandleAltarDonate(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    view.PrintLine("HOW MUCH GOLD?");
    state.prompt.goldEntry.clear();
    state.prompt.state = PS_ALTAR_GOLD;
    return;
  }
  view.PrintLine("NO");
  view.FlipPause(700);
  if (AltarScorns()) {
    int32_t type = 0;
    int32_t level = 0;
    DrawLivingMonster(type, level);
    ch.ClearCommandFlags();
    StartEncounter(ch.posX, ch.posY, ch.posZ, type, level, 0, true);
  } else {
    // The altar stays on the view.
    ClosePrompt();
    ch.ClearCommandFlags();
  }
}

void CDungeonGame::HandleAltarGold(uint32_t key) {
  if (key != KEY_RETURN) {
    // Column 15 lies just past the 14 characters of the gold question, so redrawing the entry
    // leaves the question intact. It has to change with the wording.
    NumberEntryKey(state.prompt.goldEntry, key, 15, 10);
    return;
  }
  CCharacter& ch = Character();
  // More than the purse holds is refused before it could overflow anything.
  const int64_t typed = EntryValue(state.prompt.goldEntry);
  view.FlipPause(1200);

  // The least gift is 50 gold per level of depth, 200 at posZ 4. Too little and too much both risk
  // the scorn, and if it does not come the visit simply ends.
  if (typed < 50 * int64_t{ch.posZ} || typed > ch.gold) {
    if (typed > ch.gold) {
      view.ClearMessages();
      view.PrintLine("YOU DON'T HAVE THAT MUCH!");
      view.FlipPause(700);
    }
    if (AltarScorns()) {
      SummonLivingMonster();
      return;
    }
  } else {
    // The cast cannot lose digits, because typed is no larger than the purse, which is itself 32
    // bits.
    const int32_t amount = static_cast<int32_t>(typed);
    ch.gold -= amount;
    DrawStatusPanel();
    // The purse before the gift; the whole purse given makes the share 1.
    const int64_t purse = int64_t{ch.gold} + amount;
    const int32_t r = random.Mod(1000);
    // Whole-number division gives 0 for any smaller gift, so only giving the entire purse is
    // heard, and then always, as r stays below 1000. The zero test prevents a division by zero
    // when nothing is given from an empty purse.
    const int64_t share = purse == 0 ? 0 : amount / purse;
    if (share * 1000 > r) {
      view.PrintLine("YOU HAVE BEEN HEARD");
      view.FlipPause(1200);
      const int32_t k = random.Mod(6);
      const int64_t turns = purse == 0 ? 0 : int64_t{amount} * 100 / purse;
      // A whole purse makes turns 100, so one of the first six effects is extended by 0 to 100.
      ch.ExtendEffect(k, ModWide(random, turns + 1));
      DrawStatusPanel();
    } else {
      view.PrintLine("THANK YOU FOR YOUR DONATION");
      view.FlipPause(400);
    }
  }
  view.HideSprite();
  ClosePrompt();
  ChaseCloseIn();
}

// --- Fountain --------------------------------------------------------------

void CDungeonGame::HandleFountain(uint32_t key) {
  CCharacter& ch = Character();
  if (key != KEY_RETURN) {
    // The fountain stays on the view.
    view.PrintLine("NO");
    ch.ClearCommandFlags();
    ClosePrompt();
    return;
  }
  const int64_t z = ch.posZ;
  // Seven times in ten the colour decides. Each later test draws anew, so of 100 drinks about 15
  // only refresh, 6 make drunk, 3.6 take every item and 5.4 give spell units.
  if (random.Mod(10) < 7) {
    // The water's nature: the darker the colour, the likelier the poison.
    const int32_t c = state.found.fountainColor;
    // Colour 0 heals on draws 0 and 1; from colour 1 the limit is below zero and healing is out.
    // The next draw then picks experience over poison: 84 chances in 100 at colour 1, 39 at colour
    // 4.
    const int32_t r = random.Mod(10);
    if (double(r) <= 1.0 - Single(1.5f) * double(c)) {
      view.ClearMessages();
      view.PrintLine("YOU FEEL BETTER");
      view.FlipPause(700);
      // At z = 4 this heals 1 to 12 points; the added 1 rules out an empty cure.
      const int32_t h = ModWide(random, 3 * z) + 1;
      view.PrintLineF("YOU HEAL %d POINTS", h);
      ch.Heal(h);
      DrawStatusPanel();
      EndPrompt();
    } else if (random.Mod(100) > 15 * c) {
      view.ClearMessages();
      view.PrintLine("YOU JUST ");
      int32_t a = ModWide(random, 500 * z + 1);
      if (random.Mod(10) > 5) {
        view.PrintMoreF("LOST %d EXPERIENCE POINTS", a);
        // The sign is turned only after printing, so the message shows a positive number. A loss
        // greater than the total is stopped at 0 below.
        a = -a;
      } else {
        view.PrintMoreF("GAINED %d EXPERIENCE POINTS", a);
      }
      ch.experience = SatAdd(ch.experience, a);
      if (ch.experience < 0) ch.experience = 0;
      CheckLevelUp();
      DrawStatusPanel();
      EndPrompt();
    } else {
      view.ClearMessages();
      view.PrintLine("IT'S POISON!!");
      view.FlipPause(700);
      LoseHitPoints("YOU LOSE %d HIT POINTS", ModWide(random, 3 * z) + 1);
      // Death leaves at once, so the closing steps at the end, with the chasers closing in, are
      // not run for a dead character.
      if (CheckDeath("YOU DIED...", true, DeathCause::Poison)) return;
      DrawStatusPanel();
      EndPrompt();
    }
  } else if (random.Mod(10) > 4) {
    view.ClearMessages();
    view.PrintLine("YOU FEEL REFRESHED!");
    EndPrompt();
  } else if (random.Mod(10) > 5) {
    view.ClearMessages();
    view.PrintLine("YOU FEEL REFRESHED!");
    view.FlipPause(700);
    view.PrintLine("ACTUALLY YOU'RE DRUNK");
    ch.ExtendEffect(EFFECT_DRUNK, random.Mod(15) + 1);
    DrawStatusPanel();
    EndPrompt();
  } else if (random.Mod(10) > 5) {
    view.ClearMessages();
    view.PrintLine("YOU HAVE BEEN DISPOSESSED!!");
    for (int32_t i = 0; i < ITEM_KINDS; ++i) ch.items[i] = 0;
    DrawStatusPanel();
    EndPrompt();
  } else {
    view.ClearMessages();
    view.PrintLine("MAGICAL POWER SURGES THROUGH");
    view.PrintLine("YOUR BODY!");
    // At z = 5 this adds 0 to 19 units.
    ch.spellUnits = SatAdd(ch.spellUnits, ModWide(random, 4 * z));
    view.PrintLineF("YOU NOW HAVE %d SPELLS", ch.spellUnits);
    DrawStatusPanel();
    EndPrompt();
  }
  view.HideSprite();
  state.prompt.state = PS_NONE;
  ChaseCloseIn();
}

// --- Gray cube -------------------------------------------------------------

void CDungeonGame::CubeTrip(int32_t level) {
  CCharacter& ch = Character();
  view.HideSprite();
  view.FlipPause(300);
  view.ClearMessages();
  view.ShowGrayCube();
  sound.PlaySound(-1, view.Sounds().grayCube);
  view.FlipPause(2600);
  EndPrompt();
  // Only the level changes; no arrival is rolled there.
  ch.posZ = level;
  RedrawAll(0, ch.posX, ch.posY, ch.posZ);
  view.DrawAdventurer();
  // The chasers belong to the level just left, so none may follow through the cube.
  ClearChaseQueue();
}

void CDungeonGame::HandleCube(uint32_t key) {
  if (key != KEY_RETURN) {
    // The cube stays on the view.
    ClosePrompt();
    Character().ClearCommandFlags();
    return;
  }
  state.prompt.cubeEntry.clear();
  // Draws 3 to 9 let the player choose the level; otherwise the cube picks one from 1 to 50
  // itself.
  if (random.Mod(10) > 2) {
    view.PrintLine("A NUMBER FROM 1 TO 50:");
    state.prompt.state = PS_CUBE_NUMBER;
    return;
  }
  view.PrintLine("RET");
  CubeTrip(random.Mod(50) + 1);
  DrawStatusPanel();
  view.Flip();
  state.prompt.state = PS_NONE;
}

void CDungeonGame::HandleCubeNumber(uint32_t key) {
  if (key != KEY_RETURN) {
    // Column 23 lies past the 22 characters of the question, and two digits are enough for the
    // highest level, 50.
    NumberEntryKey(state.prompt.cubeEntry, key, 23, 2);
    return;
  }
  const int64_t n = EntryValue(state.prompt.cubeEntry);
  view.FlipPause(400);
  // An empty entry reads as 0 and is refused here too. The prompt state is left alone, so the next
  // keys fill the cleared entry.
  if (n < 1 || n > 50) {
    view.PrintLine("NO YOU FOOL!");
    view.FlipPause(600);
    view.ClearMessages();
    state.prompt.cubeEntry.clear();
    view.PrintLine("A NUMBER FROM 1 TO 50:");
    return;
  }
  CubeTrip(static_cast<int32_t>(n));
  CCharacter& ch = Character();
  view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  DrawStatusPanel();
  view.Flip();
  view.HideSprite();
  ClosePrompt();
}

// --- Throne ----------------------------------------------------------------

void CDungeonGame::StopThroneSound() { sound.StopSound(state.throneChannel); }

// The closing of most throne answers; `clearFlags` drops keys pressed meanwhile.
void CDungeonGame::ThroneTail(bool clearFlags) {
  // ChaseCloseIn can open a fight, so the prompt must be closed and the throne hidden before it;
  // done afterwards, they would shut the new fight's menu and hide its monster.
  ClosePrompt();
  view.HideSprite();
  ChaseCloseIn();
  if (clearFlags) Character().ClearCommandFlags();
}

void CDungeonGame::ThroneKingReturns() {
  CCharacter& ch = Character();
  StopThroneSound();
  view.FlipPause(1200);
  view.HideSprite();
  state.prompt.state = PS_NONE;
  const int32_t type = random.Mod(kMonsterTypes);
  // At posZ 3 the king's level runs from 4 to 18, above what an ordinary arrival there can reach.
  const int32_t level = ModWide(random, 5 * int64_t{ch.posZ}) + 4;
  view.PrintLineF("THE %s KING RETURNS!", MonsterOf(type).name);
  view.FlipPause(1000);
  StartEncounter(ch.posX, ch.posY, ch.posZ, type, level, 0, false);
}

void CDungeonGame::HandleThrone(uint32_t key) {
  CCharacter& ch = Character();
  StopThroneSound();

  if (IsLetter(key, 'P')) {
    view.PrintLine("PRY");
    // The second test draws anew, so prying brings the king in 20 of 100 tries, the jewels in 40
    // and nothing in 40.
    if (random.Mod(10) > 7) {
      ThroneKingReturns();
    } else if (random.Mod(10) <= 4) {
      StopThroneSound();
      view.FlipPause(700);
      view.PrintLine("THEY POP INTO YOUR GREEDY HANDS!");
      view.FlipPause(1000);
      // At level 3 the jewels are worth 0 to 3000 gold.
      const int32_t g = ModWide(random, 1000 * int64_t{ch.level} + 1);
      ch.gold = SatAdd(ch.gold, g);
      DrawStatusPanel();
      state.prompt.state = PS_NONE;
      view.PrintLineF("THEY ARE WORTH %d GOLD", g);
      ThroneTail(true);
    } else {
      StopThroneSound();
      view.FlipPause(700);
      view.PrintLine("NOTHING HAPPENS...");
      ThroneTail(false);
    }
  } else if (IsLetter(key, 'S')) {
    view.PrintLine("SIT");
    // Of 100 sittings about 30 do nothing, 35 teleport and 35 sound the gong, which then raises or
    // lowers experience with even odds.
    if (random.Mod(10) > 6) {
      StopThroneSound();
      view.FlipPause(700);
      view.PrintLine("NOTHING HAPPENS...");
      ThroneTail(false);
    } else if (random.Mod(10) > 4) {
      // The old cell is copied before the jump, because StartTeleportEffect needs it after the
      // position has been replaced.
      const int32_t origin[3] = {ch.posX, ch.posY, ch.posZ};
      StopThroneSound();
      view.FlipPause(700);
      view.ClearMessages();
      view.PrintLine("ZZAP!! YOU'VE BEEN TELEPORTED...");
      ClearChaseQueue();
      view.FlipPause(1000);
      view.HideSprite();
      TeleportJump(ch.posX, ch.posY);
      state.prompt.state = PS_NONE;
      ch.ClearCommandFlags();
      StartTeleportEffect(origin[0], origin[1], origin[2]);
    } else {
      StopThroneSound();
      view.FlipPause(700);
      view.PrintLine("A LOUD GONG SOUNDS!");
      flow.PlayGong();
      if (random.Mod(10) < 5) {
        view.FlipPause(700);
        // The gong lifts only an adventurer whose level does not exceed the depth.
        if (ch.level > ch.posZ) {
          view.PrintLine("NOTHING HAPPENS...");
        } else {
          // Exactly the next threshold, so the level rises by one.
          ch.experience = TruncToInt32(std::ldexp(1000.0, ch.level));
          DrawStatusPanel();
          CheckLevelUp();
        }
      } else {
        ch.experience /= 2;
        DrawStatusPanel();
        CheckLevelDown();
      }
      ThroneTail(true);
    }
  } else if (IsLetter(key, 'R')) {
    view.PrintLine("READ");
    if (random.Mod(10) > 7) {
      ThroneKingReturns();
      // Intelligence 12 gives a limit of about 0.6, so the writing is understood about six times
      // in ten once the king has stayed away.
      ch.ClearCommandFlags();
    } else if (double(ch.intelligence) * Single(0.05f) >= random.Fraction()) {
      StopThroneSound();
      view.FlipPause(1000);
      view.PrintLine("A MYSTERIOUS MAGIC GRIPS YOU..");
      view.FlipPause(1000);
      AdjustStat();
      DrawStatusPanel();
      ThroneTail(true);
    } else {
      StopThroneSound();
      view.FlipPause(1000);
      view.PrintLine("YOU DON'T UNDERSTAND THEM...");
      ThroneTail(true);
    }
  } else if (IsLetter(key, 'I')) {
    // The throne stays on the view.
    StopThroneSound();
    view.PrintLine("IGNORE");
    view.FlipPause(700);
    ClosePrompt();
    ch.ClearCommandFlags();
    ChaseCloseIn();
  } else {
    // Any other key also gives up the throne, but hides it from the view, unlike a plain ignore.
    StopThroneSound();
    view.PrintLine("???");
    view.FlipPause(700);
    ClosePrompt();
    view.HideSprite();
    ch.ClearCommandFlags();
    ChaseCloseIn();
  }
}
