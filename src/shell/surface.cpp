// Memory surfaces: copies, fills and text, every one clipped to both sides.
#include <algorithm>
#include <cstring>

#include "shell/display_kit.h"
#include "shell/keyed_rows.h"

namespace {

constexpr int MAX_SIDE = 16384;
constexpr uint32_t RGB_MASK = 0x00FFFFFF;

// Intersects r with [0, w) x [0, h).
CRect ClipTo(CRect r, int w, int h) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, w);
  r.bottom = std::min(r.bottom, h);
  return r;
}

bool IsEmptyRect(const CRect& r) { return r.right <= r.left || r.bottom <= r.top; }

void FillRow(uint32_t* out, int64_t w, uint32_t colour) {
  // Black, the game's only fill, is all zero bytes.
  if (colour == 0) {
    std::memset(out, 0, size_t(w) * sizeof(uint32_t));
    return;
  }
  std::fill_n(out, w, colour);
}

}  // namespace

int32_t CSurface::CreateSurface(int w, int h) {
  packed.clear();
  if (w <= 0 || h <= 0 || w > MAX_SIDE || h > MAX_SIDE) {
    width = height = 0;
    pixels.clear();
    return E_INVALIDARG;
  }
  width = w;
  height = h;
  pixels.assign(size_t(w) * size_t(h), 0);
  return RESULT_OK;
}

int32_t CSurface::SetColorKey(uint32_t rgb) {
  colorKey = rgb & RGB_MASK;
  return RESULT_OK;
}

uint32_t CSurface::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return 0;
  Unpack();
  return pixels[size_t(y) * size_t(width) + size_t(x)];
}

void CSurface::SetPixel(int x, int y, uint32_t rgb) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  Unpack();
  pixels[size_t(y) * size_t(width) + size_t(x)] = rgb & RGB_MASK;
}

int32_t CSurface::BltFast(int x, int y, const CSurface& src, const CRect* srcRect, uint32_t flags) {
  CRect to{};
  CRect from{};
  if (!CopyPixels(x, y, src, srcRect, flags, to, from) || !text) return RESULT_OK;
  text->Cover(to);
  if (!src.text) {
    src.text.emplace();
  } else {
    text->CopyFrom(*src.text, from, to.left, to.top);
  }
  return RESULT_OK;
}

bool CSurface::CopyPixels(int x, int y, const CSurface& src, const CRect* srcRect, uint32_t flags, CRect& to,
                          CRect& source) {
  CRect from = srcRect ? *srcRect : CRect{0, 0, src.width, src.height};
  if (IsEmptyRect(from)) return false;
  // Work in 64 bits: positions far off screen must not overflow.
  int64_t dx = int64_t(x);
  int64_t dy = int64_t(y);
  // Clip to the source; a cut on the left or top moves the target with it.
  CRect clipped = ClipTo(from, src.width, src.height);
  dx += int64_t(clipped.left) - from.left;
  dy += int64_t(clipped.top) - from.top;
  if (IsEmptyRect(clipped)) return false;
  // Clip to the target.
  int64_t w = clipped.right - clipped.left;
  int64_t h = clipped.bottom - clipped.top;
  int64_t sx = clipped.left;
  int64_t sy = clipped.top;
  if (dx < 0) {
    sx -= dx;
    w += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    h += dy;
    dy = 0;
  }
  w = std::min<int64_t>(w, int64_t(width) - dx);
  h = std::min<int64_t>(h, int64_t(height) - dy);
  if (w <= 0 || h <= 0) return false;
  to = CRect{int(dx), int(dy), int(dx + w), int(dy + h)};
  source = CRect{int(sx), int(sy), int(sx + w), int(sy + h)};
  src.Unpack();
  Unpack();

  // A copy onto itself reads from a snapshot so overlapping rows stay right.
  std::vector<uint32_t> snapshot;
  const uint32_t* from_pixels = src.pixels.data();
  if (&src == this) {
    snapshot = pixels;
    from_pixels = snapshot.data();
  }
  const auto in = [&](int64_t row) { return from_pixels + size_t(sy + row) * size_t(src.width) + size_t(sx); };
  const auto out = [&](int64_t row) { return pixels.data() + size_t(dy + row) * size_t(width) + size_t(dx); };
  if ((flags & BLT_KEYED) != 0) {
    KeyedRows()(out(0), size_t(width), in(0), size_t(src.width), w, h, src.colorKey);
  } else if (w == width && w == src.width) {
    // Whole rows of both: one block of memory (the title picture, the help).
    std::memcpy(out(0), in(0), size_t(w) * size_t(h) * sizeof(uint32_t));
  } else {
    for (int64_t row = 0; row < h; ++row) std::memcpy(out(row), in(row), size_t(w) * sizeof(uint32_t));
  }
  return true;
}

