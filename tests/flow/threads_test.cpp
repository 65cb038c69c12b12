// The game on its two threads, on real time: the shell's frame thread steps it
// at 40 frames a second while keys arrive on the window thread, as in the
// programs (the test script runs this under ThreadSanitizer).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "flow/game_harness.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms) {
  for (int i = 0; i < ms && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

void KeysLeadIntoPlayAndTheCloseCommandEndsIt(const Settings& settings) {
  CHeadlessHost host;
  CRealClock clock;
  CRecordingSoundBackend sound;
  sound.AcceptMissingFiles(true);
  const std::string save = GameHarness::FreshSaveFolder();
  CDungeonApp app(GameConfig(), host, clock, sound, save);
  app.UseSettings(settings);

  bool reachedPlay = false;
  size_t loadsByTheFirstFrame = 0;
  int musicPlaysByTheFirstFrame = 0;
  std::thread player([&] {
    // A key handed over during a pause may be cleared by the step that made
    // the pause, as in the game; so a key is pressed again until it shows.
    const auto pressUntil = [&](uint32_t key, const std::function<bool()>& done, int waitMs) {
      for (int i = 0; i < 20 && !done(); ++i) {
        host.PostMessage(MSG_KEYDOWN, key, 0);
        WaitFor(done, waitMs);
      }
      return done();
    };
    // The media load beside the start-up, all of them there for the first
    // frame: the music plays on the title from its first step.
    // (Up to a minute: a sanitized build on a busy machine starts slowly.)
    WaitFor([&] { return host.Presents() > 0; }, 60000);
    loadsByTheFirstFrame = sound.Loads().size();
    musicPlaysByTheFirstFrame = sound.PlayCount("MEDIA/MUSIC/sound.wav");
    WaitFor([&] { return host.Presents() > 3; }, 5000);
    pressUntil('S', [&] { return app.GetMenuStep() == MENU_STAT_ROLL; }, 1500);
    pressUntil(KEY_RETURN, [&] { return app.GetMenuStep() == MENU_NEW_NAME; }, 200);
    for (int i = 0; i < 10 && app.GetFlowPhase() == PHASE_MENU; ++i) {
      host.PostMessage(MSG_KEYDOWN, 'H', 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
      pressUntil(KEY_RETURN, [&] { return app.GetFlowPhase() != PHASE_MENU; }, 3500);
    }
    reachedPlay = app.GetFlowPhase() == PHASE_PLAY;
    // Some play: a few steps on the frame thread while keys keep coming.
    for (uint32_t key : {uint32_t('D'), uint32_t('A'), uint32_t('W'), uint32_t('S')}) {
      host.PostMessage(MSG_KEYDOWN, key, 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    host.PostMessage(MSG_SYSCOMMAND, SC_CLOSE, 0);
  });
  const int32_t result = app.Run();
  player.join();
  EXPECT_EQ(result, 0);
  EXPECT_EQ(loadsByTheFirstFrame, 10u);
  EXPECT_EQ(musicPlaysByTheFirstFrame, 1);
  EXPECT_TRUE(reachedPlay);
  const std::string name = app.Character().name;
  EXPECT_FALSE(name.empty());
  EXPECT_EQ(name.find_first_not_of('H'), std::string::npos) << name;
  std::error_code error;
  std::filesystem::remove_all(save, error);
}

TEST(GameThreads, KeysFromTheWindowThreadLeadIntoPlayAndTheCloseCommandEndsIt) {
  KeysLeadIntoPlayAndTheCloseCommandEndsIt(Settings{});
}

// Keys kept from the pauses, and pauses ended by them, on the same two threads.
TEST(GameThreads, TypedAheadAndSkippingTheKeysStillLeadIntoPlay) {
  Settings settings;
  settings.play.typeAhead = true;
  settings.play.skipPauses = true;
  KeysLeadIntoPlayAndTheCloseCommandEndsIt(settings);
}

}  // namespace
