// The SDL2_mixer backend on SDL's dummy driver, playing a WAV and an MP3 file
// made here, and silent without a device.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/sdl/sdl_host.h"
#include "platform/sound_files.h"
#include "shell/sound_kit.h"

namespace {

namespace fs = std::filesystem;
using sound_files::Tone;
using sound_files::WriteMp3;
using sound_files::WriteWav;

// A scratch folder of this test process, removed at the end.
struct ScratchDir {
  fs::path path = fs::temp_directory_path() / ("mirk_sound_" + std::to_string(getpid()));
  ScratchDir() { fs::create_directories(path); }
  ~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
  std::string File(const char* name) const { return (path / name).string(); }
};

TEST(SdlMixer, PlaysWavAndMp3OverlappedLoopsAndStops) {
  ScratchDir dir;
  const int rate = 22050;
  std::string wav = dir.File("blip.wav");
  std::string mp3 = dir.File("theme.mp3");
  WriteWav(wav, rate, Tone(rate, 100, 440));
  WriteMp3(mp3, rate, Tone(rate, 150, 330));
  setenv("SDL_AUDIODRIVER", "dummy", 1);

  CSdlMixerBackend backend;
  CSoundKit kit(backend);
  ASSERT_TRUE(kit.Init(rate, SOUND_CHANNELS, 2)) << SDL_GetError();
  int blip = kit.SampleLoad(-1, wav.c_str(), SOUND_MODE_SAMPLE, 0);
  int theme = kit.SampleLoad(-1, mp3.c_str(), SOUND_MODE_MUSIC, 0);
  ASSERT_GE(blip, 0) << SDL_GetError();
  ASSERT_GE(theme, 0) << SDL_GetError();
  EXPECT_EQ(kit.SampleLoad(-1, dir.File("none.wav").c_str(), SOUND_MODE_SAMPLE, 0), -1);

  auto start = std::chrono::steady_clock::now();
  int music = kit.PlaySound(-1, theme);
  int once = kit.PlaySound(-1, blip);
  int again = kit.PlaySound(-1, blip);
  auto took = std::chrono::steady_clock::now() - start;
  EXPECT_LT(took, std::chrono::milliseconds(200));  // plays return at once (the sounds last 100 ms and more)
  ASSERT_GE(music, 0);
  ASSERT_GE(once, 0);
  ASSERT_GE(again, 0);
  EXPECT_TRUE(backend.IsPlaying(music));
  EXPECT_TRUE(backend.IsPlaying(once));
  EXPECT_TRUE(backend.IsPlaying(again));

  // Well past both lengths: the sample has ended, the looped music goes on.
  bool onceEnded = false;
  for (int i = 0; i < 100 && !onceEnded; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    onceEnded = !backend.IsPlaying(once);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_TRUE(onceEnded);
  EXPECT_TRUE(backend.IsPlaying(music));
  kit.StopSound(music);
  EXPECT_FALSE(backend.IsPlaying(music));
  kit.StopSound(99);  // not a channel: ignored
  kit.Close();
  EXPECT_EQ(kit.PlaySound(-1, blip), -1);
}

TEST(SdlMixer, StaysSilentWithoutADevice) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  CSdlMixerBackend backend;
  CSoundKit kit(backend);
  EXPECT_FALSE(kit.Init(22050, 32, 2));
  EXPECT_EQ(kit.SampleLoad(-1, "MEDIA/SOUNDS/gong.wav", SOUND_MODE_SAMPLE, 0), -1);
  EXPECT_EQ(kit.PlaySound(-1, 0), -1);
  kit.StopSound(0);
  kit.Close();
  unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
