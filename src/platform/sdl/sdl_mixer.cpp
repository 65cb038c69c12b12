// The SDL2_mixer sound backend: 32 channels, silent without a device.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "files/files.h"
#include "platform/sdl/sdl_host.h"

namespace {

// Without a sound card the ALSA library prints a screenful of complaints at
// every try to open the output, and the game tries many times. Silence its
// messages (only the library's own printing) when the library is present.
void QuietAlsaHandler(const char*, int, const char*, int, const char*, ...) {}

// Far above any sound of the game.
constexpr size_t kMaxSoundBytes = size_t(64) << 20;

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

// A stopped channel fades to silence over this long instead of being cut,
// which the ear hears as a click.
constexpr int kStopRampMs = 10;

// The fade of one channel. Set up before its effect is registered (which
// takes the mixer's lock); from then on only the mixing thread touches it.
struct StopRamp {
  int frames = 0;    // the whole fade
  int left = 0;      // frames of it still to come
  int channels = 2;  // samples a frame
  bool halting = false;
};

// A channel effect: scales each frame by what is left of the fade, then
// silence, and has the channel halted at the next mix. The halt is asked of
// the mixer by time rather than done here, because halting a channel from
// inside its own effect frees the effect while it runs.
void RampDown(int channel, void* stream, int bytes, void* data) {
  StopRamp& ramp = *static_cast<StopRamp*>(data);
  int16_t* samples = static_cast<int16_t*>(stream);
  const int frames = bytes / int(sizeof(int16_t)) / ramp.channels;
  for (int f = 0; f < frames; ++f) {
    const int32_t gain = ramp.left > 0 ? ramp.left-- : 0;
    for (int c = 0; c < ramp.channels; ++c) {
      int16_t& x = samples[f * ramp.channels + c];
      x = int16_t(int32_t(x) * gain / ramp.frames);
    }
  }
  if (ramp.left == 0 && !ramp.halting) {
    ramp.halting = true;
    Mix_ExpireChannel(channel, 1);
  }
}

}  // namespace

struct CSdlMixerBackend::State {
  std::mutex mutex;
  bool open = false;
  bool audioInit = false;
  struct Sample {
    Mix_Chunk* chunk;
    bool loop;
  };
  std::vector<Sample> samples;
  // Per channel: its fade, and whether it has been stopped (a fading channel
  // counts as stopped). The fades are sized once at open and never move.
  std::vector<StopRamp> ramps;
  std::vector<bool> stopped;
  int rampFrames = 0;  // 0: the output's format takes no fade; stops cut
  int frameChannels = 2;
  int musicVolume = MIX_MAX_VOLUME;
  int soundVolume = MIX_MAX_VOLUME;

  void ApplyVolume(const Sample& sample) const {
    Mix_VolumeChunk(sample.chunk, sample.loop ? musicVolume : soundVolume);
  }

  void CloseLocked() {
    if (open) {
      Mix_HaltChannel(-1);
      ramps.clear();
      stopped.clear();
      for (Sample& sample : samples) Mix_FreeChunk(sample.chunk);
      samples.clear();
      Mix_CloseAudio();
      Mix_Quit();
      open = false;
    }
    if (audioInit) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioInit = false;
    }
  }
};

CSdlMixerBackend::CSdlMixerBackend() : state(std::make_unique<State>()) {}

CSdlMixerBackend::~CSdlMixerBackend() { Close(); }

bool CSdlMixerBackend::Open(int rate, int channels) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (state->open) return true;
  QuietAlsa();
  if (!state->audioInit) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    state->audioInit = true;
  }
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(rate > 0 ? rate : 22050, AUDIO_S16SYS, 2, 1024) != 0) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state->audioInit = false;
    return false;
  }
  const int count = Mix_AllocateChannels(channels > 0 ? channels : SOUND_CHANNELS);
  state->ramps.assign(size_t(count), StopRamp{});
  state->stopped.assign(size_t(count), false);
  int frequency = 0, outputChannels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &outputChannels);
  const bool fades = format == AUDIO_S16SYS && outputChannels > 0 && frequency > 0;
  state->rampFrames = fades ? frequency * kStopRampMs / 1000 : 0;
  state->frameChannels = outputChannels;
  state->open = true;
  return true;
}

int CSdlMixerBackend::LoadSample(const char* path, bool loop) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || !path) return -1;
  // Read through the file seam, so a FIFO in place of a sound cannot block.
  std::string bytes;
  if (files::ReadWholeFile(path, kMaxSoundBytes, bytes) != files::ReadStatus::Ok) return -1;
  // Mix_LoadWAV_RW reads MP3 as well as WAV.
  SDL_RWops* stream = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  if (!chunk) return -1;
  state->samples.push_back(State::Sample{chunk, loop});
  state->ApplyVolume(state->samples.back());
  return int(state->samples.size() - 1);
}

int CSdlMixerBackend::Play(int sample) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || sample < 0 || size_t(sample) >= state->samples.size()) return -1;
  const State::Sample& s = state->samples[size_t(sample)];
  // A channel still fading plays on to the mixer, so no new sound lands on it.
  int channel = 0;
  while (size_t(channel) < state->stopped.size() && Mix_Playing(channel)) ++channel;
  if (size_t(channel) >= state->stopped.size()) return -1;
  // A fade set up just as the channel's last sound ended would never have run.
  Mix_UnregisterAllEffects(channel);
  channel = Mix_PlayChannel(channel, s.chunk, s.loop ? -1 : 0);
  if (channel >= 0) state->stopped[size_t(channel)] = false;
  return channel;
}

void CSdlMixerBackend::Stop(int channel) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || channel < 0 || size_t(channel) >= state->ramps.size()) return;
  if (state->stopped[size_t(channel)]) return;  // already fading out
  state->stopped[size_t(channel)] = true;
  if (state->rampFrames <= 0) {
    Mix_HaltChannel(channel);
    return;
  }
  if (!Mix_Playing(channel)) return;
  // No fade of this channel runs now (its last one ended with its sound), and
  // registering takes the mixer's lock, so the mixing thread sees this setup.
  StopRamp& ramp = state->ramps[size_t(channel)];
  ramp = StopRamp{state->rampFrames, state->rampFrames, state->frameChannels, false};
  if (!Mix_RegisterEffect(channel, RampDown, nullptr, &ramp)) Mix_HaltChannel(channel);
}

namespace {
// Percent of loudness to the mixer's volume. Loudness is heard roughly as the
// square of the amplitude: 50 sounds about half as loud as 100.
int MixerVolume(int percent) {
  const int p = std::clamp(percent, 0, 100);
  return (p * p * MIX_MAX_VOLUME + 5000) / 10000;
}
}  // namespace

void CSdlMixerBackend::SetVolume(int musicPercent, int soundPercent) {
  std::lock_guard<std::mutex> lock(state->mutex);
  state->musicVolume = MixerVolume(musicPercent);
  state->soundVolume = MixerVolume(soundPercent);
  for (const State::Sample& sample : state->samples) state->ApplyVolume(sample);
}

void CSdlMixerBackend::Close() {
  std::lock_guard<std::mutex> lock(state->mutex);
  state->CloseLocked();
}

bool CSdlMixerBackend::IsPlaying(int channel) const {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || channel < 0 || size_t(channel) >= state->stopped.size()) return false;
  return Mix_Playing(channel) != 0 && !state->stopped[size_t(channel)];
}
