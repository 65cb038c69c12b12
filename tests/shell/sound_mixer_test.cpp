// The software mixer of the sound backends that play one stream: WAV files
// read as they are stored, 32 channels summed into 16-bit stereo, and a stop
// that fades out instead of clicking.
#include "shell/sound_mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"

namespace {

// The test sounds and the mixers share this rate, so the expected values can be worked out sample
// by sample.
constexpr int kRate = 22050;

// frames counts moments in time, not values: 4 frames in stereo make 8 samples, left and right in
// turn.
PcmSound Constant(int16_t value, size_t frames, int channels = 1) {
  PcmSound s;
  s.rate = kRate;
  s.channels = channels;
  s.samples.assign(frames * size_t(channels), value);
  return s;
}

std::vector<int16_t> MixFrames(CSoundMixer& mixer, size_t frames) {
  // The filler 1234 exposes a Mix that leaves silent frames unwritten instead of setting them to
  // 0.
  std::vector<int16_t> out(frames * 2, 1234);
  mixer.Mix(out.data(), frames);
  return out;
}

// Builds a WAV file in memory, low byte first. The RIFF size stays as four dots, so these files
// decode only if the reader doesn't insist on a correct size there.
std::string Wav(uint16_t format, uint16_t channels, uint16_t bits, const std::string& data, bool padded = false) {
  std::string b = "RIFF....WAVE";
  auto u16 = [&](uint32_t v) { b += char(v & 0xFF), b += char(v >> 8 & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  // The chunk states a length of 3 but takes 4 bytes with its pad. A reader that skips just 3
  // would miss the "fmt " chunk after it.
  if (padded) b += "LIST", u32(3), b += "abc", b += '\0';  // an odd chunk and its pad byte
  b += "fmt ", u32(16), u16(format), u16(channels), u32(kRate), u32(kRate * channels * bits / 8);
  u16(channels * bits / 8), u16(bits);
  b += "data", u32(uint32_t(data.size())), b += data;
  return b;
}

bool Decode(const std::string& file, PcmSound& out) {
  std::string why;
  return DecodeWav(reinterpret_cast<const uint8_t*>(file.data()), file.size(), out, why);
}

TEST(SoundMixer, WavFilesAreReadAsStored) {
  PcmSound s;
  // The length 6 is given because the bytes contain zeros, which would otherwise end the string
  // early. Read low byte first, 00 80 is 0x8000, or -32768.
  ASSERT_TRUE(Decode(Wav(1, 1, 16, std::string("\x01\x00\xff\xff\x00\x80", 6), true), s));
  EXPECT_EQ(s.rate, kRate);
  EXPECT_EQ(s.channels, 1);
  EXPECT_EQ(s.samples, (std::vector<int16_t>{1, -1, -32768}));
  ASSERT_TRUE(Decode(Wav(1, 2, 8, std::string("\x80\xff\x00\x81", 4)), s));
  EXPECT_EQ(s.channels, 2);
  // 8-bit WAV data is unsigned with silence at 0x80, so 128 is taken off and the rest scaled by
  // 256: 0xff becomes 127 * 256 = 32512 and 0x00 becomes -32768.
  EXPECT_EQ(s.samples, (std::vector<int16_t>{0, 127 << 8, -128 << 8, 1 << 8}));
  // A file cut short in its data plays what it has, to the last whole frame.
  std::string cut = Wav(1, 2, 16, std::string(8, '\0'));
  // Of the 8 data bytes 5 remain. A 16-bit stereo frame takes 4, so one frame, or two samples,
  // survives and the odd byte is dropped.
  cut.resize(cut.size() - 3);
  ASSERT_TRUE(Decode(cut, s));
  EXPECT_EQ(s.samples.size(), 2u);
  // In turn: format 3 with 32 bits, three channels, data with no "fmt " chunk before it, and a
  // file that ends inside its header.
  for (const std::string& bad : {Wav(3, 1, 32, std::string(8, '\0')), Wav(1, 3, 16, std::string(6, '\0')),
                                 std::string("RIFF....WAVEdata\x02\x00\x00\x00\x01\x02", 18), std::string("RIFF")}) {
    EXPECT_FALSE(Decode(bad, s));
  }
}

// The "MP3 decoder" of the file test: any bytes that are not a WAV file are
// three samples of 7.
bool FakeMp3(const uint8_t*, size_t size, PcmSound& out, std::string& why) {
  if (size == 0) {
    why = "empty";
    return false;
  }
  out = Constant(7, 3);
  return true;
}

// Sound files as the backends read them: a WAV file by the kit, in place for
// 16 bits, anything else by the platform's MP3 decoder; what is not a file
// is refused.
TEST(SoundMixer, SoundFilesAreReadByTheKitOrThePlatformsDecoder) {
  CScratchFolder dir;
  const struct {
    const char* name;
    std::string bytes;
    bool read;
    std::vector<int16_t> samples;
    int channels;
  } cases[] = {
      {"sixteen.wav", Wav(1, 1, 16, std::string("\x01\x00\xff\xff\x00\x80\x05", 7), true), true, {1, -1, -32768}, 1},
      {"stereo.wav", Wav(1, 2, 16, std::string("\x02\x00\x03\x00\x04\x00\x05\x00", 8)), true, {2, 3, 4, 5}, 2},
      {"eight.wav", Wav(1, 1, 8, std::string("\x80\xff", 2)), true, {0, 127 << 8}, 1},
      {"float.wav", Wav(3, 1, 32, std::string(8, '\0')), false, {}, 0},
      {"theme.mp3", std::string("\xff\xfb\x90\x00 frames", 10), true, {7, 7, 7}, 1},
      {"empty.mp3", "", false, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dir.File(c.name), std::ios::binary) << c.bytes;
    PcmSound sound;
    std::string why;
    ASSERT_EQ(ReadSoundFile(dir.File(c.name), FakeMp3, sound, why), c.read) << why;
    if (!c.read) continue;
    EXPECT_EQ(sound.samples, c.samples);
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.rate, kRate);
  }
  PcmSound sound;
  std::string why;
  EXPECT_FALSE(ReadSoundFile(dir.File("none.wav"), FakeMp3, sound, why));
  EXPECT_EQ(why, "missing");
  EXPECT_FALSE(ReadSoundFile(dir.File("theme.mp3"), nullptr, sound, why)) << "no decoder: only WAV";
  ASSERT_TRUE(files::MakeFolders(dir.File("folder.wav")));
  EXPECT_FALSE(ReadSoundFile(dir.File("folder.wav"), FakeMp3, sound, why));
  EXPECT_EQ(why, "not a regular file");
}

TEST(SoundMixer, ResamplingKeepsTheShapeAtTheNewRate) {
  PcmSound s;
  s.rate = kRate / 2;
  s.channels = 2;
  s.samples = {0, 100, 1000, -100, 2000, 0};
  const PcmSound r = Resample(s, kRate);
  EXPECT_EQ(r.rate, kRate);
  // Three frames become six. Each new frame lies halfway between its neighbours, side by side:
  // left 0 and 1000 give 500, right 100 and -100 give 0. The last frame has no successor, so it is
  // repeated.
  EXPECT_EQ(r.samples, (std::vector<int16_t>{0, 100, 500, 0, 1000, -100, 1500, -50, 2000, 0, 2000, 0}));
}

TEST(SoundMixer, ChannelsAreSummedAndHeldWithinSixteenBits) {
  struct Case {
    std::vector<PcmSound> sounds;
    int16_t left, right;
  } cases[] = {
      {{Constant(1000, 8)}, 1000, 1000},                            // mono on both sides
      {{Constant(1000, 8), Constant(-300, 8)}, 700, 700},           // two channels add up
      {{Constant(30000, 8), Constant(30000, 8)}, 32767, 32767},     // held at the top
      {{Constant(-30000, 8), Constant(-30000, 8)}, -32768, -32768}, // and at the bottom
  };
  for (const Case& c : cases) {
    CSoundMixer mixer(kRate);
    for (const PcmSound& s : c.sounds) ASSERT_GE(mixer.Play(mixer.AddSample(s, false)), 0);
    const std::vector<int16_t> out = MixFrames(mixer, 4);
    EXPECT_EQ(out[0], c.left);
    EXPECT_EQ(out[1], c.right);
  }
  CSoundMixer mixer(kRate);
  PcmSound stereo = Constant(0, 4, 2);
  stereo.samples = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_EQ(mixer.Play(mixer.AddSample(stereo, false)), 0);
  // The eight values fill four stereo frames, and the fifth is silent because the sound doesn't
  // loop.
  EXPECT_EQ(MixFrames(mixer, 5), (std::vector<int16_t>{1, 2, 3, 4, 5, 6, 7, 8, 0, 0}));
}

TEST(SoundMixer, TheMusicAndTheSoundsHaveTheirOwnLoudness) {
  CSoundMixer mixer(kRate);
  // The loop flag decides which loudness applies: the looped sample follows the first argument of
  // SetVolume, the other one the second.
  const int music = mixer.Play(mixer.AddSample(Constant(1000, 64), true));
  const int gong = mixer.Play(mixer.AddSample(Constant(-400, 64), false));
  ASSERT_GE(music, 0);
  ASSERT_GE(gong, 0);
  const struct {
    int music, sound;
    int16_t heard;
  } cases[] = {{100, 100, 600}, {50, 100, 100}, {100, 25, 900}, {0, 0, 0}, {150, -5, 1000}};  // held to 0..100
  for (const auto& c : cases) {
    mixer.SetVolume(c.music, c.sound);
    // Five cases mix one frame each, far fewer than the 64 in a sound, so the gong can't have run
    // out before the checks below.
    EXPECT_EQ(MixFrames(mixer, 1)[0], c.heard) << c.music << " " << c.sound;
  }
  EXPECT_TRUE(mixer.IsPlaying(music)) << "a muted sound still plays";
  EXPECT_TRUE(mixer.IsPlaying(gong));
}

TEST(SoundMixer, SoundsEndOrLoopAndTheChannelsRunOut) {
  CSoundMixer mixer(kRate);
  const int once = mixer.AddSample(Constant(10, 3), false);
  const int loop = mixer.AddSample(Constant(20, 2), true);
  EXPECT_EQ(mixer.AddSample(PcmSound{}, false), -1);
  EXPECT_EQ(mixer.Play(7), -1);
  const int a = mixer.Play(once);
  const int b = mixer.Play(loop);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
  const std::vector<int16_t> out = MixFrames(mixer, 5);
  // For three frames 10 and 20 add up to 30, then the loop is left alone. Its two frames wrap
  // around without a gap.
  EXPECT_EQ(out, (std::vector<int16_t>{30, 30, 30, 30, 30, 30, 20, 20, 20, 20}));
  EXPECT_FALSE(mixer.IsPlaying(a));
  EXPECT_TRUE(mixer.IsPlaying(b));
  EXPECT_EQ(mixer.Play(once), 0) << "an ended sound frees its channel";
  // Play takes the lowest free channel. The loop still holds channel 1, so the next ones start at
  // 2.
  for (int i = 2; i < SOUND_CHANNELS; ++i) EXPECT_EQ(mixer.Play(once), i);
  EXPECT_EQ(mixer.Play(once), -1) << "all 32 channels are busy";
  mixer.Clear();
  EXPECT_FALSE(mixer.IsPlaying(b));
  EXPECT_EQ(mixer.Play(loop), -1) << "Clear forgets the samples";
}

TEST(SoundMixer, AStopFadesOutWithoutAClick) {
  CSoundMixer mixer(kRate);
  // The length of the fade in frames.
  const int fade = kRate * CSoundMixer::kStopFadeMs / 1000;
  // The sample loops, so the silence expected later can only come from the stop.
  const int music = mixer.Play(mixer.AddSample(Constant(24000, size_t(kRate)), true));
  MixFrames(mixer, 100);
  mixer.Stop(music);
  mixer.Stop(music);  // a second stop keeps the fade going, not restarted
  const std::vector<int16_t> out = MixFrames(mixer, size_t(fade) * 2);
  // The fade starts from the full level; a drop in the very first frame would be a click itself.
  EXPECT_EQ(out[0], 24000);
  int steepest = 0;
  // Compares the left side of each frame with the one before it, on past the end of the fade, so a
  // jump to silence there would count too.
  for (int f = 1; f < fade * 2; ++f) steepest = std::max(steepest, std::abs(out[size_t(2 * f)] - out[size_t(2 * f - 2)]));
  // The extra 1 leaves room for rounding to whole sample values.
  EXPECT_LE(steepest, 24000 / fade + 1) << "the level falls in even small steps";
  EXPECT_GT(out[size_t(2 * (fade - 1))], 0);
  EXPECT_EQ(out[size_t(2 * fade)], 0) << "silent once the fade is over";
  EXPECT_FALSE(mixer.IsPlaying(music));
  mixer.Stop(music);  // stopping a free channel does nothing
  mixer.Stop(-1);
  mixer.Stop(99);
}

// A sound read from its file as it plays: heard sample for sample as the
// file holds it, a loop going on across its end without a gap, a sound played
// once ending on its last frame; and a file cut while it plays ends the sound
// there.
TEST(SoundMixer, ALongSoundIsReadAsItPlaysWithoutAGapAtTheLoop) {
  CScratchFolder dir;
  const size_t frames = CSoundMixer::kStreamAboveFrames + 5001;
  const struct {
    const char* name;
    uint16_t channels;
    bool loop;
    size_t mixed;   // frames mixed in all
    size_t cutTo;   // frames left in the file once playing; 0: not cut
  } cases[] = {
      {"loop.wav", 1, true, 2 * frames + 3000, 0},
      {"once.wav", 2, false, frames + 3000, 0},
      {"cut.wav", 1, false, frames, CSoundMixer::kAheadFrames * 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every sample differs from its neighbours; the right side is the left's negative.
    const auto sampleAt = [](size_t frame) { return int16_t(int(frame * 7919 % 30011) - 15005); };
    std::string data;
    for (size_t f = 0; f < frames; ++f) {
      for (uint16_t k = 0; k < c.channels; ++k) {
        const int16_t v = k == 0 ? sampleAt(f) : int16_t(-sampleAt(f));
        data += char(uint16_t(v) & 0xFF), data += char(uint16_t(v) >> 8);
      }
    }
    const std::string path = dir.File(c.name);
    const std::string file = Wav(1, c.channels, 16, data);
    std::ofstream(path, std::ios::binary) << file;
    CSoundMixer mixer(kRate);
    const int sample = mixer.AddSoundFile(path, c.loop, nullptr);
    ASSERT_GE(sample, 0);
    if (c.cutTo > 0) std::filesystem::resize_file(path, file.size() - data.size() + c.cutTo * 2);
    const int channel = mixer.Play(sample);
    ASSERT_EQ(channel, 0);
    const size_t heard = c.cutTo > 0 ? c.cutTo : c.loop ? c.mixed : frames;
    for (size_t at = 0; at < c.mixed; at += 1000) {
      mixer.ReadAhead();
      const std::vector<int16_t> out = MixFrames(mixer, 1000);
      for (size_t f = 0; f < 1000 && at + f < c.mixed; ++f) {
        const size_t frame = at + f;
        const int16_t want = frame < heard ? sampleAt(frame % frames) : int16_t(0);
        ASSERT_EQ(out[2 * f], want) << "frame " << frame;
        ASSERT_EQ(out[2 * f + 1], c.channels == 2 ? int16_t(-want) : want) << "frame " << frame;
      }
    }
    EXPECT_EQ(mixer.IsPlaying(channel), c.loop);
  }
}

// No mixed value is checked, since the timing of the two threads varies. The test is that both run
// to the end while plays, stops and new samples meet a running Mix.
TEST(SoundMixer, TheGameAndTheOutputThreadShareIt) {
  CSoundMixer mixer(kRate);
  const int sample = mixer.AddSample(Constant(100, 64), false);
  std::atomic<bool> done{false};
  std::thread output([&] {
    std::vector<int16_t> buffer(256 * 2);
    while (!done.load()) mixer.Mix(buffer.data(), 256);
  });
  for (int i = 0; i < 2000; ++i) {
    const int channel = mixer.Play(sample);
    // Play may return -1 when all channels are busy, which Stop ignores.
    if (i % 3 == 0) mixer.Stop(channel);
    // Adds four samples in all, at 0, 500, 1000 and 1500, so the set of samples grows while the
    // other thread mixes.
    if (i % 500 == 0) mixer.AddSample(Constant(5, 10), true);
  }
  // Must come before the join, or the output thread would never leave its loop.
  done.store(true);
  output.join();
}

}  // namespace
