// Sound on the desktop's services: the game's MP3 files through the Audio
// Compression Manager, and waveOut with or without an output device.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "files/files.h"
#include "platform/win32/win32_sound.h"
#include "shell/media_check.h"

namespace {

// Frames in an MP3 file of the media generator, one after the other.
size_t CountFrames(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t frames = 0;
  Mp3Frame frame;
  for (size_t at = Mp3AudioStart(data, bytes.size()); at + 4 <= bytes.size() && ReadMp3Frame(data + at, frame);
       at += frame.bytes)
    ++frames;
  return frames;
}

TEST(Win32Sound, TheGamesMp3FilesDecode) {
  for (const char* path : {"MEDIA/SOUNDS/BOX/sound.mp3", "MEDIA/SOUNDS/BOLT/sound.mp3", "MEDIA/SOUNDS/PIT/sound.mp3"}) {
    SCOPED_TRACE(path);
    std::string bytes;
    ASSERT_EQ(files::ReadWholeFile(path, 1 << 24, bytes), files::ReadStatus::Ok);
    const size_t frames = CountFrames(bytes);
    ASSERT_GT(frames, 4u);
    PcmSound sound;
    std::string why;
    ASSERT_TRUE(DecodeMp3(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), sound, why)) << why;
    EXPECT_EQ(sound.rate, 22050);
    EXPECT_EQ(sound.channels, 1);
    // Every frame decoded, give or take the codec's own delay.
    EXPECT_GE(sound.samples.size(), (frames - 2) * 576);
    EXPECT_LE(sound.samples.size(), (frames + 2) * 576);
    int peak = 0;
    for (int16_t s : sound.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 1000) << "not silence";
  }
  PcmSound sound;
  std::string why;
  const uint8_t noise[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  EXPECT_FALSE(DecodeMp3(noise, sizeof noise, sound, why));
}

// The test pass has no sound card unless it gives ALSA one (see
// sound_output_test.sh): then the title music and the gong are played.
TEST(Win32Sound, PlaysWhenThereIsADeviceAndStaysSilentWhenNot) {
  CWaveOutBackend backend;
  if (!backend.Open(22050, 32)) {
    EXPECT_EQ(backend.LoadSample("MEDIA/SOUNDS/GONG/sound.wav", false), -1);
    EXPECT_EQ(backend.Play(0), -1);
    backend.Stop(0);
    backend.Close();
    GTEST_SKIP() << "no sound device: silent, as the game is then";
  }
  const int music = backend.LoadSample("MEDIA/MUSIC/sound.wav", true);
  const int gong = backend.LoadSample("MEDIA/SOUNDS/GONG/sound.wav", false);
  const int box = backend.LoadSample("MEDIA/SOUNDS/BOX/sound.mp3", false);
  ASSERT_GE(music, 0);
  ASSERT_GE(gong, 0);
  ASSERT_GE(box, 0);
  EXPECT_EQ(backend.LoadSample("MEDIA/NO/SUCH/sound.wav", false), -1);
  const int musicChannel = backend.Play(music);
  const int gongChannel = backend.Play(gong);
  EXPECT_EQ(musicChannel, 0);
  EXPECT_EQ(gongChannel, 1);
  const char* seconds = std::getenv("MIRK_SOUND_SECONDS");
  std::this_thread::sleep_for(std::chrono::milliseconds(seconds ? std::atoi(seconds) * 1000 : 200));
  EXPECT_TRUE(backend.IsPlaying(musicChannel)) << "the music loops";
  backend.Stop(musicChannel);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(backend.IsPlaying(musicChannel));
  backend.Close();
  EXPECT_EQ(backend.Play(gong), -1) << "closed: silent";
}

}  // namespace
