// Picture loading through SDL2_image: the only SDL use of the display kit.
#include <SDL.h>
#include <SDL_image.h>

#include <mutex>

#include "shell/display_kit.h"

namespace {
std::mutex imageMutex;  // SDL2_image's lazy set-up is not thread-safe
}

int32_t CSurface::CreateSurface(const char* pngPath) {
  width = height = 0;
  pixels.clear();
  if (!pngPath) return KIT_FILE_NOT_FOUND;
  SDL_Surface* converted = nullptr;
  {
    // Held for the load and the conversion only. The pixel copy further down works on this call's
    // own surface, so other threads need not wait for it.
    std::lock_guard<std::mutex> lock(imageMutex);
    SDL_Surface* loaded = IMG_Load(pngPath);
    if (!loaded) return KIT_FILE_NOT_FOUND;
    // In this format a pixel read as a 32-bit number is 0xAARRGGBB on either byte order, so
    // masking off the top byte below leaves 0x00RRGGBB.
    converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
  }
  if (!converted) return KIT_FILE_NOT_FOUND;
  int32_t result = CreateSurface(converted->w, converted->h);
  if (Succeeded(result) && SDL_LockSurface(converted) == 0) {
    const auto* base = static_cast<const uint8_t*>(converted->pixels);
    for (int y = 0; y < height; ++y) {
      // The pitch is in bytes and may be more than width * 4, so each row is found from the byte
      // base.
      const auto* row = reinterpret_cast<const uint32_t*>(base + size_t(y) * size_t(converted->pitch));
      for (int x = 0; x < width; ++x) SetPixel(x, y, row[x] & 0x00FFFFFFu);
    }
    SDL_UnlockSurface(converted);
  } else if (Succeeded(result)) {
    result = CreateSurface(0, 0);
  }
  SDL_FreeSurface(converted);
  return Succeeded(result) ? RESULT_OK : KIT_FILE_NOT_FOUND;
}
