#pragma once
// A software mixer for sound backends whose platform plays one stream: the
// game's 32 channels mixed into 16-bit stereo, samples decoded beforehand.
// WAV files are read here; other formats are the platform's to decode.
//
// Threads: the output thread calls Mix; the game calls the rest from any
// thread. All of it is safe together.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "shell/sound_kit.h"

// Decoded sound: 16-bit samples, interleaved when there are two channels.
struct PcmSound {
  int rate = 0;
  int channels = 0;  // 1 or 2
  std::vector<int16_t> samples;
};

// Reads a PCM WAV file (8 or 16 bits, mono or stereo). False, with the
// reason in `why`, for anything else or a damaged file.
bool DecodeWav(const uint8_t* data, size_t size, PcmSound& out, std::string& why);

// How a platform decodes MP3 files (the kit reads WAV files itself).
using Mp3Decoder = bool (*)(const uint8_t* data, size_t size, PcmSound& out, std::string& why);

// Reads a sound file through the file seam (a FIFO in its place cannot
// block): a WAV file here, anything else by `decodeMp3` (none: refused).
// A 16-bit WAV file's samples are kept in the buffer the file was read
// into, so the largest sound costs its own size once, also while it loads.
bool ReadSoundFile(const std::string& path, Mp3Decoder decodeMp3, PcmSound& out, std::string& why);

// The sound at another rate (linear steps between neighbouring samples).
PcmSound Resample(const PcmSound& in, int rate);

class CSoundMixer {
 public:
  // A stopped channel fades out over this long instead of ending on a click.
  static constexpr int kStopFadeMs = 5;

  explicit CSoundMixer(int rate, int channels = SOUND_CHANNELS);
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  int Rate() const { return rate; }
  // Keeps a sound (brought to the mixer's rate; a sound at that rate is kept
  // as it is given, moved in without a copy); its handle, or -1 for an empty
  // sound.
  int AddSample(PcmSound sound, bool loop);
  // Starts a sample from its beginning on the lowest free channel; the
  // channel, or -1 when the handle is unknown or every channel is busy.
  int Play(int sample);
  // Fades the channel out (a channel already fading keeps its fade);
  // unknown and idle channels are ignored.
  void Stop(int channel);
  // True until the channel's sound has ended or faded out.
  bool IsPlaying(int channel) const;
  // Fills `frames` stereo frames (left, right) with every playing channel,
  // summed and held within 16 bits.
  void Mix(int16_t* out, size_t frames);
  // Silences every channel and forgets every sample.
  void Clear();
  // The player's loudness, 0 to 100 (as made), of the looping samples (the
  // music) and of the others; heard at once, in every channel.
  void SetVolume(int musicPercent, int soundPercent);

 private:
  struct Sample {
    std::vector<int16_t> samples;
    int channels;
    bool loop;
  };
  struct Channel {
    int sample = -1;  // -1: free
    size_t frame = 0;
    int fadeLeft = -1;  // frames of the fade still to go; -1: not fading
  };

  const int rate;
  const int fadeFrames;
  mutable std::mutex mutex;
  std::vector<Sample> samples;
  std::vector<Channel> channels;
  std::vector<int32_t> sum;  // Mix's running totals, kept between calls
  int musicVolume = 100;
  int soundVolume = 100;
};
