#pragma once
// A tiny 5x7 capital-letter font for the map's legend, drawn from rows of
// text in legend_font.cpp.

#include <cstdint>
#include <string>
#include <vector>

struct CPicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB, row by row

  CPicture(int w, int h, uint32_t fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
  void Fill(int x, int y, int w, int h, uint32_t colour);
};

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;

// Draws text (A-Z, 0-9, space and - : ( ) / ; others as blanks) at (x, y),
// each glyph pixel a scale x scale block, glyphs (kGlyphWidth + 1) * scale apart.
void DrawLegendText(CPicture& picture, int x, int y, int scale, const std::string& text, uint32_t colour);
