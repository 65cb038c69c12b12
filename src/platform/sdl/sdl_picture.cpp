// PNG decoding through SDL2_image.
#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "shell/platform.h"

namespace {
std::mutex imageMutex;  // SDL2_image's lazy set-up is not thread-safe
}

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& why) {
  out = DecodedPicture{};
  if (data == nullptr || size == 0 || size > size_t(INT32_MAX)) {
    why = "empty";
    return false;
  }
  SDL_Surface* converted = nullptr;
  {
    std::lock_guard<std::mutex> lock(imageMutex);
    SDL_RWops* stream = SDL_RWFromConstMem(data, int(size));
    SDL_Surface* loaded = stream ? IMG_LoadTyped_RW(stream, 1, "PNG") : nullptr;
    if (!loaded) {
      why = IMG_GetError();
      return false;
    }
    converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!converted) {
      why = SDL_GetError();
      return false;
    }
  }
  bool ok = SDL_LockSurface(converted) == 0;
  if (ok) {
    out.width = converted->w;
    out.height = converted->h;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    const auto* base = static_cast<const uint8_t*>(converted->pixels);
    for (int y = 0; y < out.height; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(converted->pitch));
      uint32_t* target = out.pixels.data() + size_t(y) * size_t(out.width);
      for (int x = 0; x < out.width; ++x) target[x] = row[x] & 0x00FFFFFFu;
    }
    SDL_UnlockSurface(converted);
  } else {
    why = SDL_GetError();
  }
  SDL_FreeSurface(converted);
  return ok;
}
