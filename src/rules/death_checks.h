#pragma once
// The checks every game step makes after changing hit points or experience:
// death (with one chance of raise dead) and the level changes at the
// power-of-two experience thresholds. Each tells the player what happened,
// holds the picture and returns whether it acted.

#include <cstdint>

class CCharacter;
class CRandom;

// What the checks draw and hold; the game view provides it.
class CCheckHost {
 public:
  virtual ~CCheckHost() = default;
  virtual void CheckDrawStatusPanel() = 0;
  virtual void CheckFlip() = 0;
  virtual void CheckPauseMs(uint32_t ms) = 0;
  virtual void CheckClearMessages() = 0;
  virtual void CheckPrintLine(const char* text) = 0;
  // The view at the character's position without the adventurer figure.
  virtual void CheckHideAdventurer() = 0;
  virtual void CheckHideSprite() = 0;
  virtual void CheckResetView() = 0;
  virtual void CheckEnterDeathScreen() = 0;
  virtual void CheckPlayGong() = 0;
  virtual CRandom& CheckRandom() = 0;
};

// True when the character is dead and play has ended; the caller stops at once.
bool CheckDeath(CCharacter& character, CCheckHost& host, const char* message = "YOU DIED...",
                bool allowRaise = true);
// True when a level was gained.
bool CheckLevelUp(CCharacter& character, CCheckHost& host);
// True when the level-loss step ran.
bool CheckLevelDown(CCharacter& character, CCheckHost& host);
