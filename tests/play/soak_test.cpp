// The whole game headless under a rain of random keys: from the title through
// character creation, play, prompts, teleports, deaths and the try-again
// question, with keys arriving also in the middle of the game's pauses, as
// the window thread delivers them. The game must never stick.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "files/files.h"
#include "flow/dungeon_app.h"
#include "flow/game_harness.h"
#include "play/dungeon_game.h"
#include "rules/prompt_state.h"
#include "play/test_view.h"
#include "rules/character.h"
#include "rules/monsters.h"
#include "rules/random.h"
#include "shell/clock.h"
#include "shell/headless_host.h"
#include "shell/sound_kit.h"

namespace fs = std::filesystem;

namespace {

// Virtual time where every pause may let a key in.
class CPausePressClock : public CVirtualClock {
 public:
  using CVirtualClock::CVirtualClock;
  void SleepMs(uint32_t ms) override {
    CVirtualClock::SleepMs(ms);
    if (duringPause) duringPause();
  }
  std::function<void()> duringPause;
};

std::vector<uint32_t> SoakKeys() {
  std::vector<uint32_t> keys = {KEY_BACKSPACE, KEY_RETURN, KEY_RETURN, KEY_RETURN, KEY_ESCAPE, KEY_SPACE,
                                KEY_LEFT,      KEY_UP,     KEY_RIGHT,  KEY_DOWN,   KEY_ADD,    KEY_SUBTRACT,
                                KEY_F1,        KEY_F2,     KEY_F3,     KEY_F4,     KEY_OEM_PLUS, KEY_OEM_MINUS};
  for (uint32_t k = '0'; k <= '9'; ++k) keys.push_back(k);
  for (uint32_t k = 'A'; k <= 'Z'; ++k) keys.push_back(k);
  return keys;
}

}  // namespace

TEST(KeySoak, RandomKeysNeverLeaveTheGameStuck) {
  const std::vector<uint32_t> keys = SoakKeys();
  const uint32_t frameMs[] = {0, 25, 25, 25, 25, 300, 1600, 5500};
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(seed);
    const fs::path scratch = files::MakeScratchFolder("mirk-soak");
    const fs::path save = scratch / "SAVE";
    CHeadlessHost host;
    CPausePressClock clock{1000};
    CRecordingSoundBackend sound;
    sound.AcceptMissingFiles(true);
    CDungeonApp app(GameConfig(), host, clock, sound, save.string());
    CDisplay display;
    app.InitInstance(display, 1);
    app.Random().Seed(seed);

    CRandom chooser;
    chooser.Seed(seed * 7919u);
    // Leaving the program is the one thing the soak does not want: no Esc
    // while a menu is up, and no 'N', which may wait for the try-again
    // question (any other key answers "no" elsewhere).
    auto press = [&] {
      const uint32_t key = keys[chooser.Mod(static_cast<int>(keys.size()))];
      if (key == 'N' || (app.GetFlowPhase() == PHASE_MENU && key == KEY_ESCAPE)) return;
      app.OnKeyDown(key, KeyList{});
    };
    clock.duringPause = [&] {
      if (chooser.Mod(6) == 0) press();
    };

    int plays = 0;
    int unchanged = 0;
    auto last = std::make_tuple(app.GetFlowPhase(), app.GetMenuStep(), app.Game().PromptState());
    for (int frame = 0; frame < 20000; ++frame) {
      if (chooser.Mod(3) == 0) press();
      clock.Advance(frameMs[chooser.Mod(static_cast<int>(std::size(frameMs)))]);
      ASSERT_EQ(app.StepFrame(app.Screen(), 0), 0);
      ASSERT_FALSE(app.IsQuitRequested());

      const int32_t phase = app.GetFlowPhase();
      const int32_t prompt = app.Game().PromptState();
      ASSERT_TRUE(phase == PHASE_PLAY || phase == PHASE_MENU || phase == PHASE_TELEPORT) << phase;
      ASSERT_TRUE(prompt == PS_NONE || (prompt >= PS_PIT && prompt <= PS_SAVE_CONFIRM)) << prompt;
      if (phase == PHASE_PLAY) ++plays;

      // Walking about with no question open is play going on; anything else
      // must change before long.
      const auto now = std::make_tuple(phase, app.GetMenuStep(), prompt);
      const bool walking = phase == PHASE_PLAY && prompt == PS_NONE;
      unchanged = (!walking && now == last) ? unchanged + 1 : 0;
      last = now;
      ASSERT_LT(unchanged, 4000) << "stuck in phase " << phase << ", menu step " << app.GetMenuStep()
                                 << ", prompt " << prompt;
    }
    EXPECT_GT(plays, 1000) << "the soak reached play";
    fs::remove_all(scratch);
  }
}

