#pragma once
// A software mixer for sound backends whose platform plays one stream: the
// game's 32 channels mixed into 16-bit stereo, samples decoded beforehand or,
// the long ones, read from their files as they play.
// WAV files are read here; other formats are the platform's to decode.
//
// Threads: the output thread calls Mix; the game calls the rest from any
// thread. All of it is safe together.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
  // A sound read as it plays keeps this many frames of its beginning in
  // memory (it starts from them at once), and each channel playing it as
  // many read ahead.
  static constexpr size_t kAheadFrames = 16384;
  // 16-bit WAV files at the mixer's rate longer than this are read as they
  // play (the title music, the throne's drone); shorter ones are kept whole.
  static constexpr size_t kStreamAboveFrames = 8 * kAheadFrames;

  explicit CSoundMixer(int rate, int channels = SOUND_CHANNELS);
  ~CSoundMixer();
  CSoundMixer(const CSoundMixer&) = delete;
  CSoundMixer& operator=(const CSoundMixer&) = delete;

  int Rate() const { return rate; }
  // Keeps a sound (brought to the mixer's rate; a sound at that rate is kept
  // as it is given, moved in without a copy); its handle, or -1 for an empty
  // sound.
  int AddSample(PcmSound sound, bool loop);
  // Keeps the sound of a file: a long 16-bit WAV at the mixer's rate is read
  // as it plays, by a thread of the mixer's own, anything else is read whole
  // (ReadSoundFile). Its handle, or -1 when the file cannot be read.
  int AddSoundFile(const std::string& path, bool loop, Mp3Decoder decodeMp3);
  // Starts a sample from its beginning on the lowest free channel; the
  // channel, or -1 when the handle is unknown or every channel is busy.
  int Play(int sample);
  // Fades the channel out (a channel already fading keeps its fade);
  // unknown and idle channels are ignored.
  void Stop(int channel);
  // True until the channel's sound has ended or faded out.
  bool IsPlaying(int channel) const;
  // Fills `frames` stereo frames (left, right) with every playing channel,
  // summed and held within 16 bits. A sound read as it plays whose next
  // frames have not been read yet is silent meanwhile.
  void Mix(int16_t* out, size_t frames);
  // Reads ahead what the channels playing sounds from their files will need
  // next. The mixer's thread does it whenever a channel runs low; a caller
  // that must be sure (a test) may do it too.
  void ReadAhead();
  // Silences every channel and forgets every sample.
  void Clear();
  // The player's loudness, 0 to 100 (as made), of the looping samples (the
  // music) and of the others; heard at once, in every channel.
  void SetVolume(int musicPercent, int soundPercent);

 private:
  struct Stream;
  struct Sample {
    std::vector<int16_t> samples;  // all of it; of a streamed one, its beginning
    int channels;
    bool loop;
    size_t frames;                   // the whole sound's
    std::unique_ptr<Stream> stream;  // null: all of it is in `samples`
  };
  struct Channel {
    int sample = -1;  // -1: free
    size_t frame = 0;
    int fadeLeft = -1;  // frames of the fade still to go; -1: not fading
    // A streamed sample: the frames read ahead (kAheadFrames, in a ring),
    // counted from the start of the play.
    std::vector<int16_t> ring;
    uint64_t played = 0;
    uint64_t readTo = 0;
    uint64_t play = 0;         // which play this is, for the reading thread
    bool fileEnded = false;    // the file gave no more: the ring is the rest
  };

  bool StartReader();
  void StopReader();

  const int rate;
  const int fadeFrames;
  mutable std::mutex mutex;
  std::vector<Sample> samples;
  std::vector<Channel> channels;
  std::vector<int32_t> sum;  // Mix's running totals, kept between calls
  int musicVolume = 100;
  int soundVolume = 100;
  uint64_t plays = 0;

  // The reading thread: woken by Mix when a streamed channel runs low.
  std::mutex readMutex;  // one ReadAhead at a time; taken before `mutex`
  std::condition_variable readWanted;
  bool wantRead = false;
  bool quit = false;
  std::thread reader;
};
