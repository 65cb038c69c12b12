// The SDL sound backend on SDL's dummy audio driver, playing a WAV and an MP3 file
// made here, and silent without a device; on SDL's disk driver, which writes
// the mixed output to a file, stops that ramp down instead of clicking, and
// the player's volumes.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "../../scratch_folder.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sound_files.h"
#include "shell/sound_kit.h"

namespace {

namespace fs = std::filesystem;
using sound_files::Tone;
using sound_files::WriteMp3;
using sound_files::WriteWav;

using ScratchDir = CScratchFolder;

TEST(SdlMixer, PlaysWavAndMp3OverlappedLoopsAndStops) {
  ScratchDir dir;
  const int rate = 22050;
  std::string wav = dir.File("blip.wav");
  std::string mp3 = dir.File("theme.mp3");
  // A second long: its play is seen before it ends, however busy the machine.
  WriteWav(wav, rate, Tone(rate, 1000, 440));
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
  const std::string noise = dir.File("noise.mp3");
  std::ofstream(noise, std::ios::binary) << std::string(3000, '\x5A');
  EXPECT_EQ(kit.SampleLoad(-1, noise.c_str(), SOUND_MODE_SAMPLE, 0), -1) << "no MPEG audio in it";

  // Plays return at once: the sounds are still playing after them.
  int music = kit.PlaySound(-1, theme);
  int once = kit.PlaySound(-1, blip);
  int again = kit.PlaySound(-1, blip);
  ASSERT_GE(music, 0);
  ASSERT_GE(once, 0);
  ASSERT_GE(again, 0);
  EXPECT_TRUE(backend.IsPlaying(music));
  EXPECT_TRUE(backend.IsPlaying(once));
  EXPECT_TRUE(backend.IsPlaying(again));

  // Well past both lengths: the sample has ended, the looped music goes on.
  bool onceEnded = false;
  for (int i = 0; i < 500 && !onceEnded; ++i) {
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

// The 16-bit samples SDL's disk driver wrote.
std::vector<int16_t> MixedOutput(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<int16_t> samples(bytes.size() / 2);
  std::copy_n(bytes.data(), samples.size() * 2, reinterpret_cast<char*>(samples.data()));
  return samples;
}

// One stretch of sound in the mixed output: its largest step from one sample
// to the next while it plays on, and in its last 20 ms into the silence, and
// its last sample before the silence.
struct Heard {
  int steady = 0;
  int stopping = 0;
  int last = 0;
};

// The left channel of 16-bit stereo, cut into the stretches between silences.
std::vector<Heard> StretchesOf(const std::vector<int16_t>& stereo, int rate) {
  std::vector<Heard> heard;
  const size_t frames = stereo.size() / 2;
  auto left = [&](size_t f) { return f < frames ? int(stereo[2 * f]) : 0; };
  size_t f = 0;
  while (f < frames) {
    while (f < frames && left(f) == 0) ++f;
    if (f >= frames) break;
    size_t end = f;  // comes to rest one past the last sound before 10 ms of silence
    for (size_t quiet = 0; end + quiet < frames && quiet < size_t(rate / 100);) {
      if (left(end + quiet) == 0) {
        ++quiet;
      } else {
        end += quiet + 1;
        quiet = 0;
      }
    }
    Heard h;
    h.last = std::abs(left(end - 1));
    const size_t tail = std::max(f, end - std::min(end, size_t(rate / 50)));
    for (size_t i = f; i <= end; ++i) {
      const int step = std::abs(left(i) - (i == 0 ? 0 : left(i - 1)));
      int& kind = i >= tail ? h.stopping : h.steady;
      kind = std::max(kind, step);
    }
    heard.push_back(h);
    f = end + 1;
  }
  return heard;
}

TEST(SdlMixer, StopsRampDownInTheMixedOutput) {
  ScratchDir dir;
  const int rate = 22050;
  const std::string tone = dir.File("tone.wav"), mixed = dir.File("mixed.raw");
  WriteWav(tone, rate, Tone(rate, 1000, 441));  // 441 whole waves: it loops without a join
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", mixed.c_str(), 1);
  // Stops at several points of the wave, as the title and the throne stop theirs.
  const int playMs[] = {130, 170, 95, 210, 150};
  {
    CSdlMixerBackend backend;
    CSoundKit kit(backend);
    ASSERT_TRUE(kit.Init(rate, SOUND_CHANNELS, 2)) << SDL_GetError();
    const int sample = kit.SampleLoad(-1, tone.c_str(), SOUND_MODE_MUSIC, 0);
    ASSERT_GE(sample, 0) << SDL_GetError();
    int first = -1;
    for (const int ms : playMs) {
      const int channel = kit.PlaySound(-1, sample);
      ASSERT_GE(channel, 0);
      if (first < 0) first = channel;
      EXPECT_EQ(channel, first) << "the faded channel was halted and is free again";
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      kit.StopSound(channel);
      EXPECT_FALSE(backend.IsPlaying(channel)) << "a stopped channel counts as stopped at once";
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    kit.Close();
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");

  const std::vector<Heard> heard = StretchesOf(MixedOutput(mixed), rate);
  ASSERT_EQ(heard.size(), std::size(playMs)) << "each play heard, each stop silent";
  for (size_t i = 0; i < heard.size(); ++i) {
    SCOPED_TRACE("stop " + std::to_string(i + 1));
    EXPECT_GT(heard[i].steady, 800) << "the tone itself";
    // A cut lands anywhere on the wave, up to 8000; a fade moves no faster
    // than the wave (give or take the rounding) and ends in a whisper.
    EXPECT_LE(heard[i].stopping, heard[i].steady + heard[i].steady / 50);
    EXPECT_LE(heard[i].last, heard[i].steady / 8);
  }
}

// The loudest sample SDL's disk driver mixed while `tone` played once as a
// sound, or as the looping music, at the player's volumes. `setAfterLoad`:
// the volume is set once the sample is loaded.
int LoudestMixed(const ScratchDir& dir, const std::string& tone, bool asMusic, int music, int sound,
                 bool setAfterLoad = false) {
  static int run = 0;
  const std::string out = dir.File(("mixed" + std::to_string(++run) + ".raw").c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  {
    CSdlMixerBackend backend;
    if (!backend.Open(22050, SOUND_CHANNELS)) {
      ADD_FAILURE() << "no disk audio: " << SDL_GetError();
      return -1;
    }
    if (!setAfterLoad) backend.SetVolume(music, sound);
    const int sample = backend.LoadSample(tone.c_str(), asMusic);
    if (setAfterLoad) backend.SetVolume(music, sound);
    const int channel = backend.Play(sample);
    EXPECT_GE(channel, 0);
    for (int i = 0; i < 100 && backend.IsPlaying(channel) && !asMusic; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (asMusic) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    backend.Stop(channel);
    backend.Close();
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
  int loudest = 0;
  for (const int16_t value : MixedOutput(out)) loudest = std::max(loudest, std::abs(int(value)));
  return loudest;
}

TEST(SdlMixer, ThePlayersVolumesScaleMusicAndSoundApart) {
  ScratchDir dir;
  const std::string tone = dir.File("tone.wav");
  WriteWav(tone, 22050, Tone(22050, 100, 440));
  const int full = LoudestMixed(dir, tone, false, 0, 100);
  EXPECT_GT(full, 7000);  // the tone as made (8000 at its peak)
  // 50 is about half as loud: a quarter of the amplitude.
  const int half = LoudestMixed(dir, tone, false, 100, 50);
  EXPECT_NEAR(double(half) / full, 0.25, 0.02);
  EXPECT_EQ(LoudestMixed(dir, tone, true, 0, 100), 0);
  EXPECT_GT(LoudestMixed(dir, tone, true, 100, 0), 7000);
  // Set once the sample is loaded: the same.
  EXPECT_EQ(LoudestMixed(dir, tone, false, 100, 0, true), 0);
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
