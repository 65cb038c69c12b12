// PNG decoding through libpng, the Linux desktop's own decoder. Its simplified
// reader keeps its complaints in the image record instead of printing them,
// so a damaged picture is named once in the game's words (media_check.h).
#include <png.h>

#include <cstring>

#include "shell/platform.h"

bool DecodePicture(const uint8_t* data, size_t size, DecodedPicture& out, std::string& why) {
  out = DecodedPicture{};
  if (data == nullptr || size == 0) {
    why = "empty";
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    why = image.message;
    png_image_free(&image);
    return false;
  }
  // One side of the largest surface the kit makes.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    why = "too large";
    png_image_free(&image);
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on the little-endian machines we build for.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint32_t> pixels(size_t(image.width) * size_t(image.height));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    why = image.message;
    png_image_free(&image);
    return false;
  }
  for (uint32_t& pixel : pixels) pixel &= 0x00FFFFFFu;
  out.width = int(image.width);
  out.height = int(image.height);
  out.pixels = std::move(pixels);
  return true;
}
