#pragma once
// Exploration tests drive the game frame by frame as the flow does: the last
// key to the prompt machine, then the commands, then the view. The app also
// keeps what the message window showed at every flip, which is what the
// player actually sees during the pauses.

#include <functional>
#include <string>
#include <vector>

#include "play/dungeon_game.h"
#include "play/play_fixture.h"
#include "play/test_view.h"
#include "rules/character.h"

class CExploreApp : public CTestApp {
 public:
  void Flip() override {
    CTestApp::Flip();
    std::string all;
    for (int line = 1; line <= 5; ++line) {
      if (line > 1) all += '\n';
      all += game.View().MessageText(line);
    }
    shown.push_back(all);
  }

  // The game's key mapping: the last key, and in play one command flag.
  void MapKey(uint32_t key) override {
    CTestApp::MapKey(key);
    lastKey = key;
    if (flowPhase != PHASE_PLAY) return;
    const int flag = FlagFor(key);
    if (flag >= 0) character.commandFlags[flag] = 1;
  }

  static int FlagFor(uint32_t key) {
    switch (key) {
      case KEY_UP: case 'W': return CMD_NORTH;
      case KEY_DOWN: case 'X': return CMD_SOUTH;
      case KEY_RIGHT: case 'D': return CMD_EAST;
      case KEY_LEFT: case 'A': return CMD_WEST;
      case 'S': return CMD_STAY;
      case KEY_F4: return CMD_F4;
      case KEY_F3: return CMD_F3;
      case KEY_F2: return CMD_F2;
      case 'C': return CMD_CAST;
      case KEY_ESCAPE: case 'Q': return CMD_QUIT;
      case 'H': return CMD_HELP;
      case KEY_F1: return CMD_F1;
      default: return -1;
    }
  }

  // Whether some flip showed `text` in the message window.
  bool Showed(const std::string& text) const {
    for (const std::string& s : shown) {
      if (s.find(text) != std::string::npos) return true;
    }
    return false;
  }

  uint32_t lastKey = 0;
  std::vector<std::string> shown;
};

class ExploreTest : public GameTestBase<CExploreApp> {
 protected:
  void SetUp() override {
    view.LoadMedia();
    view.ShowAdventurer();
    view.DrawView(0, ch.posX, ch.posY, ch.posZ);
  }

  // One frame step of play (or of the teleport sparkle).
  void Frame(float frameTime = 0.025f) {
    if (app.flowPhase == PHASE_TELEPORT) {
      if (view.StepTeleportEffect(frameTime)) app.flowPhase = PHASE_PLAY;
      return;
    }
    if (app.flowPhase != PHASE_PLAY) return;
    const uint32_t key = app.lastKey;
    app.lastKey = 0;
    if (key != 0) game.HandlePromptKey(key);
    if (app.flowPhase == PHASE_PLAY) {
      if (const uint32_t idleKey = game.RunCommands(frameTime)) app.MapKey(idleKey);
    }
    if (app.flowPhase == PHASE_PLAY) view.DrawView(frameTime, ch.posX, ch.posY, ch.posZ);
  }

  // The question of prompt `state` on a clear window, as the arrival leaves
  // it, and nothing shown yet.
  void Ask(int32_t state, const char* question) {
    view.ClearMessages();
    view.PrintLine(question);
    Inside(game).prompt.state = state;
    app.shown.clear();
  }
  // Each character of `keys` straight to the prompt machine, as its key code.
  void Answer(const std::string& keys) {
    for (char c : keys) game.HandlePromptKey(static_cast<uint32_t>(c));
  }

  // A key press followed by the frame that takes it.
  void Press(uint32_t key) {
    app.MapKey(key);
    Frame();
  }

  // The raw feature code of cell (x, y, z).
  int32_t CodeAt(int32_t x, int32_t y, int32_t z) const { return CellAt(Inside(game).coeffs, x, y, z) / 256; }
  // The first cell (x, y, z) of levels zFrom..zTo, each scanned row by row
  // over the playable area, for which `wanted(x, y, z)` holds.
  bool FirstCell(int32_t zFrom, int32_t zTo, const std::function<bool(int32_t, int32_t, int32_t)>& wanted,
                 int32_t& x, int32_t& y, int32_t& z) const {
    for (z = zFrom; z <= zTo; ++z) {
      for (y = 2; y < 200; ++y) {
        for (x = 2; x < 200; ++x) {
          if (wanted(x, y, z)) return true;
        }
      }
    }
    return false;
  }
  // The first cell of level z whose folded feature code is `code` and whose
  // cell above has no stairway down.
  bool FindCell(int32_t code, int32_t z, int32_t& x, int32_t& y) const {
    int32_t level = 0;
    return FirstCell(
        z, z,
        [&](int32_t cx, int32_t cy, int32_t cz) {
          return FoldFeature(CodeAt(cx, cy, cz)) == code && !(cz > 1 && FoldFeature(CodeAt(cx, cy, cz - 1)) == 4);
        },
        x, y, level);
  }
};
