/*
 * Turns a PNG held in memory into the bytes of a Windows icon, without touching files. DecodePng
 * walks the chunks, inflates the joined data and undoes the row filters to fill a Picture.
 * EncodeIcon takes such a Picture, uses HalfSize to derive the smaller ones, and lays out a
 * directory followed by the images that IconImage builds. PNG numbers are big-endian and icon
 * numbers little-endian, hence the separate reading and writing helpers.
 */
#include "icon_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace mirk {

namespace {

// Each byte is widened to unsigned before shifting; a plain uint8_t would become a signed int, and
// a top byte of 0x80 or more would reach its sign bit.
uint32_t BigEndian32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

// Low byte first, with bits above 16 dropped: 0x0120 is written as 20 01.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// The Paeth predictor of the PNG filters.
uint8_t Paeth(int a, int b, int c) {
  // With a = 10, b = 20 and c = 12, p is 18 and the distances are 8, 2 and 6, so b is chosen. Ties
  // must go to a, then b, then c, or the decoded bytes differ from the encoder's.
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return uint8_t(a);
  return uint8_t(pb <= pc ? b : c);
}

// One image of the icon: header, pixels bottom row first, and the mask.
std::vector<uint8_t> IconImage(const Picture& p) {
  std::vector<uint8_t> out;
  Put32(out, 40);
  Put32(out, uint32_t(p.width));
  Put32(out, uint32_t(p.height * 2));  // the colour rows and the mask rows
  Put16(out, 1);
  Put16(out, 32);
  // Six zero fields finish the 40-byte header: no compression, and no stated image size,
  // resolution or palette counts.
  for (int i = 0; i < 6; ++i) Put32(out, 0);
  // Bitmap rows run upwards while Picture stores the top row first. Put32 writes 0xAARRGGBB as
  // blue, green, red, alpha, the byte order the bitmap needs.
  for (int y = p.height - 1; y >= 0; --y) {
    for (int x = 0; x < p.width; ++x) Put32(out, p.argb[size_t(y) * size_t(p.width) + size_t(x)]);
  }
  // The mask says nothing the alpha does not: all zero, rows of 32 bits.
  const size_t maskRow = size_t((p.width + 31) / 32) * 4;
  // A width of 16 gives 4 bytes a row and 64 gives 8.
  out.insert(out.end(), maskRow * size_t(p.height), 0);
  return out;
}

}  // namespace

// On failure `out` may already hold a size or some pixels, so callers must go by the return value.
bool DecodePng(const std::vector<uint8_t>& bytes, Picture& out, std::string& why) {
  static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out = Picture{};
  if (bytes.size() < 8 || !std::equal(kSignature, kSignature + 8, bytes.begin())) {
    why = "not a PNG file";
    return false;
  }
  int channels = 0;
  std::vector<uint8_t> packed;
  size_t at = 8;
  bool ended = false;
  while (!ended) {
    // Twelve bytes are a chunk's length, type and checksum, the least a chunk can take. `at` never
    // passes the end, so the subtraction can't wrap.
    if (bytes.size() - at < 12) {
      why = "cut short";
      return false;
    }
    const uint32_t length = BigEndian32(&bytes[at]);
    const std::string type(reinterpret_cast<const char*>(&bytes[at + 4]), 4);
    // Compared against what is left rather than by adding to `at`, so a huge length can't overflow
    // the test.
    if (length > bytes.size() - at - 12) {
      why = "cut short";
      return false;
    }
    const uint8_t* data = &bytes[at + 8];
    if (type == "IHDR" && length == 13) {
      out.width = int(BigEndian32(data));
      out.height = int(BigEndian32(data + 4));
      const int depth = data[8], colour = data[9], interlace = data[12];
      // A size of 2^31 or more turns negative in the cast and is refused here. The 4096 limit also
      // bounds the buffers allocated below, to about 67 MB of raw rows.
      if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || out.width <= 0 || out.height <= 0 ||
          out.width > 4096 || out.height > 4096) {
        why = "only 8-bit RGB or RGBA pictures without interlacing";
        return false;
      }
      channels = colour == 2 ? 3 : 4;
    } else if (type == "IDAT") {
      // The IDAT chunks together form one zlib stream, so they are joined before inflating.
      packed.insert(packed.end(), data, data + length);
    } else if (type == "IEND") {
      ended = true;
    }
    // A 13-byte header chunk moves `at` from 8 to 33.
    at += 12 + length;
  }
  if (channels == 0) {
    why = "no picture header";
    return false;
  }
  const size_t stride = size_t(out.width) * size_t(channels);
  std::vector<uint8_t> raw((stride + 1) * size_t(out.height));
  uLongf rawSize = uLongf(raw.size());
  // rawSize goes in as the room available and comes back as the bytes produced. Each row has one
  // filter byte before its pixels, and the total must match exactly.
  if (uncompress(raw.data(), &rawSize, packed.data(), uLong(packed.size())) != Z_OK || rawSize != raw.size()) {
    why = "damaged picture data";
    return false;
  }
  // The row above the first counts as all zeros for the filters.
  std::vector<uint8_t> previous(stride, 0);
  out.argb.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    uint8_t* row = &raw[size_t(y) * (stride + 1)];
    const uint8_t filter = row[0];
    uint8_t* px = row + 1;
    for (size_t i = 0; i < stride; ++i) {
      // Rows are decoded in place, so `left` is an already restored byte, one whole pixel back. In
      // the first pixel it is 0.
      const int left = i >= size_t(channels) ? px[i - size_t(channels)] : 0;
      const int up = previous[i];
      const int upLeft = i >= size_t(channels) ? previous[i - size_t(channels)] : 0;
      switch (filter) {
        case 0: break;
        case 1: px[i] = uint8_t(px[i] + left); break;
        case 2: px[i] = uint8_t(px[i] + up); break;
        // The sum is an int and doesn't wrap at 256: 200 and 100 average to 150.
        case 3: px[i] = uint8_t(px[i] + (left + up) / 2); break;
        case 4: px[i] = uint8_t(px[i] + Paeth(left, up, upLeft)); break;
        default:
          why = "unknown row filter";
          return false;
      }
    }
    for (int x = 0; x < out.width; ++x) {
      const uint8_t* p = px + size_t(x) * size_t(channels);
      const uint32_t alpha = channels == 4 ? p[3] : 0xFF;
      out.argb[size_t(y) * size_t(out.width) + size_t(x)] =
          alpha << 24 | uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    }
    previous.assign(px, px + stride);
  }
  return true;
}

