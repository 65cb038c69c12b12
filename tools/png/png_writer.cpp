/*
 * Turns 0xAARRGGBB pixels into a PNG in memory, and writes that to a file on request. The pixels
 * first become rows with a filter byte each, either packed palette indices or plain colour bytes;
 * zlib then compresses them as one block, and the result is framed in chunks. The row builders
 * also set the colour type and bit depth, which the header chunk must match, so they run before
 * any chunk is written.
 */
#include "png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

namespace mirk {
namespace {

// Highest byte first, the order PNG uses for its numbers, whatever the machine's own.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the CRC covers the type and the data, so `start` is
// taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

// The rows as PNG wants them before compression, each after its filter byte
// (type 0 on every row: simple and fully determined by the pixels).
struct Rows {
  uint8_t colourType = 2;  // 2 RGB, 3 palette, 6 RGBA
  uint8_t depth = 8;       // bits a sample
  std::vector<uint8_t> bytes;
  std::vector<uint8_t> palette;  // RGB triples, for type 3
};

// The colours of an opaque picture of at most 256 of them, in the order they
// first appear, and each pixel's index; false for any other picture.
bool IndexColours(const uint32_t* argb, size_t count, std::vector<uint32_t>& colours, std::vector<uint8_t>& index) {
  std::unordered_map<uint32_t, uint8_t> seen;
  index.resize(count);
  uint32_t last = 0;
  uint8_t lastIndex = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = argb[i];
    if ((p >> 24) != 0xFF) return false;
    // A run of one colour reuses the last index and skips the map lookup.
    if (i == 0 || p != last) {
      const auto found = seen.find(p);
      if (found != seen.end()) {
        lastIndex = found->second;
      } else {
        // Tested before adding, so the 257th colour fails and the highest index, 255, still fits a
        // byte.
        if (colours.size() == 256) return false;
        lastIndex = static_cast<uint8_t>(colours.size());
        seen.emplace(p, lastIndex);
        colours.push_back(p);
      }
      last = p;
    }
    index[i] = lastIndex;
  }
  return true;
}

// On false `rows` is untouched, so the caller can hand the same one to TrueColourRows.
bool PaletteRows(int w, int h, const uint32_t* argb, Rows& rows) {
  std::vector<uint32_t> colours;
  std::vector<uint8_t> index;
  if (!IndexColours(argb, static_cast<size_t>(w) * static_cast<size_t>(h), colours, index)) return false;
  // PNG allows only 1, 2, 4 or 8 bits an index: 5 colours need 3 bits and take 4.
  const int depth = colours.size() <= 2 ? 1 : colours.size() <= 4 ? 2 : colours.size() <= 16 ? 4 : 8;
  const int perByte = 8 / depth;
  // Rounded up, as each row starts on a new byte: 5 pixels at 2 bits make (5 + 3) / 4 = 2 bytes.
  const size_t rowBytes = (static_cast<size_t>(w) + perByte - 1) / perByte;
  rows.colourType = 3;
  rows.depth = static_cast<uint8_t>(depth);
  // The zeros serve as filter bytes and as padding in a row's last byte, and let the indices be
  // OR-ed in.
  rows.bytes.assign((rowBytes + 1) * static_cast<size_t>(h), 0);
  for (int y = 0; y < h; ++y) {
    uint8_t* out = rows.bytes.data() + static_cast<size_t>(y) * (rowBytes + 1) + 1;
    const uint8_t* in = index.data() + static_cast<size_t>(y) * w;
    // The leftmost pixel in the highest bits.
    for (int x = 0; x < w; ++x) {
      // At 2 bits, pixel 5 goes to byte 1 with shift 8 - 2 * (1 + 1) = 4.
      const int shift = 8 - depth * (x % perByte + 1);
      out[x / perByte] = static_cast<uint8_t>(out[x / perByte] | in[x] << shift);
    }
  }
  for (const uint32_t c : colours) {
    rows.palette.push_back(static_cast<uint8_t>(c >> 16));
    rows.palette.push_back(static_cast<uint8_t>(c >> 8));
    rows.palette.push_back(static_cast<uint8_t>(c));
  }
  return true;
}

// A single pixel that is not opaque gives the whole picture an alpha channel.
void TrueColourRows(int w, int h, const uint32_t* argb, Rows& rows) {
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  const bool opaque = std::all_of(argb, argb + count, [](uint32_t p) { return (p >> 24) == 0xFF; });
  const int channels = opaque ? 3 : 4;
  rows.colourType = opaque ? 2 : 6;
  rows.bytes.reserve(count * channels + h);
  for (int y = 0; y < h; ++y) {
    rows.bytes.push_back(0);
    for (int x = 0; x < w; ++x) {
      const uint32_t p = argb[static_cast<size_t>(y) * w + x];
      rows.bytes.push_back(static_cast<uint8_t>(p >> 16));
      rows.bytes.push_back(static_cast<uint8_t>(p >> 8));
      rows.bytes.push_back(static_cast<uint8_t>(p));
      if (!opaque) rows.bytes.push_back(static_cast<uint8_t>(p >> 24));
    }
  }
}

}  // namespace

std::vector<uint8_t> EncodePng(int w, int h, const uint32_t* argb, PngPacking packing) {
  if (w <= 0 || h <= 0 || argb == nullptr) return {};
  Rows rows;
  // Only Quick tries the palette; a picture that does not fit one falls back to colour bytes.
  if (packing != PngPacking::Quick || !PaletteRows(w, h, argb, rows)) TrueColourRows(w, h, argb, rows);
  const int level = packing == PngPacking::Quick ? Z_DEFAULT_COMPRESSION : 9;
  // Room for the worst case; compress2 then puts the real size in `packedSize`.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.bytes.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, rows.bytes.data(), static_cast<uLong>(rows.bytes.size()), level) != Z_OK)
    return {};
  packed.resize(packedSize);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(w));
  PutU32(header, static_cast<uint32_t>(h));
  header.push_back(rows.depth);
  header.push_back(rows.colourType);
  header.push_back(0);                      // deflate
  header.push_back(0);                      // adaptive filtering
  header.push_back(0);                      // no interlace
  PutChunk(out, "IHDR", header);
  if (rows.colourType == 3) PutChunk(out, "PLTE", rows.palette);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, int w, int h, const uint32_t* argb, PngPacking packing) {
  const std::vector<uint8_t> bytes = EncodePng(w, h, argb, packing);
  // Encoding comes before opening, so a failure there leaves an existing file as it was.
  if (bytes.empty()) return false;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that it runs after a short write too; it can also report a failed
  // flush.
  return std::fclose(f) == 0 && ok;
}

}  // namespace mirk
