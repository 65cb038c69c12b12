// Death with one chance of raise dead, and the level changes at the
// power-of-two experience thresholds (level L holds from 2^(L-1) x 1000 up to
// 2^L x 1000).

#include "rules/death_checks.h"

#include <cmath>
#include <cstdio>

#include "rules/character.h"
#include "rules/numbers.h"
#include "rules/random.h"

namespace {

// 2^power x 1000 in double precision, as the thresholds are computed.
double Threshold(int32_t power) { return std::ldexp(1000.0, power); }

// The hit points won or lost at a level change: 1..constitution. A
// constitution of 0 or less (raise dead lowers it without a floor) gives 1,
// with the draw still made so that the sequence of draws stays the same.
int32_t LevelHitPoints(const CCharacter& character, CRandom& random) {
  const int draw = random.Mod(character.constitution);
  return character.constitution > 0 ? draw + 1 : 1;
}

// The level change told on a cleared window after a moment.
void AnnounceLevelChange(ICheckPlay& play, const char* text) {
  play.CheckFlip();
  play.CheckPauseMs(1300);
  play.CheckClearMessages();
  play.CheckPrintLine(text);
}

// The panel with the new numbers, a moment, then the hit points won or lost.
void ShowHitPointChange(CCharacter& character, ICheckPlay& play, const char* format, int32_t points) {
  play.CheckDrawStatusPanel();
  play.CheckFlip();
  play.CheckPauseMs(1000);
  std::snprintf(character.textBuffer, sizeof character.textBuffer, format, points);
  play.CheckPrintLine(character.textBuffer);
  play.CheckFlip();
}

}  // namespace

bool CheckDeath(CCharacter& character, ICheckPlay& play, CRandom& random, const char* message, bool allowRaise) {
  if (character.hitPoints > 0) return false;
  play.CheckDrawStatusPanel();
  play.CheckFlip();
  play.CheckPauseMs(800);
  play.CheckClearMessages();
  play.CheckPrintLine(message);

  if (character.effects[EFFECT_RAISE_DEAD] > 0 && allowRaise) {
    play.CheckFlip();
    play.CheckPauseMs(2000);
    play.CheckClearMessages();
    play.CheckPrintLine("RAISE DEAD");
    character.constitution = SatSub(character.constitution, 1);
    character.effects[EFFECT_RAISE_DEAD] = 0;
    const int r = random.Mod(1000);
    if (double(character.constitution) * Single(0.06f) > double(r) / 1000.0) {
      play.CheckPrintLine("IT WORKS!!");
      character.hitPoints = character.hitPointsMax;
      play.CheckDrawStatusPanel();
      play.CheckFlip();
      play.CheckPauseMs(2000);
      return false;
    }
    play.CheckPrintLine("IT DOESN'T WORK!");
  }

  play.CheckHideAdventurer();
  play.CheckFlip();
  play.CheckPauseMs(2000);
  play.CheckHideSprite();
  play.CheckClearMessages();
  play.CheckResetView();
  return true;
}

bool CheckLevelUp(CCharacter& character, ICheckPlay& play, CRandom& random) {
  const int32_t level = character.level;
  if (Threshold(level) > double(character.experience)) return false;
  AnnounceLevelChange(play, "YOU WENT UP A LEVEL!");
  play.CheckPlayGong();

  const int32_t newLevel = SatAdd(level, 1);
  character.level = newLevel;
  const int32_t gain = LevelHitPoints(character, random);
  character.hitPoints = SatAdd(character.hitPoints, gain);
  character.hitPointsMax = SatAdd(character.hitPointsMax, gain);
  // One level a call: the surplus beyond the next threshold is lost.
  if (Threshold(SatAdd(level, 1)) <= double(character.experience)) {
    character.experience = TruncToInt32(Threshold(level));
  }
  character.spellUnits = SatAdd(character.spellUnits, newLevel);
  character.spellUnitsMax = SatAdd(character.spellUnitsMax, newLevel);

  ShowHitPointChange(character, play, "YOU GAIN %d HIT POINTS", gain);
  return true;
}

bool CheckLevelDown(CCharacter& character, ICheckPlay& play, CRandom& random) {
  const int32_t level = character.level;
  if (Threshold(SatSub(level, 1)) <= double(character.experience)) return false;
  AnnounceLevelChange(play, "YOU GO DOWN A LEVEL!");

  const int32_t newLevel = SatSub(level, 1) < 1 ? 1 : SatSub(level, 1);
  character.level = newLevel;
  const int32_t loss = LevelHitPoints(character, random);
  // Not floored here: a caller that can kill calls CheckDeath next.
  character.hitPoints = SatSub(character.hitPoints, loss);
  character.hitPointsMax = SatSub(character.hitPointsMax, loss);
  character.spellUnits = SatSub(character.spellUnits, newLevel);
  character.spellUnitsMax = SatSub(character.spellUnitsMax, newLevel);
  if (character.spellUnits < 0) {
    character.spellUnits = 0;
    character.spellUnitsMax = 0;
  }

  ShowHitPointChange(character, play, "YOU LOSE %d HIT POINTS", loss);
  return true;
}
