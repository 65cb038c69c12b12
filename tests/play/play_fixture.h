#pragma once
// A small stand-in for the game application, so that play runs in a test:
// virtual time, a silent recording sound kit, a 640x480 screen, a seeded
// generator, one character and one game.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "play/dungeon_game.h"
#include "rules/character.h"
#include "rules/character_file.h"
#include "rules/random.h"
#include "shell/display_kit.h"
#include "shell/sound_kit.h"
#include "flow/flow_phase.h"
#include "play/play_flow.h"

class CTestApp : public IPlayFlow {
 public:
  CTestApp() : sound(soundBackend), game(*this, character, random, sound, screen, options) {
    screen.CreateSurface(640, 480);
    random.Seed(1);
  }

  void PauseMs(uint32_t ms) override { pausedMs += ms; }
  void Flip() override { ++flips; }
  bool InPlay() const override { return flowPhase == PHASE_PLAY; }
  void SparkleBegins() override { flowPhase = PHASE_TELEPORT; }
  void HeroDied(const HeroEnd& end) override {
    ends.push_back(end);
    flowPhase = PHASE_MENU;
    menuStep = MENU_DEATH;
    ++deaths;
  }
  void LeaveForTitle() override {
    flowPhase = PHASE_MENU;
    menuStep = MENU_TITLE;
  }
  void PlayGong() override { ++gongs; }
  bool SaveCharacter() override { return WriteCharacterFile(character, saveFolder); }
  // The flow's key mapping, as play's idle answer reaches it.
  virtual void MapKey(uint32_t key) { mappedKeys.push_back(key); }
  int32_t GetFlowPhase() const { return flowPhase; }
  CSurface& Screen() { return screen; }

  // What the game did to the application.
  uint64_t pausedMs = 0;
  int flips = 0;
  int gongs = 0;
  int deaths = 0;
  std::vector<HeroEnd> ends;  // what ended the hero, at each death
  int32_t flowPhase = PHASE_PLAY;
  uint32_t menuStep = MENU_TITLE;
  std::vector<uint32_t> mappedKeys;
  std::string saveFolder = "SAVE";
  PlayOptions options;

  CRandom random;
  CRecordingSoundBackend soundBackend;
  CSoundKit sound;
  CSurface screen;
  CCharacter character;
  CDungeonGame game;
};

// What every play test needs: the application of type `App`, its game and
// character, and helpers to read the message window, seed the draws and place
// the adventurer.
template <typename App>
class GameTestBase : public ::testing::Test {
 protected:
  // The five message lines, joined by newlines (empty lines kept).
  std::string Messages() const {
    std::string all;
    for (int line = 1; line <= 5; ++line) {
      if (line > 1) all += '\n';
      all += view.MessageText(line);
    }
    return all;
  }
  bool Shows(const std::string& text) const { return Messages().find(text) != std::string::npos; }

  // Seeds the generator with the first seed from 1 on whose draws satisfy
  // `wanted` (tried on a copy); fails the test when none is found.
  void SeedWhere(const std::function<bool(CRandom&)>& wanted, uint32_t tries = 200000) {
    for (uint32_t seed = 1; seed <= tries; ++seed) {
      CRandom probe;
      probe.Seed(seed);
      if (wanted(probe)) {
        app.random.Seed(seed);
        return;
      }
    }
    FAIL() << "no seed gives the wanted draws";
  }

  // After a death (or the title), the next game as the flow starts it: the
  // character's and the game's reset, `hitPoints` (and `spellUnits`, unless
  // -1), play, the start cell drawn and arrived at.
  void StartAgain(int32_t hitPoints, int32_t spellUnits = -1) {
    ch.ResetCharacter();
    game.ResetView();
    ch.hitPoints = ch.hitPointsMax = hitPoints;
    if (spellUnits >= 0) ch.spellUnits = ch.spellUnitsMax = spellUnits;
    app.flowPhase = PHASE_PLAY;
    view.ShowAdventurer();
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
    game.EnterCell(ch.posX, ch.posY, ch.posZ);
  }

  // Puts the adventurer on (x, y, z) and draws the view there.
  void PlaceAt(int32_t x, int32_t y, int32_t z) {
    ch.posX = x;
    ch.posY = y;
    ch.posZ = z;
    view.DrawView(0, x, y, z);
  }

  App app;
  CDungeonGame& game = app.game;
  CGameView& view = game.View();
  CCharacter& ch = app.character;
};

class PlayTest : public GameTestBase<CTestApp> {
 protected:
  void SetUp() override {
    view.LoadMedia();
    // The view at the character's position fills the neighbourhood that
    // movement and arrival read.
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  }
};
