#pragma once
// The sound kit: the game's sound calls (named after the sound library's) on
// a backend seam. It never fails the program: without a device or with a
// missing file it stays silent and the calls return their "nothing" values.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

// SampleLoad modes: both are 16-bit signed mono samples; the music mode adds
// the loop bit and repeats until stopped.
inline constexpr int SOUND_LOOP_BIT = 2;
inline constexpr int SOUND_MODE_SAMPLE = 8497;
inline constexpr int SOUND_MODE_MUSIC = 8499;
inline constexpr int SOUND_FREE = -1;  // any free slot or channel
inline constexpr int SOUND_CHANNELS = 32;

// Handles of samples and channels are small integers >= 0; -1 = none.
class ISoundBackend {
 public:
  virtual ~ISoundBackend() = default;
  // One try at opening the output; true when ready.
  virtual bool Open(int rate, int channels) = 0;
  // Loads a WAV or MP3 file; a handle >= 0, or -1 when it cannot be read.
  virtual int LoadSample(const char* path, bool loop) = 0;
  // Starts a sample on a free channel without waiting; the channel, or -1.
  virtual int Play(int sample) = 0;
  virtual void Stop(int channel) = 0;
  // Frees every sample and closes the output.
  virtual void Close() = 0;
  // The player's loudness, 0 (silent) to 100 (as made), of the looping
  // samples (the music) and of all the others; applies to every sample,
  // loaded or not. Only what is heard changes, never what plays: a muted game
  // loads, plays and stops its sounds as a loud one does. A backend without
  // a volume control plays everything as made.
  virtual void SetVolume(int musicPercent, int soundPercent) {
    (void)musicPercent;
    (void)soundPercent;
  }
};

class CSoundKit {
 public:
  explicit CSoundKit(ISoundBackend& backend) : backend(backend) {}
  ~CSoundKit();
  CSoundKit(const CSoundKit&) = delete;
  CSoundKit& operator=(const CSoundKit&) = delete;

  // Output and mixer choices are the backend's; kept for the record.
  void SetOutput(int output) { this->output = output; }
  void SetMixer(int mixer) { this->mixer = mixer; }
  // One try at opening the output; the caller retries.
  bool Init(int rate, int channels, int flags);
  bool IsReady() const { return ready; }
  // Loads a sample; `slot` and the last argument are ignored (any free slot).
  // Returns a handle, or -1 when the output is not open or the file is
  // missing (the backend decides; the recording one needs no Init).
  int SampleLoad(int slot, const char* path, int mode, int);
  // Plays `sample` on a free channel (`channel` is ignored); -1 when it
  // cannot. A handle of -1 is silently ignored.
  int PlaySound(int channel, int sample);
  // Stops a channel from PlaySound; -1 and unknown channels are ignored.
  void StopSound(int channel);
  // Closes the output and frees the samples; later calls are silent.
  void Close();
  // The player's loudness (ISoundBackend::SetVolume), at once.
  void SetVolume(int musicPercent, int soundPercent) { backend.SetVolume(musicPercent, soundPercent); }

 private:
  ISoundBackend& backend;
  int output = 0;
  int mixer = 0;
  bool ready = false;
};

// A silent backend that records what the game asked for. Thread-safe; read
// the records through the accessors.
class CRecordingSoundBackend : public ISoundBackend {
 public:
  struct LoadRecord {
    std::string path;
    bool loop;
    int handle;  // -1: the file could not be read
  };
  struct PlayRecord {
    int sample;
    int channel;
  };

  // The next `count` Open calls fail.
  void FailOpens(int count);
  // Files are checked for existence unless told to accept any path.
  void AcceptMissingFiles(bool accept);

  bool Open(int rate, int channels) override;
  int LoadSample(const char* path, bool loop) override;
  int Play(int sample) override;
  void Stop(int channel) override;
  void Close() override;
  void SetVolume(int musicPercent, int soundPercent) override;

  int Opens() const;
  // The loudness last set, music and the rest (100, 100 until set).
  std::pair<int, int> Volume() const;
  int Closes() const;
  std::vector<LoadRecord> Loads() const;
  std::vector<PlayRecord> Plays() const;
  std::vector<int> Stops() const;
  // The path of a loaded handle, "" when unknown.
  std::string PathOf(int sample) const;
  // How often the sample of `path` was played.
  int PlayCount(const std::string& path) const;
  void ClearRecords();

 private:
  mutable std::mutex mutex;
  int failOpens = 0;
  bool acceptMissing = false;
  int opens = 0;
  int closes = 0;
  int nextChannel = 0;
  std::pair<int, int> volume{100, 100};
  std::vector<LoadRecord> loads;
  std::vector<PlayRecord> plays;
  std::vector<int> stops;
};
