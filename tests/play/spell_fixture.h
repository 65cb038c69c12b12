#pragma once
// The play stand-in, with every screen the player was shown kept (the five
// message lines at each flip), a monster to cast at and the casting keys.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "play/dungeon_game.h"
#include "play/test_view.h"
#include "play_fixture.h"
#include "rules/character.h"
#include "rules/random.h"

class CScreenApp : public CTestApp {
 public:
  void Flip() override {
    CTestApp::Flip();
    std::string text;
    for (int line = 1; line <= 5; ++line) text += game.View().MessageText(line) + '\n';
    screens.push_back(text);
  }
  std::vector<std::string> screens;
};

class SpellTest : public GameTestBase<CScreenApp> {
 protected:
  void SetUp() override {
    view.LoadMedia();
    ch.level = 15;  // every spell level open
    ch.spellUnits = ch.spellUnitsMax = 100;
    PlaceAt(ch.posX, ch.posY, ch.posZ);
  }

  // A monster on the cell with the fight menu open; danger is its level.
  void Meet(int32_t type, int32_t level, int32_t hitPoints = 1000) {
    Inside(game).monster.type = type;
    Inside(game).monster.level = level;
    Inside(game).monster.hitPoints = hitPoints;
    ch.dangerLevel = level;
    Inside(game).prompt.state = PS_FIGHT_MENU;
  }

  void Key(uint32_t key) { game.HandlePromptKey(key); }
  // The cast command and the level digit.
  void Choose(int32_t level) {
    game.CastSpell();
    Key('0' + static_cast<uint32_t>(level));
  }
  void Cast(int32_t level, int32_t number) {
    Choose(level);
    Key('0' + static_cast<uint32_t>(number));
  }

  // Spells want rarer runs of draws: ten times the seeds.
  void SeedWhere(const std::function<bool(CRandom&)>& wanted) { GameTestBase::SeedWhere(wanted, 2000000); }
  // The next draw is rand() % n == value.
  void NextDraw(int n, int value) {
    SeedWhere([=](CRandom& r) { return r.Mod(n) == value; });
  }

  // Some flipped screen held this text.
  bool Saw(const std::string& text) const {
    for (const std::string& screen : app.screens) {
      if (screen.find(text) != std::string::npos) return true;
    }
    return false;
  }

};

inline constexpr int32_t ORC = 5;
inline constexpr int32_t SKELETON = 2;
