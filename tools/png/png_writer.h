// A small, deterministic PNG writer: the same pixels always give the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mirk {

// Writes a w x h picture of 0xAARRGGBB pixels (row by row, top first) as an
// 8-bit RGBA PNG, or RGB when every pixel is opaque. Returns false when the
// size is not positive or the file cannot be written.
bool WritePng(const std::string& path, int w, int h, const uint32_t* argb);

// The same, into memory; empty on a bad size.
std::vector<uint8_t> EncodePng(int w, int h, const uint32_t* argb);

}  // namespace mirk

// The tools call it unqualified.
using mirk::WritePng;
