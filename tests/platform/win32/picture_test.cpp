// Pictures through the Windows Imaging Component: every pixel as stored, in
// the files the media generator writes (8-bit RGB and RGBA).
#include <gtest/gtest.h>

#include <vector>

#include "png_writer.h"
#include "shell/platform.h"

namespace {

TEST(Win32Picture, PngPixelsComeOutAsStored) {
  for (const bool opaque : {true, false}) {
    // An odd size, every channel value somewhere, alpha dropped.
    const int w = 37, h = 23;
    std::vector<uint32_t> argb(size_t(w) * h);
    for (size_t i = 0; i < argb.size(); ++i) {
      const uint32_t alpha = opaque ? 0xFF : uint32_t(i * 7 % 256);
      argb[i] = alpha << 24 | uint32_t(i * 2654435761u >> 8 & 0xFFFFFF);
    }
    const std::vector<uint8_t> png = mirk::EncodePng(w, h, argb.data());
    DecodedPicture picture;
    std::string why;
    ASSERT_TRUE(DecodePicture(png.data(), png.size(), picture, why)) << why;
    ASSERT_EQ(picture.width, w);
    ASSERT_EQ(picture.height, h);
    for (size_t i = 0; i < argb.size(); ++i) ASSERT_EQ(picture.pixels[i], argb[i] & 0xFFFFFF) << i << " opaque " << opaque;
  }
}

TEST(Win32Picture, DamagedBytesAreRefused) {
  const uint32_t pixel = 0xFF123456;
  std::vector<uint8_t> png = mirk::EncodePng(1, 1, &pixel);
  DecodedPicture picture;
  std::string why;
  EXPECT_FALSE(DecodePicture(png.data(), 20, picture, why));
  EXPECT_FALSE(why.empty());
  const uint8_t text[] = "not a picture at all";
  EXPECT_FALSE(DecodePicture(text, sizeof text, picture, why));
  EXPECT_FALSE(DecodePicture(nullptr, 0, picture, why));
  EXPECT_EQ(picture.width, 0);
}

}  // namespace
