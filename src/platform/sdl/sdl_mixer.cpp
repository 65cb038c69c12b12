// The SDL sound backend: SDL's audio device fed by the kit's 32-channel mixer
// (shell/sound_mixer.h) at the sounds' own rate, each sound kept as it is
// stored or, the long ones, read from its file as it plays (WAV read by the
// kit, MP3 decoded by libmpg123); silent without a device.
#include <SDL.h>
#include <dlfcn.h>
#include <mpg123.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sdl/sdl_host.h"
#include "shell/sound_mixer.h"

namespace {

// Without a sound card the ALSA library prints a screenful of complaints at
// every try to open the output, and the game tries many times. Silence its
// messages (only the library's own printing) when the library is present.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

void QuietAlsa() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(&QuietAlsaHandler);
    // Kept loaded: SDL uses the same library and the handler must stay.
  });
}

// 1024 frames a buffer, as the output always had: about 46 ms at 22050 Hz.
constexpr Uint16 kBufferFrames = 1024;

// Percent of loudness to the mixer's percent of amplitude. Loudness is heard
// roughly as the square of the amplitude: 50 sounds about half as loud as 100.
int AmplitudePercent(int percent) {
  const int p = std::clamp(percent, 0, 100);
  return (p * p + 50) / 100;
}

void MixInto(void* mixer, Uint8* stream, int bytes) {
  static_cast<CSoundMixer*>(mixer)->Mix(reinterpret_cast<int16_t*>(stream), size_t(bytes) / (2 * sizeof(int16_t)));
}

}  // namespace

bool DecodeMp3(const uint8_t* data, size_t size, PcmSound& out, std::string& why) {
  out = PcmSound{};
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  int error = MPG123_OK;
  std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> handle(mpg123_new(nullptr, &error), mpg123_delete);
  if (!handle) {
    why = "no MP3 decoder";
    return false;
  }
  mpg123_handle* h = handle.get();
  mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  // 16-bit samples at whatever rate and channels the file has.
  mpg123_format_none(h);
  const long* rates = nullptr;
  size_t rateCount = 0;
  mpg123_rates(&rates, &rateCount);
  for (size_t i = 0; i < rateCount; ++i) mpg123_format(h, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(h) != MPG123_OK || mpg123_feed(h, data, size) != MPG123_OK) {
    why = "no MPEG audio";
    return false;
  }
  std::vector<unsigned char> piece(16384);
  std::vector<int16_t> samples;
  for (;;) {
    size_t done = 0;
    const int result = mpg123_read(h, piece.data(), piece.size(), &done);
    const size_t count = done / sizeof(int16_t);
    if (count > 0) {
      const size_t at = samples.size();
      samples.resize(at + count);
      std::memcpy(samples.data() + at, piece.data(), count * sizeof(int16_t));
    }
    if (result == MPG123_NEW_FORMAT || result == MPG123_OK) continue;
    if (result == MPG123_NEED_MORE || result == MPG123_DONE) break;  // all of the file is decoded
    why = mpg123_plain_strerror(result);
    return false;
  }
  long rate = 0;
  int channels = 0;
  int encoding = 0;
  if (samples.empty() || mpg123_getformat(h, &rate, &channels, &encoding) != MPG123_OK) {
    why = "no MPEG audio frame";
    return false;
  }
  out.rate = int(rate);
  out.channels = channels;
  out.samples = std::move(samples);
  return true;
}

struct CSdlMixerBackend::State {
  std::mutex mutex;
  bool audioInit = false;
  SDL_AudioDeviceID device = 0;
  std::unique_ptr<CSoundMixer> mixer;
  // Per channel: stopped by the game (a channel still fading counts as
  // stopped).
  std::vector<bool> stopped;
  int musicVolume = 100;  // the player's, kept for the next Open
  int soundVolume = 100;

  void ApplyVolume() {
    if (mixer) mixer->SetVolume(AmplitudePercent(musicVolume), AmplitudePercent(soundVolume));
  }

  void CloseLocked() {
    // Closing the device waits for its thread: the mixer is then free to go.
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    mixer.reset();
    stopped.clear();
    if (audioInit) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioInit = false;
    }
  }
};

CSdlMixerBackend::CSdlMixerBackend() : state(std::make_unique<State>()) {}

CSdlMixerBackend::~CSdlMixerBackend() { Close(); }

bool CSdlMixerBackend::Open(int rate, int channels) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.mixer) return true;
  QuietAlsa();
  if (!s.audioInit) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    s.audioInit = true;
  }
  if (rate <= 0) rate = 22050;
  const int count = channels > 0 ? channels : SOUND_CHANNELS;
  auto mixer = std::make_unique<CSoundMixer>(rate, count);
  SDL_AudioSpec wanted{};
  wanted.freq = rate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 2;
  wanted.samples = kBufferFrames;
  wanted.callback = MixInto;
  wanted.userdata = mixer.get();
  // The mixer runs at the sounds' rate whatever the device's: SDL converts
  // the mixed stream, so no sound is ever held at another rate.
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
  if (device == 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    s.audioInit = false;
    return false;
  }
  s.device = device;
  s.mixer = std::move(mixer);
  s.stopped.assign(size_t(count), false);
  s.ApplyVolume();
  SDL_PauseAudioDevice(device, 0);
  return true;
}

int CSdlMixerBackend::LoadSample(const char* path, bool loop) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.mixer || !path) return -1;
  return s.mixer->AddSoundFile(path, loop, DecodeMp3);
}

int CSdlMixerBackend::Play(int sample) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.mixer) return -1;
  const int channel = s.mixer->Play(sample);
  if (channel >= 0) s.stopped[size_t(channel)] = false;
  return channel;
}

void CSdlMixerBackend::Stop(int channel) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.mixer || channel < 0 || size_t(channel) >= s.stopped.size()) return;
  s.stopped[size_t(channel)] = true;
  s.mixer->Stop(channel);
}

void CSdlMixerBackend::SetVolume(int musicPercent, int soundPercent) {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.musicVolume = musicPercent;
  s.soundVolume = soundPercent;
  s.ApplyVolume();
}

void CSdlMixerBackend::Close() {
  std::lock_guard<std::mutex> lock(state->mutex);
  state->CloseLocked();
}

bool CSdlMixerBackend::IsPlaying(int channel) const {
  State& s = *state;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.mixer || channel < 0 || size_t(channel) >= s.stopped.size()) return false;
  return s.mixer->IsPlaying(channel) && !s.stopped[size_t(channel)];
}
