#pragma once
// What the game (view and play) asks of the application that runs it.
// The game application implements this; play tests use a small fake.

#include <cstdint>
#include <string>

class CCharacter;
class CRandom;
class CSoundKit;
class CSurface;

// FlowPhase values.
enum : int32_t { PHASE_PLAY = 2, PHASE_MENU = 3, PHASE_TELEPORT = 4 };

// MenuStep values.
enum : uint32_t {
  MENU_TITLE = 0,
  MENU_STAT_ROLL = 1,
  MENU_NEW_NAME = 2,
  MENU_OLD_NAME = 3,
  MENU_DEATH = 4,
  MENU_TRY_AGAIN = 5,
  MENU_SETTINGS = 6,  // the settings page, from the title
};

// The modern-play settings (settings.ini), fixed for a run. All false is the
// game as written; each one only changes how the game waits for the player.
struct PlayOptions {
  bool patient = false;       // no idle stay and no idle answer after 5 s
  bool typeAhead = false;     // keys of a hold are kept in order, not dropped
  bool skipPauses = false;    // a key ends a hold, and the teleport sparkle
  bool holdStatRoll = false;  // the stat roll waits for a key
};

// What ended a hero, for the record of the fallen; never shown in the game.
enum class DeathCause : uint8_t {
  Monster,  // the monster of the moment
  Pit,      // a fall into a pit
  Poison,   // a fountain's poison
  Trap,     // a trapped treasure, an exploding chest, a hostile sword
  Box,      // the box's electric bolt
  Spell,    // a spell that backfired
  Quit,     // the player quit
};

// A hero's end as the game decides it: the cause, and for a monster its type
// (0..19, -1 when none was there) and level.
struct HeroEnd {
  DeathCause cause = DeathCause::Monster;
  int32_t monsterType = -1;
  int32_t monsterLevel = 0;
};

class CGameApp {
 public:
  virtual ~CGameApp() = default;

  // Holds the picture on screen: sleeps on the frame thread; the paused time
  // is left out of the next frame time.
  virtual void PauseMs(uint32_t ms) = 0;
  // Shows the screen now.
  virtual void Flip() = 0;

  virtual int32_t GetFlowPhase() const = 0;
  virtual void SetFlowPhase(int32_t phase) = 0;
  virtual void SetMenuStep(uint32_t step) = 0;
  // Play has ended in death: PHASE_MENU, the death screen, its timer at 0.
  virtual void EnterDeathScreen() = 0;
  // Right before EnterDeathScreen: what ended the hero, who is as they fell.
  virtual void HeroFell(const HeroEnd&) {}
  // The player's modern-play settings; the game as written unless told.
  virtual const PlayOptions& Options() const {
    static const PlayOptions asWritten;
    return asWritten;
  }
  virtual void PlayGong() = 0;
  // The key mapping, as if the player had pressed `key` (the idle 'S').
  virtual void MapKey(uint32_t key) = 0;

  virtual CRandom& Random() = 0;
  virtual CSoundKit& Sound() = 0;
  // The picture the game draws into; a flip shows it.
  virtual CSurface& Screen() = 0;
  virtual CCharacter& Character() = 0;
  // Writes the character file into the save folder; whether it was written.
  virtual bool SaveCharacter() = 0;
};
