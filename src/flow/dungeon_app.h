#pragma once
// The game application: owns the dungeon game and the character for the whole
// run, loads the title picture, music and gong, and runs the top-level flow in
// its frame step: title menu, stat roll, name entries, play, the teleport
// sparkle, the death screen and the try-again question.
//
// Threads: OnKeyDown (and so MapKey) runs on the window thread; everything
// else on the frame thread. lastKey, FlowPhase and the character's command
// flags are the atomic values the two share.

#include <atomic>
#include <cstdint>
#include <string>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/random.h"
#include "shell/app_shell.h"
#include "shell/sound_kit.h"
#include "view/game_app.h"

class CDungeonApp : public CAppShell, public CGameApp {
 public:
  CDungeonApp(const AppConfig& config, IWindowHost& host, IClock& clock, ISoundBackend& soundBackend,
              std::string saveFolder = "SAVE");
  ~CDungeonApp() override;

  // --- Shell hooks ---
  // Sound set-up (21 tries), music, gong, title picture, the game's media,
  // the seed. Always 0.
  int32_t InitInstance(CDisplay& display, uint32_t instance) override;
  // 0, or 1 when the player has declined to try again.
  int32_t StepFrame(CSurface& backBuffer, uint32_t flags) override;
  int32_t OnKeyDown(uint32_t key, const KeyList& keyList) override;
  int32_t OnKeyUp(uint32_t, const KeyList&) override { return 0; }
  int32_t OnMouseDown(int, int) override { return 0; }
  int32_t OnMouseUp(int, int) override { return 0; }
  int32_t OnMouseMove(int, int) override { return 0; }

  // --- What the game asks of the application ---
  void PauseMs(uint32_t ms) override;
  void Flip() override;
  int32_t GetFlowPhase() const override { return flowPhase.load(); }
  void SetFlowPhase(int32_t phase) override { flowPhase.store(phase); }
  void SetMenuStep(uint32_t step) override { menuStep.store(step); }
  uint32_t GetMenuStep() const { return menuStep.load(); }
  void EnterDeathScreen() override;
  void PlayGong() override;
  void MapKey(uint32_t key) override;
  CRandom& Random() override { return random; }
  CSoundKit& Sound() override { return sound; }
  // The picture the game draws into; copied to the display's back buffer at
  // every flip and at the end of every frame step.
  CSurface& BackBuffer() override { return screen; }
  CCharacter& Character() override { return character; }
  const std::string& SaveFolder() const override { return saveFolder; }

  CDungeonGame& Game() { return game; }
  uint32_t LastKey() const { return lastKey.load(); }
  // The frame time the last frame step handed on.
  float FrameTime() const { return frameTime; }
  uint64_t Flips() const { return flips; }

  // --- Flow fields (frame thread) ---
  CSurface titleImage;
  uint8_t musicPlaying = 0;
  int musicSample = -1;
  int musicChannel = -1;
  int gongSample = -1;
  uint8_t blinkOn = 0;
  float blinkTimer = 0;
  // STR, CON, INT, DEX, WIS, CHR.
  int32_t rolledStats[6]{};
  float rollTimer = 0;
  std::string nameEntry;
  float deathTimer = 0;

 private:
  void StepPlay();
  void StepTitle(uint32_t key);
  void StepStatRoll(uint32_t key);
  void StepNewName(uint32_t key);
  void StepOldName(uint32_t key);
  void StepDeath();
  int32_t StepTryAgain(uint32_t key);

  void RollStats();
  void DrawNewNamePrompt();
  void DrawOldNamePrompt();
  // The title picture with the menu lines and the chosen answer, held.
  void ShowTitleChoice(const char* thirdLine, uint32_t holdMs);
  // Both paths into play.
  void DescendAndPlay();
  void DrawPlain(int x, int y, const char* text);
  void FillScreen();
  void UpdateFrameTime();
  int LoadSample(const char* path, int mode);

  CSoundKit sound;
  CRandom random;
  std::string saveFolder;
  CSurface screen;
  std::atomic<int32_t> flowPhase{PHASE_MENU};
  std::atomic<uint32_t> menuStep{MENU_TITLE};
  std::atomic<uint32_t> lastKey{0};
  uint32_t frameClock = 0;
  uint32_t pausedMs = 0;
  float frameTime = 0;
  uint64_t flips = 0;
  bool initialized = false;
  CDungeonGame game;
  CCharacter character;
};
