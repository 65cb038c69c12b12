// The browser's own codecs: PNG through an image bitmap, WAV and MP3
// through Web Audio's decodeAudioData, and the sound channels of the page's
// audio graph. Decoding is asynchronous on the page's thread; the game's
// thread waits for the answer, as it would for a decoder of its own.
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "files/files.h"
#include "platform/web/page_host.h"
#include "shell/platform.h"

namespace {

// Far above any picture or sound of the game.
constexpr size_t kMaxMediaBytes = size_t(64) << 20;

}  // namespace

// An answer from the page's thread: `state` turns from 0 to 1 (done) or -1
// (refused) once the other fields are filled. page_library.js knows this
// layout.
struct WebAnswer {
  std::atomic<int32_t> state{0};
  int32_t width = 0;   // pictures: size; sounds: the sample's handle
  int32_t height = 0;
  uint8_t* bytes = nullptr;  // pictures: RGBA, malloc'ed by the page

  void Wait() {
    while (state.load() == 0) emscripten_futex_wait(&state, 0, 1000);
  }
};
static_assert(sizeof(WebAnswer) == 16, "page_library.js reads the answer as four 32-bit words");

extern "C" {
void mirk_js_decode_picture(const uint8_t* data, size_t size, WebAnswer* answer);
void mirk_js_decode_sound(const uint8_t* data, size_t size, int loop, WebAnswer* answer);
int mirk_js_audio_open();
int mirk_js_audio_play(int sample);
void mirk_js_audio_stop(int channel);
void mirk_js_audio_close();
void mirk_js_audio_volume(int musicPercent, int soundPercent);
}

namespace {

// Pictures the page decoded while they arrived, before the game started,
// by their bytes (page_pre.js's bytesKey: the length and an FNV-1a hash):
// the game's thread takes one without asking the page's thread.
struct KeptPicture {
  int32_t width;
  int32_t height;
  uint8_t* rgba;  // malloc'ed by the page
};
std::mutex keptMutex;
std::unordered_map<uint64_t, KeptPicture> keptPictures;

uint64_t BytesKey(const uint8_t* data, size_t size) {
  uint32_t hash = 0x811c9dc5u;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 0x01000193u;
  return uint64_t(size) << 32 | hash;
}

void ToPixels(const uint8_t* p, DecodedPicture& out) {
  out.pixels.resize(size_t(out.width) * size_t(out.height));
  for (uint32_t& pixel : out.pixels) {
    pixel = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
    p += 4;
  }
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void mirk_web_keep_picture(uint32_t size, uint32_t hash, int32_t width, int32_t height,
                                                           uint8_t* rgba) {
  std::lock_guard<std::mutex> lock(keptMutex);
  const uint64_t key = uint64_t(size) << 32 | hash;
  auto old = keptPictures.find(key);
  if (old != keptPictures.end()) std::free(old->second.rgba);
  keptPictures[key] = KeptPicture{width, height, rgba};
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& why) {
  out = DecodedPicture{};
  if (data == nullptr || size == 0 || size > kMaxMediaBytes) {
    why = "empty";
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(keptMutex);
    auto kept = keptPictures.find(BytesKey(data, size));
    if (kept != keptPictures.end()) {
      out.width = kept->second.width;
      out.height = kept->second.height;
      ToPixels(kept->second.rgba, out);
      std::free(kept->second.rgba);
      keptPictures.erase(kept);
      return true;
    }
  }
  WebAnswer answer;
  mirk_js_decode_picture(data, size, &answer);
  answer.Wait();
  if (answer.state.load() < 0 || !answer.bytes) {
    why = "the browser could not decode the picture";
    return false;
  }
  out.width = answer.width;
  out.height = answer.height;
  ToPixels(answer.bytes, out);
  std::free(answer.bytes);
  return true;
}

CWebAudioBackend::~CWebAudioBackend() { Close(); }

bool CWebAudioBackend::Open(int, int) {
  // The graph mixes at the browser's own rate; its 32 channels are the
  // page's (page_library.js).
  std::lock_guard<std::mutex> lock(mutex);
  if (!open) open = mirk_js_audio_open() != 0;
  return open;
}

int CWebAudioBackend::LoadSample(const char* path, bool loop) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!open || !path) return -1;
  std::string bytes;
  if (files::ReadWholeFile(path, kMaxMediaBytes, bytes) != files::ReadStatus::Ok) return -1;
  WebAnswer answer;
  mirk_js_decode_sound(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), loop ? 1 : 0, &answer);
  answer.Wait();
  return answer.state.load() > 0 ? answer.width : -1;
}

int CWebAudioBackend::Play(int sample) {
  std::lock_guard<std::mutex> lock(mutex);
  if (!open || sample < 0) return -1;
  return mirk_js_audio_play(sample);
}

void CWebAudioBackend::Stop(int channel) {
  std::lock_guard<std::mutex> lock(mutex);
  if (open && channel >= 0) mirk_js_audio_stop(channel);
}

void CWebAudioBackend::SetVolume(int musicPercent, int soundPercent) {
  // Kept by the page for an audio graph that is not there yet.
  mirk_js_audio_volume(musicPercent, soundPercent);
}

void CWebAudioBackend::Close() {
  std::lock_guard<std::mutex> lock(mutex);
  if (open) mirk_js_audio_close();
  open = false;
}
