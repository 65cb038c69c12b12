/*
 * Reads glyph shapes from text, paints them into a font sheet and writes text with such a sheet.
 * LoadGlyphs accepts a file only when each code from 32 to 127 can be drawn, with lower case
 * borrowing the capital's shape. MakeFont and DrawText find a cell by the same arithmetic on the
 * code, so a change of layout must be made in both.
 */
#include "font.h"

#include <cctype>

#include "source_lines.h"

namespace mkmedia {
namespace {

constexpr const char* kRowForm = "glyph rows are |8 chars|";

}  // namespace

bool LoadGlyphs(const std::string& path, GlyphSet& glyphs, std::string& error) {
  SourceLines source(path);
  if (!source.Opened(error)) return false;
  std::string line;
  while (source.Next(line)) {
    // Other lines between glyphs are passed over, so notes can stand there.
    if (line.rfind("glyph ", 0) != 0) continue;
    const std::string name = line.substr(6);
    int code = -1;
    if (name == "SPACE") code = 32;
    else if (name == "DEL") code = 127;
    else if (name.size() == 1) code = static_cast<unsigned char>(name[0]);
    // A longer name that is neither SPACE nor DEL leaves code at -1 and is refused here too.
    if (code < 32 || code > 127) return source.Fail(error, "bad glyph name");
    Glyph g;
    for (auto& row : g) {
      std::string r;
      if (!source.Next(r)) return source.FailAfter(error, kRowForm);
      // Eight characters and two bars make ten; text after the second bar is ignored.
      if (r.size() < 10 || r[0] != '|' || r[9] != '|') return source.Fail(error, kRowForm);
      row = r.substr(1, 8);
    }
    glyphs[code] = g;
  }
  for (int c = 32; c < 128; ++c)
    if (GlyphFor(glyphs, c) == nullptr) {
      error = path + ": no glyph for code " + std::to_string(c);
      return false;
    }
  return true;
}

const Glyph* GlyphFor(const GlyphSet& glyphs, int code) {
  if (code >= 'a' && code <= 'z') code = code - 'a' + 'A';
  const auto it = glyphs.find(code);
  return it == glyphs.end() ? nullptr : &it->second;
}

Image MakeFont(const GlyphSet& glyphs, FontStyle style) {
  Image font(256, 96, kMagenta);
  const uint32_t cellLight = Rgb(0xd8, 0xd0, 0xbc);
  for (int code = 32; code < 128; ++code) {
    const Glyph* g = GlyphFor(glyphs, code);
    if (g == nullptr) continue;
    const bool lit = code >= 'a' && code <= 'z';
    // Sixteen cells a row: 'A' is 65, 33 past the blank, so column 1, row 2, at pixel (16, 32).
    const int cx = ((code - 32) % 16) * 16, cy = ((code - 32) / 16) * 16;
    uint32_t ink = 0, low = 0;
    switch (style) {
      case FontStyle::Plain:
        ink = lit ? Rgb(0xff, 0xd8, 0x40) : Rgb(0xf4, 0xf0, 0xe8);
        low = lit ? Rgb(0xe8, 0xa8, 0x20) : Rgb(0xc4, 0xc0, 0xc8);
        break;
      case FontStyle::Invert:
        ink = lit ? Rgb(0x80, 0x10, 0x10) : Rgb(0x1c, 0x16, 0x14);
        low = ink;
        // A light cell for every character but the blank: the apostrophe
        // stays an empty light cell, the gap inside a level line.
        if (code != ' ') font.FillRect(cx, cy, 16, 16, cellLight);
        // Skips the ink only; the light cell is already filled.
        if (code == '\'') continue;
        break;
      case FontStyle::Blue:
        ink = lit ? Rgb(0xe4, 0xf4, 0xff) : Rgb(0x88, 0xc8, 0xff);
        low = lit ? Rgb(0xb0, 0xd8, 0xff) : Rgb(0x5c, 0x9c, 0xe8);
        break;
    }
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        if ((*g)[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#') continue;
        // The lower half of each stroke a shade deeper: a little weight at game size.
        const uint32_t c = y >= 4 ? low : ink;
        // Each glyph dot becomes 2 x 2 pixels, so 8 x 8 dots fill the 16 x 16 cell.
        font.FillRect(cx + x * 2, cy + y * 2, 2, 2, c);
      }
  }
  return font;
}

void DrawText(Image& target, const Image& font, int x, int y, const std::string& text) {
  for (const char ch : text) {
    const int code = static_cast<unsigned char>(ch);
    if (code >= 32 && code < 128) {
      const int sx = ((code - 32) % 16) * 16, sy = ((code - 32) / 16) * 16;
      target.Blit(font.Crop(sx, sy, 16, 16), x, y, true, kMagenta);
    }
    // Advances for skipped codes too, so they leave a gap one character wide.
    x += 16;
  }
}

}  // namespace mkmedia
