// The PNG writer's two packings read back, through the platform's own
// decoder, as the pixels they were given: every palette size the quick
// packing chooses a depth for, widths that end inside a byte, and pictures it
// leaves in true colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "png/png_writer.h"
#include "shell/platform.h"

namespace {

struct Picture {
  int w, h;
  std::vector<uint32_t> argb;
};

// `colours` opaque colours, spread so that neighbours differ.
Picture Coloured(int w, int h, int colours) {
  Picture p{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
  for (size_t i = 0; i < p.argb.size(); ++i) p.argb[i] = 0xFF000000u | uint32_t((i * 7 % size_t(colours)) * 0x010203u);
  return p;
}

// The colour type and bit depth in the header.
int ColourType(const std::vector<uint8_t>& png) { return png.size() > 25 ? png[25] : -1; }
int Depth(const std::vector<uint8_t>& png) { return png.size() > 24 ? png[24] : -1; }

TEST(PngWriter, BothPackingsReadBackAsThePixels) {
  Picture translucent = Coloured(5, 3, 4);
  translucent.argb[7] = 0x80123456u;
  const struct {
    const char* what;
    Picture picture;
    int quickType, quickDepth;  // what the quick packing writes
  } cases[] = {
      {"one colour", Coloured(9, 2, 1), 3, 1},
      {"two", Coloured(13, 3, 2), 3, 1},
      {"four", Coloured(7, 3, 4), 3, 2},
      {"five", Coloured(3, 5, 5), 3, 4},
      {"sixteen", Coloured(33, 4, 16), 3, 4},
      {"seventeen", Coloured(17, 3, 17), 3, 8},
      {"256", Coloured(300, 2, 256), 3, 8},
      {"257: true colour", Coloured(300, 2, 257), 2, 8},
      {"one pixel", Coloured(1, 1, 1), 3, 1},
      {"translucent: true colour with alpha", translucent, 6, 8},
  };
  for (const auto& c : cases) {
    for (const mirk::PngPacking packing : {mirk::PngPacking::Smallest, mirk::PngPacking::Quick}) {
      const bool quick = packing == mirk::PngPacking::Quick;
      SCOPED_TRACE(std::string(c.what) + (quick ? ", quick" : ", smallest"));
      const Picture& p = c.picture;
      const std::vector<uint8_t> png = mirk::EncodePng(p.w, p.h, p.argb.data(), packing);
      EXPECT_EQ(ColourType(png), quick ? c.quickType : c.quickType == 6 ? 6 : 2);
      EXPECT_EQ(Depth(png), quick ? c.quickDepth : 8);
      DecodedPicture decoded;
      std::string why;
      ASSERT_TRUE(DecodePicture(png.data(), png.size(), decoded, why)) << why;
      ASSERT_EQ(decoded.width, p.w);
      ASSERT_EQ(decoded.height, p.h);
      for (size_t i = 0; i < p.argb.size(); ++i) ASSERT_EQ(decoded.pixels[i], p.argb[i] & 0xFFFFFFu) << i;
    }
  }
  EXPECT_TRUE(mirk::EncodePng(0, 3, cases[0].picture.argb.data(), mirk::PngPacking::Quick).empty());
}

}  // namespace
