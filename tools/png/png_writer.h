// A small, deterministic PNG writer: the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mirk {

// How the picture is packed. Smallest: 8-bit RGBA, or RGB when every pixel is
// opaque, at zlib's best compression (the media are made so). Quick: an
// opaque picture of at most 256 colours as palette indices of as few bits as
// hold them, and zlib's usual level, for pictures made on request (a level
// map): several times faster, and smaller for such pictures. Both decode to
// the same pixels.
enum class PngPacking { Smallest, Quick };

// Writes a w x h picture of 0xAARRGGBB pixels (row by row, top first).
// Returns false when the size is not positive or the file cannot be written.
bool WritePng(const std::string& path, int w, int h, const uint32_t* argb,
              PngPacking packing = PngPacking::Smallest);

// The same, into memory; empty on a bad size.
std::vector<uint8_t> EncodePng(int w, int h, const uint32_t* argb, PngPacking packing = PngPacking::Smallest);

}  // namespace mirk

// The tools call it unqualified.
using mirk::WritePng;