Picture HalfSize(const Picture& in) {
  Picture out;
  out.width = in.width / 2;
  out.height = in.height / 2;
  out.argb.resize(size_t(out.width) * size_t(out.height));
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      uint32_t pixel = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = 0;
        for (int dy = 0; dy < 2; ++dy) {
          for (int dx = 0; dx < 2; ++dx)
            sum += (in.argb[size_t(2 * y + dy) * size_t(in.width) + size_t(2 * x + dx)] >> shift) & 0xFF;
        }
        // Each 8-bit channel, alpha included, is averaged apart and rounded to nearest: 1, 2, 2, 2
        // sum to 7 and give 2. The largest sum, 1020, still gives 255, so nothing spills into the
        // next channel.
        pixel |= ((sum + 2) / 4) << shift;
      }
      out.argb[size_t(y) * size_t(out.width) + size_t(x)] = pixel;
    }
  }
  return out;
}

std::vector<uint8_t> EncodeIcon(const Picture& picture) {
  const int size = picture.width;
  // 64 / 16 is 4, and 4 & 3 is 0, so 64 passes; 48 / 16 is 3, and 3 & 2 isn't 0, so 48 is refused.
  if (size != picture.height || size < 16 || size > 256 || size % 16 != 0 || ((size / 16) & (size / 16 - 1)) != 0)
    return {};
  std::vector<std::vector<uint8_t>> images;
  std::vector<int> sizes;
  Picture current = picture;
  // 256 yields 256, 128 and 64; 32 yields only 32 and 16.
  while (images.size() < 3 && current.width >= 16) {
    images.push_back(IconImage(current));
    sizes.push_back(current.width);
    current = HalfSize(current);
  }
  std::vector<uint8_t> out;
  Put16(out, 0);
  Put16(out, 1);  // an icon, not a cursor
  Put16(out, uint32_t(images.size()));
  // Image data starts after the 6-byte header and 16 bytes per entry, at 54 for three images. A
  // 64-pixel image takes 40 + 16384 + 512 = 16936 bytes, so the next starts at 16990.
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    out.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));  // 0 means 256
    out.push_back(uint8_t(sizes[i] == 256 ? 0 : sizes[i]));
    out.push_back(0);  // no palette
    out.push_back(0);
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, uint32_t(images[i].size()));
    Put32(out, offset);
    offset += uint32_t(images[i].size());
  }
  // The images must follow in directory order, since the offsets were summed in that order.
  for (const auto& image : images) out.insert(out.end(), image.begin(), image.end());
  return out;
}

}  // namespace mirk
