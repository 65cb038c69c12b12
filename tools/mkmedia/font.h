// The three bitmap fonts: 16 cells of 16x16 per row for codes 32..127.
#pragma once

#include <array>
#include <map>
#include <string>

#include "image.h"

namespace mkmedia {

using Glyph = std::array<std::string, 8>;  // 8 rows of 8, '#' = ink
using GlyphSet = std::map<int, Glyph>;

enum class FontStyle { Plain, Invert, Blue };

bool LoadGlyphs(const std::string& path, GlyphSet& glyphs, std::string& error);

// The glyph of a code as drawn: lower case falls back to the capital.
const Glyph* GlyphFor(const GlyphSet& glyphs, int code);

Image MakeFont(const GlyphSet& glyphs, FontStyle style);

// Writes text with a font picture the way the game does: 16 pixels a
// character, magenta skipped, codes outside 32..127 skipped.
void DrawText(Image& target, const Image& font, int x, int y, const std::string& text);

}  // namespace mkmedia
