// The Windows icon from the generated icon picture: the PNG read back pixel
// for pixel, and the .ico directory and images as Windows reads them.
#include "icon_file.h"

#include <gtest/gtest.h>

#include "png_writer.h"

namespace {

uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Left half red, right half blue; a green top left pixel; the given alpha.
mirk::Picture Pattern(int size, uint32_t alpha) {
  mirk::Picture p;
  p.width = p.height = size;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) p.argb.push_back(alpha << 24 | (x < size / 2 ? 0xFF0000u : 0x0000FFu));
  p.argb[0] = alpha << 24 | 0x00FF00u;
  return p;
}

TEST(IconFile, PngPicturesReadBackExactly) {
  for (uint32_t alpha : {0xFFu, 0x80u}) {  // RGB and RGBA files
    const mirk::Picture in = Pattern(64, alpha);
    mirk::Picture out;
    std::string why;
    ASSERT_TRUE(mirk::DecodePng(mirk::EncodePng(64, 64, in.argb.data()), out, why)) << why;
    EXPECT_EQ(out.width, 64);
    EXPECT_EQ(out.argb, in.argb);
  }
  mirk::Picture out;
  std::string why;
  EXPECT_FALSE(mirk::DecodePng({'G', 'I', 'F', '8', '9', 'a', 0, 0, 0}, out, why));
  std::vector<uint8_t> cut = mirk::EncodePng(64, 64, Pattern(64, 0xFF).argb.data());
  cut.resize(cut.size() / 2);
  EXPECT_FALSE(mirk::DecodePng(cut, out, why));
}

TEST(IconFile, ThreeImagesFromLargestToSmallest) {
  const std::vector<uint8_t> ico = mirk::EncodeIcon(Pattern(64, 0xFF));
  ASSERT_GE(ico.size(), 6u + 3 * 16);
  EXPECT_EQ(Le32(ico, 0), 0x00010000u);  // reserved 0, type 1 (icon)
  EXPECT_EQ(ico[4], 3);
  const int sizes[] = {64, 32, 16};
  for (size_t i = 0; i < 3; ++i) {
    const size_t entry = 6 + 16 * i;
    EXPECT_EQ(ico[entry], sizes[i]);
    const uint32_t bytes = Le32(ico, entry + 8), offset = Le32(ico, entry + 12);
    ASSERT_LE(size_t(offset) + bytes, ico.size());
    const size_t n = size_t(sizes[i]);
    EXPECT_EQ(bytes, 40 + n * n * 4 + n * ((n + 31) / 32) * 4) << "colour rows, then the mask rows";
    EXPECT_EQ(Le32(ico, offset + 4), n);
    EXPECT_EQ(Le32(ico, offset + 8), 2 * n);
    // Rows are stored bottom first: the last row's left pixel is red, its
    // right pixel blue, both opaque.
    EXPECT_EQ(Le32(ico, offset + 40), 0xFFFF0000u);
    EXPECT_EQ(Le32(ico, offset + 40 + (n - 1) * 4), 0xFF0000FFu);
  }
  // The green corner pixel shares its 2x2 block with red ones at 32 pixels.
  const uint32_t offset32 = Le32(ico, 6 + 16 + 12);
  EXPECT_EQ(Le32(ico, offset32 + 40 + 31 * 32 * 4), 0xFFBF4000u);

  EXPECT_TRUE(mirk::EncodeIcon(Pattern(48, 0xFF)).empty());
  mirk::Picture wide = Pattern(64, 0xFF);
  wide.height = 32;
  wide.argb.resize(64 * 32);
  EXPECT_TRUE(mirk::EncodeIcon(wide).empty());
}

}  // namespace
