// Pictures from files: read through the file seam, so a FIFO or a device in
// place of a picture is refused instead of blocking, and decoded by the
// platform's own decoder.
#include <algorithm>

#include "files/files.h"
#include "shell/display_kit.h"
#include "shell/platform.h"

namespace {
// Far above any picture of the game.
constexpr size_t kMaxPictureBytes = size_t(32) << 20;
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
  if (Failed(CreateSurface(picture.width, picture.height))) return KIT_FILE_NOT_FOUND;
  std::copy(picture.pixels.begin(), picture.pixels.end(), pixels.begin());
  return RESULT_OK;
}
