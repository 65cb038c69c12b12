// The SDL2_mixer sound backend: 32 channels, silent without a device.
#include <SDL.h>
#include <SDL_mixer.h>

#include <dlfcn.h>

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

  void CloseLocked() {
    if (open) {
      Mix_HaltChannel(-1);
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
  Mix_AllocateChannels(channels > 0 ? channels : SOUND_CHANNELS);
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
  return int(state->samples.size() - 1);
}

int CSdlMixerBackend::Play(int sample) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || sample < 0 || size_t(sample) >= state->samples.size()) return -1;
  const State::Sample& s = state->samples[size_t(sample)];
  return Mix_PlayChannel(-1, s.chunk, s.loop ? -1 : 0);
}

void CSdlMixerBackend::Stop(int channel) {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || channel < 0 || channel >= Mix_AllocateChannels(-1)) return;
  Mix_HaltChannel(channel);
}

void CSdlMixerBackend::Close() {
  std::lock_guard<std::mutex> lock(state->mutex);
  state->CloseLocked();
}

bool CSdlMixerBackend::IsPlaying(int channel) const {
  std::lock_guard<std::mutex> lock(state->mutex);
  if (!state->open || channel < 0 || channel >= Mix_AllocateChannels(-1)) return false;
  return Mix_Playing(channel) != 0;
}
