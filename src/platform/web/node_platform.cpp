// The platform seam for programs that run under Node (the tests and
// mirkholme-replay): no window and no sound device, pictures decoded by the
// toolchain's own stb_image (Node has no picture decoder of its own).
#include <mutex>

#include "shell/headless_host.h"
#include "shell/platform.h"

extern "C" {
unsigned char* stbi_load_from_memory(const unsigned char* buffer, int len, int* x, int* y, int* channels,
                                     int desiredChannels);
void stbi_image_free(void* data);
const char* stbi_failure_reason(void);
}

namespace {
std::mutex decoderMutex;  // stb_image keeps its failure reason in a global
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& why) {
  out = DecodedPicture{};
  if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) {
    why = "empty";
    return false;
  }
  std::lock_guard<std::mutex> lock(decoderMutex);
  int w = 0;
  int h = 0;
  int channels = 0;
  unsigned char* rgb = stbi_load_from_memory(data, int(size), &w, &h, &channels, 3);
  if (!rgb) {
    why = stbi_failure_reason();
    return false;
  }
  out.width = w;
  out.height = h;
  out.pixels.resize(size_t(w) * size_t(h));
  for (size_t i = 0; i < out.pixels.size(); ++i) {
    const unsigned char* p = rgb + i * 3;
    out.pixels[i] = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | uint32_t(p[2]);
  }
  stbi_image_free(rgb);
  return true;
}

void RaiseThreadPriority() {}

std::unique_ptr<IWindowHost> CreateWindowHost() {
  // Node shows nothing: the window cannot be made, as on a desktop without
  // a display.
  auto host = std::make_unique<CHeadlessHost>();
  host->failCreate = true;
  return host;
}

std::unique_ptr<ISoundBackend> CreateSoundBackend() { return std::make_unique<CRecordingSoundBackend>(); }

std::unique_ptr<IClock> CreateRealClock() { return std::make_unique<CRealClock>(); }
