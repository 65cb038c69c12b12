/*
 * Builds a PNG in memory from packed pixels, then optionally writes it to disk. EncodePng picks
 * RGB or RGBA, lays out the rows, compresses them with zlib and wraps the parts with PutChunk; an
 * empty result means failure, which WritePng passes on as false before it touches the file.
 */
#include "png_writer.h"

#include <zlib.h>

#include <cstdio>

namespace mirk {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // PNG stores numbers high byte first, so 1 is written as 0, 0, 0, 1.
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the chunk's type and data but not its length, so it starts here.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::vector<uint8_t> EncodePng(int w, int h, const uint32_t* argb) {
  if (w <= 0 || h <= 0 || argb == nullptr) return {};
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  bool opaque = true;
  for (size_t i = 0; i < count; ++i) {
    if ((argb[i] >> 24) != 0xFF) {
      opaque = false;
      break;
    }
  }
  const int channels = opaque ? 3 : 4;

  // Filter type 0 on every row: simple and fully determined by the pixels.
  std::vector<uint8_t> raw;
  // Each row has one filter byte before its pixels: 2 x 2 opaque pixels take 12 + 2 = 14 bytes.
  raw.reserve(count * channels + h);
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * w + x];
      raw.push_back(static_cast<uint8_t>(p >> 16));
      raw.push_back(static_cast<uint8_t>(p >> 8));
      raw.push_back(static_cast<uint8_t>(p));
      if (!opaque) raw.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  // compressBound gave the worst case; compress2 replaces packedSize with the size used, and the
  // resize drops the rest.
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(w));
  PutU32(header, static_cast<uint32_t>(h));
  header.push_back(8);                      // bit depth
  header.push_back(opaque ? 2 : 6);         // colour type: RGB or RGBA
  header.push_back(0);                      // deflate
  header.push_back(0);                      // adaptive filtering
  header.push_back(0);                      // no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, int w, int h, const uint32_t* argb) {
  const std::vector<uint8_t> bytes = EncodePng(w, h, argb);
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The file is closed even after a short write, and closing can itself fail as buffered bytes go
  // out, so both results count.
  return std::fclose(f) == 0 && ok;
}

}  // namespace mirk
