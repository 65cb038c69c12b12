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

namespace {

// Decodes a PNG file's bytes into `picture`, checked to fit a surface.
bool DecodeToFit(const std::string& bytes, DecodedPicture& picture) {
  std::string why;
  if (!DecodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), picture, why)) return false;
  return picture.width > 0 && picture.height > 0 && picture.width <= kMaxSide && picture.height <= kMaxSide &&
         picture.pixels.size() == size_t(picture.width) * size_t(picture.height);
}

}  // namespace

int32_t CSurface::CreateSurface(const char* pngPath) { return Load(pngPath, false); }

int32_t CSurface::CreateSurfaceKeptPacked(const char* pngPath) { return Load(pngPath, true); }

int32_t CSurface::Load(const char* pngPath, bool keepPacked) {
  width = height = 0;
  pixels.clear();
  packed.clear();
  if (!pngPath) return KIT_FILE_NOT_FOUND;
  std::string bytes;
  if (files::ReadWholeFile(pngPath, kMaxPictureBytes, bytes) != files::ReadStatus::Ok) return KIT_FILE_NOT_FOUND;
  DecodedPicture picture;
  if (!DecodeToFit(bytes, picture)) return KIT_FILE_NOT_FOUND;
  width = picture.width;
  height = picture.height;
  if (keepPacked) {
    packed = std::move(bytes);
    return RESULT_OK;
  }
  // The decoded pixels become the surface's: no second copy of the picture.
  pixels = std::move(picture.pixels);
  return RESULT_OK;
}

void CSurface::UnpackNow() const {
  // The same bytes decoded once already: they give the same picture again.
  DecodedPicture picture;
  if (DecodeToFit(packed, picture) && picture.width == width && picture.height == height) {
    pixels = std::move(picture.pixels);
  } else {
    pixels.assign(size_t(width) * size_t(height), 0);
  }
  packed.clear();
  packed.shrink_to_fit();
}
