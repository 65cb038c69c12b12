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
  // NumberEntryKey lets in digits only, so each character adds 0 to 9: "407" builds up as 4, 40,
  // 407.
  int64_t value = 0;
  for (char c : entry) value = value * 10 + (c - '0');
  return value;
}

}  // namespace

// --- Number entries -------------------------------------------------------

bool CDungeonGame::NumberEntryKey(std::string& entry, uint32_t key, int32_t column, size_t limit) {
  // Returns true only if the entry changed. A full entry, a backspace on an empty one and any
  // other key are refused without touching the screen.
  if (IsDigitKey(key)) {
    if (entry.size() >= limit) return false;
    entry.push_back(static_cast<char>(key));
  } else if (key == KEY_BACKSPACE) {
    if (entry.empty()) return false;
    entry.pop_back();
  } else {
    return false;
  }
  // The whole entry is printed again from its fixed column, so a removed digit disappears and a
  // new one lands in the right place.
  messages.column = column;
  EraseMessageCells(messages.column);
  PrintMoreF("%s   ", entry.c_str());
  return true;
}

// --- Altar -----------------------------------------------------------------

void CDungeonGame::DrawLivingMonster(int32_t& type, int32_t& level) {
  CRandom& rnd = App().Random();
  // At depth 3 the level is an even draw from 1 to 7, unlike the lean towards low levels in
  // MonsterCheck.
  const int64_t levels = 2 * int64_t{Character().posZ} + 1;
  do {
    // An undead type is refused together with its level, so both are drawn again until the type is
    // a living one.
    type = rnd.Mod(kMonsterTypes);
    level = ModWide(rnd, levels) + 1;
  } while (MonsterOf(type).undead);
}

void CDungeonGame::SummonLivingMonster() {
  int32_t type = 0;
  int32_t level = 0;
  DrawLivingMonster(type, level);
  CCharacter& ch = Character();
  // The final true bars healing, stealing and gifts, so this monster comes to fight; the 0 asks
  // for freshly rolled hit points.
  StartEncounter(ch.posX, ch.posY, ch.posZ, type, level, 0, true);
}

bool CDungeonGame::AltarScorns() {
  // Seven times in ten the altar is angry. Then the sprite is hidden and the prompt state reset
  // here, and the caller must bring the monster. On false nothing has changed, and closing the
  // prompt is left to the caller.
  if (App().Random().Mod(10) >= 7) return false;
  PrintLine("DIRTY PAGAN TRASH!");
  FlipPause(1200);
  HideSprite();
  prompt.state = PS_NONE;
  return true;
}

void CDungeonGame::HandleAltar(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    PrintLine("PRESS <RET> TO DONATE");
    prompt.state = PS_ALTAR_DONATE;
    return;
  }
  PrintLine("IGNORE");
  FlipPause(700);
  if (AltarScorns()) {
    // This is the ordinary wandering monster, so it may be undead, and an elven cloak may hide the
    // adventurer. The prompt state must not be reset afterwards, since MonsterCheck may have
    // opened the approach or fight question.
    MonsterCheck(ch.posX, ch.posY, ch.posZ);
    ch.ClearCommandFlags();
  } else {
    HideSprite();
    EndPrompt();
    ch.ClearCommandFlags();
    prompt.state = PS_NONE;
  }
}

void CDungeonGame::HandleAltarDonate(uint32_t key) {
  CCharacter& ch = Character();
  if (key == KEY_RETURN) {
    PrintLine("HOW MUCH GOLD?");
    // Emptied here so that an amount typed at an earlier altar does not come back.
    prompt.goldEntry.clear();
    prompt.state = PS_ALTAR_GOLD;
    return;
  }
  PrintLine("NO");
  FlipPause(700);
  if (AltarScorns()) {
    int32_t type = 0;
    int32_t level = 0;
    DrawLivingMonster(type, level);
    ch.ClearCommandFlags();
    StartEncounter(ch.posX, ch.posY, ch.posZ, type, level, 0, true);
  } else {
    // The altar stays on the view.
    EndPrompt();
    ch.ClearCommandFlags();
    prompt.state = PS_NONE;
  }
}

