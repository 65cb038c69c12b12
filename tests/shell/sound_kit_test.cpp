// The sound kit on the recording backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../scratch_folder.h"
#include "shell/sound_kit.h"

namespace {

namespace fs = std::filesystem;

using ScratchDir = CScratchFolder;

TEST(SoundKit, InitIsOneTryAndReportsTheBackend) {
  CRecordingSoundBackend backend;
  CSoundKit kit(backend);
  // The first two opens fail. Each Init makes one attempt and leaves the retry to its caller, so
  // the third call succeeds and Opens() counts all three, the failures included.
  backend.FailOpens(2);
  kit.SetOutput(1);
  kit.SetMixer(8);
  EXPECT_FALSE(kit.Init(22050, 32, 2));
  EXPECT_FALSE(kit.Init(22050, 32, 2));
  EXPECT_TRUE(kit.Init(22050, 32, 2));
  EXPECT_TRUE(kit.IsReady());
  EXPECT_EQ(backend.Opens(), 3);
  kit.Close();
  EXPECT_FALSE(kit.IsReady());
  EXPECT_EQ(backend.Closes(), 1);
}

TEST(SoundKit, LoadsWithTheLoopFlagOfTheModeAndRecordsMissingFiles) {
  ScratchDir dir;
  std::string music = dir.File("music.mp3");
  std::string gong = dir.File("gong.wav");
  // One byte is no real sound: the recording backend accepts the file because it exists, not for
  // what it holds.
  std::ofstream(music) << "x";
  std::ofstream(gong) << "x";
  CRecordingSoundBackend backend;
  CSoundKit kit(backend);
  ASSERT_TRUE(kit.Init(22050, 32, 2));
  int m = kit.SampleLoad(-1, music.c_str(), SOUND_MODE_MUSIC, 0);
  int g = kit.SampleLoad(-1, gong.c_str(), SOUND_MODE_SAMPLE, 0);
  int missing = kit.SampleLoad(-1, "MEDIA/SOUNDS/none.wav", SOUND_MODE_SAMPLE, 0);
  EXPECT_GE(m, 0);
  EXPECT_GE(g, 0);
  EXPECT_NE(m, g);
  EXPECT_EQ(missing, -1);
  auto loads = backend.Loads();
  // The missing file is recorded too, with handle -1, so there are three entries in the order of
  // the calls.
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_TRUE(loads[0].loop);
  EXPECT_FALSE(loads[1].loop);
  EXPECT_EQ(loads[2].path, "MEDIA/SOUNDS/none.wav");
  EXPECT_EQ(loads[2].handle, -1);
  EXPECT_EQ(kit.SampleLoad(-1, nullptr, SOUND_MODE_SAMPLE, 0), -1);
}

TEST(SoundKit, PlaysOverlappedStopsAndIgnoresNothingHandles) {
  CRecordingSoundBackend backend;
  // Lets "a.wav" load with no such file on disk, so this test needs no scratch folder.
  backend.AcceptMissingFiles(true);
  CSoundKit kit(backend);
  kit.Init(22050, 32, 2);
  int a = kit.SampleLoad(-1, "a.wav", SOUND_MODE_SAMPLE, 0);
  int ch1 = kit.PlaySound(-1, a);
  int ch2 = kit.PlaySound(-1, a);
  EXPECT_GE(ch1, 0);
  EXPECT_NE(ch1, ch2);  // the same sample twice, overlapping
  EXPECT_EQ(kit.PlaySound(-1, -1), -1);  // a failed load plays nothing
  kit.StopSound(ch1);
  kit.StopSound(-1);
  // Only the two real plays reach the backend. The play of handle -1 isn't recorded, and neither
  // is the stop of channel -1 in the list below.
  EXPECT_EQ(backend.Plays().size(), 2u);
  EXPECT_EQ(backend.Stops(), std::vector<int>{ch1});
  EXPECT_EQ(backend.PlayCount("a.wav"), 2);
  EXPECT_EQ(backend.PathOf(a), "a.wav");
}

}  // namespace
