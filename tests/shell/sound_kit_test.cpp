// The sound kit on the recording backend, and on the real SDL2_mixer with
// its dummy driver playing a WAV and an MP3 file made here.
#include <SDL.h>
#include <gtest/gtest.h>
#include <lame/lame.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shell/sdl_host.h"
#include "shell/sound_kit.h"

namespace {

namespace fs = std::filesystem;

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

std::vector<int16_t> Tone(int rate, int ms, double hz) {
  std::vector<int16_t> pcm(size_t(rate) * size_t(ms) / 1000);
  for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(8000 * std::sin(2 * M_PI * hz * double(i) / rate));
  return pcm;
}

void Put32(std::ofstream& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.put(char((v >> (8 * i)) & 0xFF));
}
void Put16(std::ofstream& out, uint16_t v) {
  out.put(char(v & 0xFF));
  out.put(char(v >> 8));
}

void WriteWav(const std::string& path, int rate, const std::vector<int16_t>& pcm) {
  std::ofstream out(path, std::ios::binary);
  uint32_t bytes = uint32_t(pcm.size() * 2);
  out.write("RIFF", 4);
  Put32(out, 36 + bytes);
  out.write("WAVEfmt ", 8);
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, uint32_t(rate));
  Put32(out, uint32_t(rate * 2));
  Put16(out, 2);
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, bytes);
  for (int16_t s : pcm) Put16(out, uint16_t(s));
}

void WriteMp3(const std::string& path, int rate, std::vector<int16_t> pcm) {
  lame_t lame = lame_init();
  ASSERT_NE(lame, nullptr);
  lame_set_num_channels(lame, 1);
  lame_set_in_samplerate(lame, rate);
  lame_set_mode(lame, MONO);
  ASSERT_GE(lame_init_params(lame), 0);
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), int(pcm.size()), mp3.data(), int(mp3.size()));
  ASSERT_GE(n, 0);
  int tail = lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n);
  ASSERT_GE(tail, 0);
  lame_close(lame);
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(mp3.data()), n + tail);
}

TEST(SoundKit, InitIsOneTryAndReportsTheBackend) {
  CRecordingSoundBackend backend;
  CSoundKit kit(backend);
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
  ASSERT_EQ(loads.size(), 3u);
  EXPECT_TRUE(loads[0].loop);
  EXPECT_FALSE(loads[1].loop);
  EXPECT_EQ(loads[2].path, "MEDIA/SOUNDS/none.wav");
  EXPECT_EQ(loads[2].handle, -1);
  EXPECT_EQ(kit.SampleLoad(-1, nullptr, SOUND_MODE_SAMPLE, 0), -1);
}

TEST(SoundKit, PlaysOverlappedStopsAndIgnoresNothingHandles) {
  CRecordingSoundBackend backend;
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
  EXPECT_EQ(backend.Plays().size(), 2u);
  EXPECT_EQ(backend.Stops(), std::vector<int>{ch1});
  EXPECT_EQ(backend.PlayCount("a.wav"), 2);
  EXPECT_EQ(backend.PathOf(a), "a.wav");
}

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
