#pragma once
// The checks every game step makes after changing hit points or experience:
// death (with one chance of raise dead) and the level changes at the
// power-of-two experience thresholds. Each tells the player what happened,
// holds the picture and returns whether it acted.

#include <cstdint>

class CCharacter;
class CRandom;

// The play a check runs in, as the check sees it: what it draws and holds,
// the reset on the way to the death screen, the gong. Play implements it;
// the check calls nothing else above the rules.
class ICheckPlay {
 public:
  virtual ~ICheckPlay() = default;
  virtual void CheckDrawStatusPanel() = 0;
  virtual void CheckFlip() = 0;
  virtual void CheckPauseMs(uint32_t ms) = 0;
  virtual void CheckClearMessages() = 0;
  virtual void CheckPrintLine(const char* text) = 0;
  // The view at the character's position without the adventurer figure.
  virtual void CheckHideAdventurer() = 0;
  virtual void CheckHideSprite() = 0;
  // No monster, no prompt, the message window at its start.
  virtual void CheckResetView() = 0;
  virtual void CheckPlayGong() = 0;
};

// Each draws from `random` (a raising, the hit points of a level) and
// changes only the character.
// True when the character is dead: the death is shown and the view reset,
// and the caller ends play (the death screen) and stops at once.
bool CheckDeath(CCharacter& character, ICheckPlay& play, CRandom& random, const char* message = "YOU DIED...",
                bool allowRaise = true);
// True when a level was gained.
bool CheckLevelUp(CCharacter& character, ICheckPlay& play, CRandom& random);
// True when the level-loss step ran.
bool CheckLevelDown(CCharacter& character, ICheckPlay& play, CRandom& random);