// Collects the amount key by key and settles the gift on return. A refused amount keeps the gold
// but can still anger the altar.
void CDungeonGame::HandleAltarGold(uint32_t key) {
  if (key != KEY_RETURN) {
    // Column 15 lies just past the 14 characters of the question.
    NumberEntryKey(prompt.goldEntry, key, 15, 10);
    return;
  }
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  // More than the purse holds is refused before it could overflow anything.
  const int64_t typed = EntryValue(prompt.goldEntry);
  FlipPause(1200);

  // At depth 4 the least accepted gift is 200. Too small a gift gets no message of its own, only
  // the chance of scorn.
  if (typed < 50 * int64_t{ch.posZ} || typed > ch.gold) {
    if (typed > ch.gold) {
      ClearMessages();
      PrintLine("YOU DON'T HAVE THAT MUCH!");
      FlipPause(700);
    }
    if (AltarScorns()) {
      SummonLivingMonster();
      return;
    }
  } else {
    // The amount is no larger than the purse here, so it fits 32 bits.
    const int32_t amount = static_cast<int32_t>(typed);
    ch.gold -= amount;
    DrawStatusPanel();
    // The purse before the gift; the whole purse given makes the share 1.
    const int64_t purse = int64_t{ch.gold} + amount;
    const int32_t r = rnd.Mod(1000);
    // Whole-number division: 999 of 1000 gives 0, which exceeds no draw, while 1000 of 1000 gives
    // 1, and 1000 exceeds every draw up to 999. The zero test covers an empty purse at depth 0,
    // where a gift of 0 is accepted.
    const int64_t share = purse == 0 ? 0 : amount / purse;
    if (share * 1000 > r) {
      PrintLine("YOU HAVE BEEN HEARD");
      FlipPause(1200);
      const int32_t k = rnd.Mod(6);
      // The gift as a percentage of the purse. Only a whole purse gets this far, so it is 100 and
      // the effect is extended by 0 to 100.
      const int64_t turns = purse == 0 ? 0 : int64_t{amount} * 100 / purse;
      ch.ExtendEffect(k, ModWide(rnd, turns + 1));
      DrawStatusPanel();
    } else {
      PrintLine("THANK YOU FOR YOUR DONATION");
      FlipPause(400);
    }
  }
  // A refusal without scorn, a blessing and plain thanks all end here. The chase moves last
  // because it can open a fight, whose prompt state would otherwise be overwritten with PS_NONE.
  HideSprite();
  EndPrompt();
  prompt.state = PS_NONE;
  ChaseCloseIn();
}

// --- Fountain --------------------------------------------------------------

