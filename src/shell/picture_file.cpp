// Pictures from files: read through the file seam, so a FIFO or a device in
// place of a picture is refused instead of blocking, and decoded by the
// platform's own decoder.
#include <utility>

#include "files/files.h"
#include "shell/display_kit.h"
#include "shell/platform.h"

namespace {
// Far above any picture of the game.
constexpr size_t kMaxPictureBytes = size_t(32) << 20;
// The largest side of a surface, as CreateSurface(w, h) allows.
constexpr int kMaxSide = 16384;
}  // namespace

int32_t CSurface::CreateSurface(const char* pngPath) {
  width = height = 0;
  pixels.clear();
  if (!pngPath) return KIT_FILE_NOT_FOUND;
  std::string bytes;
  if (files::ReadWholeFile(pngPath, kMaxPictureBytes, bytes) != files::ReadStatus::Ok) return KIT_FILE_NOT_FOUND;
  DecodedPicture picture;
  std::string why;
  if (!DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture, why))
    return KIT_FILE_NOT_FOUND;
  const bool fits = picture.width > 0 && picture.height > 0 && picture.width <= kMaxSide &&
                    picture.height <= kMaxSide &&
                    picture.pixels.size() == size_t(picture.width) * size_t(picture.height);
  if (!fits) return KIT_FILE_NOT_FOUND;
  // The decoded pixels become the surface's: no second copy of the picture.
  width = picture.width;
  height = picture.height;
  pixels = std::move(picture.pixels);
  return RESULT_OK;
}
