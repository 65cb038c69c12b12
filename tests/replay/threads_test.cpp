// A run on its two threads and real time, keys posted from another thread
// while the frame thread steps and pauses, recorded as the programs record:
// the replay on virtual time ends where the real run ended (the test script
// runs this under ThreadSanitizer).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "../scratch_folder.h"
#include "replay/final_state.h"
#include "replay/recording.h"
#include "replay/replay_player.h"
#include "replay/session_bot.h"

namespace fs = std::filesystem;

TEST(RecordedThreads, ARealRunReplaysToWhereItEnded) {
  const CScratchFolder scratch("mirk_rec_threads");
  ASSERT_FALSE(scratch.path.empty());
  const fs::path save = scratch.path;
  CHeadlessHost host;
  CRealClock clock;
  CRecordingSoundBackend sound;
  sound.AcceptMissingFiles(true);
  std::vector<std::string> live;
  std::string file;
  {
    CDungeonApp app(GameConfig(), host, clock, sound, save.string());
    app.RecordRun("test");
    std::thread player([&] {
      const auto press = [&](uint32_t key, int ms) {
        host.PostMessage(MSG_KEYDOWN, key, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      };
      // The title's pause, the stat roll, a name, the descent's pauses, and
      // some steps whose messages hold the screen while keys keep coming.
      for (int i = 0; i < 10000 && host.Presents() < 4; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      press('S', 300);
      press('Q', 900);
      press(KEY_RETURN, 100);
      for (uint32_t key : {uint32_t('T'), uint32_t('O'), uint32_t('M'), KEY_RETURN}) press(key, 60);
      for (int i = 0; i < 12; ++i) press("DAWX"[i % 4], 170);
      host.PostMessage(MSG_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(app.Run(), 0);
    player.join();
    app.FinishRecording();
    live = DescribeFinalState(app);
    file = app.Recorder().Path();
  }
  Recording recording;
  std::string error;
  ASSERT_TRUE(LoadRecording(file, recording, error)) << error;
  EXPECT_EQ(recording.finalState, live);
  int pauseKeys = 0;
  for (const RecordedEvent& e : recording.events) pauseKeys += e.kind == 'P';
  EXPECT_GT(pauseKeys, 0) << "Q came during the title's pause";
  const fs::path replaySave = save / "replay";
  fs::create_directories(replaySave);
  CReplayPlayer replay(recording, replaySave.string());
  ASSERT_EQ(replay.Play(), ReplayEnd::Finished) << replay.Problem();
  EXPECT_EQ(replay.FinalState(), live);
  EXPECT_GT(replay.Keys(), 10u);
}
