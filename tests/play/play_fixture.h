#pragma once
// A small stand-in for the game application, so that the play half runs in
// a test: virtual time, a silent recording sound kit, a 640x480 screen,
// a seeded generator, one character and one game.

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
#include "view/game_app.h"

class CTestApp : public CGameApp {
 public:
  CTestApp() : sound(soundBackend), game(*this, options) {
    screen.CreateSurface(640, 480);
    character.owner = &game;
    random.Seed(1);
  }

  void PauseMs(uint32_t ms) override { pausedMs += ms; }
  void Flip() override { ++flips; }
  int32_t GetFlowPhase() const override { return flowPhase; }
  void SetFlowPhase(int32_t phase) override { flowPhase = phase; }
  void SetMenuStep(uint32_t step) override { menuStep = step; }
  void EnterDeathScreen() override {
    flowPhase = PHASE_MENU;
    menuStep = MENU_DEATH;
    ++deaths;
  }
  void HeroFell(const HeroEnd& end) override { ends.push_back(end); }
  void PlayGong() override { ++gongs; }
  void MapKey(uint32_t key) override { mappedKeys.push_back(key); }
  CRandom& Random() override { return random; }
  CSoundKit& Sound() override { return sound; }
  CSurface& Screen() override { return screen; }
  CCharacter& Character() override { return character; }
  bool SaveCharacter() override { return WriteCharacterFile(character, saveFolder); }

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
  CCharacter character{nullptr};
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
      all += game.MessageText(line);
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

  // Puts the adventurer on (x, y, z) and draws the view there.
  void PlaceAt(int32_t x, int32_t y, int32_t z) {
    ch.posX = x;
    ch.posY = y;
    ch.posZ = z;
    game.DrawView(0, x, y, z);
  }

  App app;
  CDungeonGame& game = app.game;
  CCharacter& ch = app.character;
};

class PlayTest : public GameTestBase<CTestApp> {
 protected:
  void SetUp() override {
    game.LoadMedia();
    // The view at the character's position fills the neighbourhood that
    // movement and arrival read.
    game.DrawView(0, ch.posX, ch.posY, ch.posZ);
  }
};
