#pragma once
// The Windows program icon, made at build time from the generated icon
// picture: a PNG of the media generator's kind (8-bit RGB or RGBA, not
// interlaced) becomes an .ico with the picture at 64, 32 and 16 pixels, each
// a 32-bit bitmap with its alpha, which every Windows reads.

#include <cstdint>
#include <string>
#include <vector>

namespace mirk {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, row by row, top first
};

// False, with the reason in `why`, for anything but such a PNG.
bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out, std::string& why);

// The picture halved by averaging 2x2 blocks (width and height even).
Picture HalfSize(const Picture& in);

// The .ico bytes: the square picture and its halvings down to 16 pixels
// (at most three images); empty when the picture is not square, not a
// power-of-two multiple of 16 or larger than 256.
std::vector<uint8_t> EncodeIcon(const Picture& picture);

}  // namespace mirk