void CDungeonGame::HandleFountain(uint32_t key) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  if (key != KEY_RETURN) {
    // The fountain stays on the view.
    PrintLine("NO");
    ch.ClearCommandFlags();
    EndPrompt();
    prompt.state = PS_NONE;
    return;
  }
  const int64_t z = ch.posZ;
  // Seven draws in ten depend on the colour; the other three go to the chain of draws further
  // down.
  if (rnd.Mod(10) < 7) {
    // The water's nature: the darker the colour, the likelier the poison.
    const int32_t c = found.fountainColor;
    const int32_t r = rnd.Mod(10);
    // Colour 0 makes the bound 1, so draws 0 and 1 heal; colour 1 makes it -0.5, which no draw
    // meets. Whoever is not healed draws again against 15 * c: at colour 3, draws 0 to 45 out of 0
    // to 99 are poison and the rest change experience.
    if (double(r) <= 1.0 - Single(1.5f) * double(c)) {
      ClearMessages();
      PrintLine("YOU FEEL BETTER");
      FlipPause(700);
      // At depth 4 this heals 1 to 12 points.
      const int32_t h = ModWide(rnd, 3 * z) + 1;
      PrintLineF("YOU HEAL %d POINTS", h);
      ch.Heal(h);
      DrawStatusPanel();
      EndPrompt();
    } else if (rnd.Mod(100) > 15 * c) {
      ClearMessages();
      PrintLine("YOU JUST ");
      // At depth 2 the amount runs from 0 to 1000; four draws in ten then turn it into a loss.
      int32_t a = ModWide(rnd, 500 * z + 1);
      if (rnd.Mod(10) > 5) {
        PrintMoreF("LOST %d EXPERIENCE POINTS", a);
        a = -a;
      } else {
        PrintMoreF("GAINED %d EXPERIENCE POINTS", a);
      }
      ch.experience = SatAdd(ch.experience, a);
      // A loss can take all the experience but does not leave it negative.
      if (ch.experience < 0) ch.experience = 0;
      CheckLevelUp();
      DrawStatusPanel();
      EndPrompt();
    } else {
      ClearMessages();
      PrintLine("IT'S POISON!!");
      FlipPause(700);
      LoseHitPoints("YOU LOSE %d HIT POINTS", ModWide(rnd, 3 * z) + 1);
      // A death leaves at once, so the closing steps and the chase at the end do not run.
      if (CheckDeath("YOU DIED...", true, DeathCause::Poison)) return;
      DrawStatusPanel();
      EndPrompt();
    }
  } else if (rnd.Mod(10) > 4) {
    // Each test in this chain draws afresh for what is left. With even draws, out of 1000 drinks
    // 150 end here, 60 make the adventurer drunk, 36 take every item and 54 give spell units.
    ClearMessages();
    PrintLine("YOU FEEL REFRESHED!");
    EndPrompt();
  } else if (rnd.Mod(10) > 5) {
    ClearMessages();
    PrintLine("YOU FEEL REFRESHED!");
    FlipPause(700);
    PrintLine("ACTUALLY YOU'RE DRUNK");
    ch.ExtendEffect(EFFECT_DRUNK, rnd.Mod(15) + 1);
    DrawStatusPanel();
    EndPrompt();
  } else if (rnd.Mod(10) > 5) {
    ClearMessages();
    PrintLine("YOU HAVE BEEN DISPOSESSED!!");
    for (int32_t i = 0; i < ITEM_KINDS; ++i) ch.items[i] = 0;
    DrawStatusPanel();
    EndPrompt();
  } else {
    ClearMessages();
    PrintLine("MAGICAL POWER SURGES THROUGH");
    PrintLine("YOUR BODY!");
    // At depth 3 the gain is 0 to 11 units, so the message can follow without any change.
    ch.spellUnits = SatAdd(ch.spellUnits, ModWide(rnd, 4 * z));
    PrintLineF("YOU NOW HAVE %d SPELLS", ch.spellUnits);
    DrawStatusPanel();
    EndPrompt();
  }
  HideSprite();
  prompt.state = PS_NONE;
  ChaseCloseIn();
}

// --- Gray cube -------------------------------------------------------------

void CDungeonGame::CubeTrip(int32_t level) {
  // Shared by the random and the chosen trip. It closes the prompt but leaves prompt.state to the
  // caller.
  CCharacter& ch = Character();
  HideSprite();
  FlipPause(300);
  ClearMessages();
  screen.BltFast(0, 0, pictures.grayCube, nullptr, BLT_OPAQUE);
  DrawAdventurer();
  App().Sound().PlaySound(-1, sounds.grayCube);
  FlipPause(2600);
  EndPrompt();
  // Only the level changes; no arrival is rolled there.
  ch.posZ = level;
  RedrawAll(0, ch.posX, ch.posY, ch.posZ);
  DrawAdventurer();
  // The chasers belong to the level left behind, so none of them follows.
  ClearChaseQueue();
}