int32_t CSurface::FillRect(const CRect* rect, uint32_t colour) {
  CRect r = ClipTo(rect ? *rect : CRect{0, 0, width, height}, width, height);
  if (IsEmptyRect(r)) return RESULT_OK;
  Unpack();
  if (text) text->Cover(r);
  const int64_t w = r.right - r.left;
  const uint32_t fill = colour & RGB_MASK;
  if (w == width) {
    // Whole rows: one run.
    FillRow(pixels.data() + size_t(r.top) * size_t(width), w * (r.bottom - r.top), fill);
    return RESULT_OK;
  }
  for (int row = r.top; row < r.bottom; ++row) FillRow(pixels.data() + size_t(row) * size_t(width) + size_t(r.left), w, fill);
  return RESULT_OK;
}

int32_t CSurface::DrawText(int x, int y, const char* line, const CBitmapFont& font) {
  if (!line || !font.IsFont()) return E_INVALIDARG;
  // The rows of the line that land on this surface, the same for every glyph.
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t bottom = std::min<int64_t>(int64_t(y) + FONT_CELL, height);
  if (top >= bottom) return RESULT_OK;
  const CSurface& glyphs = font;
  glyphs.Unpack();
  Unpack();
  const KeyedRowsRoutine rows = KeyedRows();
  int64_t penX = x;
  for (const char* c = line; *c; ++c) {
    CRect glyph;
    if (!CBitmapFont::GlyphRect(static_cast<unsigned char>(*c), glyph)) continue;
    // Stop once the pen has left the surface on the right: nothing more shows.
    if (penX >= width) break;
    if (penX >= 0 && penX + FONT_CELL <= width && &glyphs != this) {
      // A whole glyph across: no clipping left to do but the rows above.
      rows(pixels.data() + size_t(top) * size_t(width) + size_t(penX), size_t(width),
           glyphs.pixels.data() + size_t(glyph.top + top - y) * size_t(glyphs.width) + size_t(glyph.left),
           size_t(glyphs.width), FONT_CELL, bottom - top, glyphs.colorKey);
    } else if (penX > -FONT_CELL) {
      CRect to{};
      CRect from{};
      CopyPixels(int(penX), y, font, &glyph, BLT_KEYED, to, from);
    }
    penX += FONT_CELL;
  }
  if (text) text->Draw(x, y, line, font.ApostropheIsGap(), width, height);
  return RESULT_OK;
}

bool CBitmapFont::GlyphRect(int code, CRect& out) {
  if (code < FONT_FIRST_CODE || code > FONT_LAST_CODE) return false;
  int index = code - FONT_FIRST_CODE;
  int left = (index % FONT_COLUMNS) * FONT_CELL;
  int top = (index / FONT_COLUMNS) * FONT_CELL;
  out = CRect{left, top, left + FONT_CELL, top + FONT_CELL};
  return true;
}

int32_t CBitmapFont::CreateFont() {
  constexpr int rows = (FONT_LAST_CODE - FONT_FIRST_CODE + 1) / FONT_COLUMNS;
  ready = GetWidth() >= FONT_COLUMNS * FONT_CELL && GetHeight() >= rows * FONT_CELL;
  if (ready) {
    // A cell of one colour has no mark in it: it reads as a gap.
    CRect apostrophe{};
    GlyphRect('\'', apostrophe);
    const uint32_t first = GetPixel(apostrophe.left, apostrophe.top);
    apostropheGap = true;
    for (int y = 0; y < FONT_CELL && apostropheGap; ++y) {
      for (int x = 0; x < FONT_CELL && apostropheGap; ++x) {
        apostropheGap = GetPixel(apostrophe.left + x, apostrophe.top + y) == first;
      }
    }
  }
  return ready ? RESULT_OK : E_INVALIDARG;
}
