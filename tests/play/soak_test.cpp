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

#include "flow/dungeon_app.h"
#include "play/prompt_state.h"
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

AppConfig SoakConfig() {
  AppConfig config;
  config.instance = 1;
  config.title = "MIRKHOLME 1.07";
  config.framesPerSecond = 40;
  config.displayFlags = 0x10;
  config.displayMode = 2;
  config.iconId = 103;
  return config;
}

std::vector<uint32_t> SoakKeys() {
  std::vector<uint32_t> keys = {8, 13, 13, 13, 27, 32, 37, 38, 39, 40, 107, 109, 112, 113, 114, 115, 187, 189};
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
    const fs::path save = fs::temp_directory_path() /
                          ("mirk_soak_" + std::to_string(::getpid()) + "_" + std::to_string(seed));
    fs::remove_all(save);
    CHeadlessHost host;
    CPausePressClock clock{1000};
    CRecordingSoundBackend sound;
    sound.AcceptMissingFiles(true);
    CDungeonApp app(SoakConfig(), host, clock, sound, save.string());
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
      if (key == 'N' || (app.GetFlowPhase() == PHASE_MENU && key == 27)) return;
      app.OnKeyDown(key, KeyList{});
    };
    clock.duringPause = [&] {
      if (chooser.Mod(6) == 0) press();
    };

    int plays = 0;
    int unchanged = 0;
    auto last = std::make_tuple(app.GetFlowPhase(), app.GetMenuStep(), app.Game().promptState);
    for (int frame = 0; frame < 20000; ++frame) {
      if (chooser.Mod(3) == 0) press();
      clock.Advance(frameMs[chooser.Mod(static_cast<int>(std::size(frameMs)))]);
      ASSERT_EQ(app.StepFrame(app.BackBuffer(), 0), 0);
      ASSERT_FALSE(app.IsQuitRequested());

      const int32_t phase = app.GetFlowPhase();
      const int32_t prompt = app.Game().promptState;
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
    fs::remove_all(save);
  }
}