void CDungeonGame::HandleCube(uint32_t key) {
  if (key != KEY_RETURN) {
    // The cube stays on the view.
    EndPrompt();
    Character().ClearCommandFlags();
    prompt.state = PS_NONE;
    return;
  }
  prompt.cubeEntry.clear();
  CRandom& rnd = App().Random();
  // Draws 3 to 9 let the player choose the level; the other three in ten send him to a random one
  // from the same range of 1 to 50.
  if (rnd.Mod(10) > 2) {
    PrintLine("A NUMBER FROM 1 TO 50:");
    prompt.state = PS_CUBE_NUMBER;
    return;
  }
  PrintLine("RET");
  CubeTrip(rnd.Mod(50) + 1);
  DrawStatusPanel();
  Flip();
  prompt.state = PS_NONE;
}

void CDungeonGame::HandleCubeNumber(uint32_t key) {
  if (key != KEY_RETURN) {
    // Column 23 lies just past the 22 characters of the question, and two digits are enough for
    // 50.
    NumberEntryKey(prompt.cubeEntry, key, 23, 2);
    return;
  }
  const int64_t n = EntryValue(prompt.cubeEntry);
  FlipPause(400);
  // An empty entry reads as 0 and is refused like 51 to 99. The state stays PS_CUBE_NUMBER and the
  // entry is emptied, so the question repeats until a valid level is typed.
  if (n < 1 || n > 50) {
    PrintLine("NO YOU FOOL!");
    FlipPause(600);
    ClearMessages();
    prompt.cubeEntry.clear();
    PrintLine("A NUMBER FROM 1 TO 50:");
    return;
  }
  CubeTrip(static_cast<int32_t>(n));
  CCharacter& ch = Character();
  DrawView(0, ch.posX, ch.posY, ch.posZ);
  DrawStatusPanel();
  Flip();
  HideSprite();
  EndPrompt();
  prompt.state = PS_NONE;
}

// --- Throne ----------------------------------------------------------------

void CDungeonGame::StopThroneSound() { App().Sound().StopSound(sounds.throneChannel); }

// The closing of most throne answers; `clearFlags` drops keys pressed meanwhile.
void CDungeonGame::ThroneTail(bool clearFlags) {
  // The prompt state is reset before the chase moves, because ChaseCloseIn can open a fight whose
  // state must remain.
  EndPrompt();
  HideSprite();
  prompt.state = PS_NONE;
  ChaseCloseIn();
  if (clearFlags) Character().ClearCommandFlags();
}

void CDungeonGame::ThroneKingReturns() {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  StopThroneSound();
  FlipPause(1200);
  // The throne's picture and prompt go first, since StartEncounter shows its own sprite and sets
  // its own state.
  HideSprite();
  prompt.state = PS_NONE;
  const int32_t type = rnd.Mod(kMonsterTypes);
  // At depth 2 the king's level is 4 to 13, so even a shallow throne does not bring one below 4.
  const int32_t level = ModWide(rnd, 5 * int64_t{ch.posZ}) + 4;
  PrintLineF("THE %s KING RETURNS!", MonsterOf(type).name);
  FlipPause(1000);
  StartEncounter(ch.posX, ch.posY, ch.posZ, type, level, 0, false);
}