// Fights, evasions and chases under random play: after every frame the
// monster of the moment is a real one or none, every follower is a whole
// entry (or a wholly empty slot), and the hit points shown are never below 0.
// A follower that catches up comes back with the wounds and level it left with.
TEST(FightSoak, MonstersAndFollowersStayWellFormed) {
  const uint32_t moves[] = {'W', 'A', 'X', 'D', KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN, 'S', 'S'};
  const uint32_t answers[] = {KEY_RETURN, KEY_RETURN, 'Y', 'N', 'D', 'U', 'R', 'G', 'B', '1', '2', '3', KEY_OEM_PLUS};
  int meetings = 0;
  int evasions = 0;
  int returns = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    SCOPED_TRACE(seed);
    GameHarness h(seed);
    h.NewCharacter("SOAK");
    if (h.app.GetFlowPhase() != PHASE_PLAY) continue;  // killed on the first cell
    CDungeonGame& game = h.game();
    const CDungeonGame::TestView inside = Inside(game);
    CCharacter& ch = h.ch();
    if (seed % 4 != 0) {
      // Sturdier heroes live to see more evasions and returns.
      ch.hitPoints = ch.hitPointsMax = 200;
      if (seed % 2 == 1) ch.dexterity = 18;
    }
    CRandom chooser;
    chooser.Seed(seed * 104729u);
    int32_t lastType = -1;
    int32_t front[3] = {-1, -1, -1};
    int lastFollowers = 0;
    for (int frame = 0; frame < 4000 && h.app.GetFlowPhase() != PHASE_MENU; ++frame) {
      const int32_t prompt = game.PromptState();
      if (chooser.Mod(3) != 0) {
        uint32_t key = 0;
        if (prompt == PS_FIGHT_MENU) {
          const int r = chooser.Mod(20);
          key = r < 8 ? 'F' : r < 16 ? 'E' : r < 18 ? 'W' : r < 19 ? 'C' : 'Z';
        } else if (prompt == PS_NONE) {
          key = moves[chooser.Mod(int(std::size(moves)))];
        } else {
          key = answers[chooser.Mod(int(std::size(answers)))];
        }
        h.Key(key);
      }
      h.Frame();

      ASSERT_GE(inside.monster.type, -1);
      ASSERT_LT(inside.monster.type, kMonsterTypes);
      int followers = 0;
      for (int32_t i = 0; i < CHASE_SLOTS; ++i) {
        const int32_t type = inside.chase[i].type;
        if (type < 0) {
          ASSERT_EQ(type, -1) << i;
          ASSERT_EQ(inside.chase[i].level, -1) << i;
          ASSERT_EQ(inside.chase[i].hitPoints, -1) << i;
        } else {
          ASSERT_LT(type, kMonsterTypes) << i;
          ASSERT_GE(inside.chase[i].level, 1) << i;
          ASSERT_GT(inside.chase[i].hitPoints, 0) << i;
          ++followers;
        }
      }
      if (h.app.GetFlowPhase() == PHASE_PLAY) {
        ASSERT_GE(ch.hitPoints, 0);
      }

      if (lastType < 0 && inside.monster.type >= 0) {
        ++meetings;
        if (front[0] == inside.monster.type && front[1] == inside.monster.level &&
            front[2] == inside.monster.hitPoints && inside.chase[0].type != front[0]) {
          ++returns;
        }
      }
      if (followers > lastFollowers && inside.chase[0].type >= 0) ++evasions;
      lastType = inside.monster.type;
      lastFollowers = followers;
      front[0] = inside.chase[0].type;
      front[1] = inside.chase[0].level;
      front[2] = inside.chase[0].hitPoints;
    }
  }
  // The soak went through what it is for.
  EXPECT_GT(meetings, 50);
  EXPECT_GT(evasions, 10);
  EXPECT_GT(returns, 2);
}
