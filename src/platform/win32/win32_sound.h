#pragma once
// Sound on the desktop's own services: WAV read by the kit, MP3 decoded by
// the Audio Compression Manager, the 32 channels mixed by the kit's mixer
// and played through waveOut. Without an output device it stays silent.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "shell/sound_kit.h"
#include "shell/sound_mixer.h"

// Decodes MPEG audio layer 3 through the Audio Compression Manager. False,
// with the reason in `why`, when the file is not such audio or no codec
// takes it.
bool DecodeMp3(const uint8_t* data, size_t size, PcmSound& out, std::string& why);

class CWaveOutBackend : public ISoundBackend {
 public:
  CWaveOutBackend();
  ~CWaveOutBackend() override;
  CWaveOutBackend(const CWaveOutBackend&) = delete;
  CWaveOutBackend& operator=(const CWaveOutBackend&) = delete;

  bool Open(int rate, int channels) override;
  int LoadSample(const char* path, bool loop) override;
  int Play(int sample) override;
  void Stop(int channel) override;
  void Close() override;
  void SetVolume(int musicPercent, int soundPercent) override;
  // True while `channel` plays (for tests).
  bool IsPlaying(int channel) const;

  struct State;

 private:
  std::unique_ptr<State> state;
};