// Each letter rolls its own outcomes. Most of them close through ThroneTail; the king, the
// teleport and an ignored throne have endings of their own.
void CDungeonGame::HandleThrone(uint32_t key) {
  CCharacter& ch = Character();
  CRandom& rnd = App().Random();
  StopThroneSound();

  if (IsLetter(key, 'P')) {
    PrintLine("PRY");
    // Draws 8 and 9 bring the king. Of the other eight in ten, a second draw gives half the jewels
    // and half nothing.
    if (rnd.Mod(10) > 7) {
      ThroneKingReturns();
    } else if (rnd.Mod(10) <= 4) {
      StopThroneSound();
      FlipPause(700);
      PrintLine("THEY POP INTO YOUR GREEDY HANDS!");
      FlipPause(1000);
      // At level 3 the jewels are worth 0 to 3000 gold.
      const int32_t g = ModWide(rnd, 1000 * int64_t{ch.level} + 1);
      ch.gold = SatAdd(ch.gold, g);
      DrawStatusPanel();
      prompt.state = PS_NONE;
      PrintLineF("THEY ARE WORTH %d GOLD", g);
      ThroneTail(true);
    } else {
      StopThroneSound();
      FlipPause(700);
      PrintLine("NOTHING HAPPENS...");
      ThroneTail(false);
    }
  } else if (IsLetter(key, 'S')) {
    // EndTurn sends 'S' for an idle player, so waiting too long at the throne also means sitting
    // down.
    PrintLine("SIT");
    // Three in ten do nothing. The rest split evenly between the teleport and the gong.
    if (rnd.Mod(10) > 6) {
      StopThroneSound();
      FlipPause(700);
      PrintLine("NOTHING HAPPENS...");
      ThroneTail(false);
    } else if (rnd.Mod(10) > 4) {
      // The old cell must be stored before TeleportJump, because the effect started below is given
      // the position after the jump.
      sparkle.origin[0] = ch.posX;
      sparkle.origin[1] = ch.posY;
      sparkle.origin[2] = ch.posZ;
      StopThroneSound();
      FlipPause(700);
      ClearMessages();
      PrintLine("ZZAP!! YOU'VE BEEN TELEPORTED...");
      ClearChaseQueue();
      FlipPause(1000);
      HideSprite();
      TeleportJump(ch.posX, ch.posY);
      prompt.state = PS_NONE;
      ch.ClearCommandFlags();
      StartTeleportEffect(ch.posX, ch.posY, ch.posZ);
    } else {
      StopThroneSound();
      FlipPause(700);
      PrintLine("A LOUD GONG SOUNDS!");
      App().PlayGong();
      if (rnd.Mod(10) < 5) {
        FlipPause(700);
        // Only a level no higher than the depth number is raised. At level 3 the experience is set
        // to 1000 * 2^3 = 8000, and CheckLevelUp does the rest.
        if (ch.level > ch.posZ) {
          PrintLine("NOTHING HAPPENS...");
        } else {
          // Exactly the next threshold, so the level rises by one.
          ch.experience = TruncToInt32(std::ldexp(1000.0, ch.level));
          DrawStatusPanel();
          CheckLevelUp();
        }
      } else {
        // The other half of the gong works like a monster's drain: experience is halved first,
        // then the level is checked against it.
        ch.experience /= 2;
        DrawStatusPanel();
        CheckLevelDown();
      }
      ThroneTail(true);
    }
  } else if (IsLetter(key, 'R')) {
    PrintLine("READ");
    if (rnd.Mod(10) > 7) {
      ThroneKingReturns();
      ch.ClearCommandFlags();
    } else if (double(ch.intelligence) * Single(0.05f) >= rnd.Fraction()) {
      // Intelligence 12 gives a bound of about 0.6, so fractions up to that reach this branch;
      // from 20 on the runes are always understood, unless the king came first.
      StopThroneSound();
      FlipPause(1000);
      PrintLine("A MYSTERIOUS MAGIC GRIPS YOU..");
      FlipPause(1000);
      // Prints its own message, and the change can be a loss as well as a gain.
      AdjustStat();
      DrawStatusPanel();
      ThroneTail(true);
    } else {
      StopThroneSound();
      FlipPause(1000);
      PrintLine("YOU DON'T UNDERSTAND THEM...");
      ThroneTail(true);
    }
  } else if (IsLetter(key, 'I')) {
    // The throne stays on the view.
    StopThroneSound();
    PrintLine("IGNORE");
    FlipPause(700);
    EndPrompt();
    ch.ClearCommandFlags();
    prompt.state = PS_NONE;
    // Ignoring the throne still takes a turn, so the chasers close in.
    ChaseCloseIn();
  } else {
    StopThroneSound();
    // An unknown key costs the same turn as ignoring, but the throne is also taken off the view.
    PrintLine("???");
    FlipPause(700);
    EndPrompt();
    HideSprite();
    ch.ClearCommandFlags();
    prompt.state = PS_NONE;
    ChaseCloseIn();
  }
}
