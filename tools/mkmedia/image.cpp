/*
 * Draws into Image's pixel array and saves it as PNG or BMP. Shapes and copies set pixels through
 * Set or Blend, which ignore points outside the picture, so callers may draw across its edges.
 * Disc and Glow go through Blend, and Blend through Mix, whose results are opaque.
 */
#include "image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "png_writer.h"

namespace mkmedia {

// Each channel is rounded to the nearest value; Rgb clamps it to 0..255 and sets alpha to 255,
// whatever a and b had.
uint32_t Mix(uint32_t a, uint32_t b, double t) {
  auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
  return Rgb(m(Red(a), Red(b)), m(Green(a), Green(b)), m(Blue(a), Blue(b)));
}

// A factor above 1 brightens up to the clamp: 200 * 1.45 = 290 becomes 255.
uint32_t Shade(uint32_t p, double f) {
  return Rgb(static_cast<int>(std::lround(Red(p) * f)), static_cast<int>(std::lround(Green(p) * f)),
             static_cast<int>(std::lround(Blue(p) * f)));
}

Image::Image(int width, int height, uint32_t fill)
    : w(width), h(height), px(static_cast<size_t>(width) * height, fill) {}

void Image::Blend(int x, int y, uint32_t c, double a) {
  if (!In(x, y) || a <= 0) return;
  Set(x, y, Mix(At(x, y), c, std::min(1.0, a)));
}

void Image::Fill(uint32_t c) { std::fill(px.begin(), px.end(), c); }

void Image::FillRect(int x, int y, int rw, int rh, uint32_t c) {
  for (int j = y; j < y + rh; ++j)
    for (int i = x; i < x + rw; ++i) Set(i, j, c);
}

void Image::Blit(const Image& src, int x, int y, bool keyed, uint32_t key) {
  for (int j = 0; j < src.h; ++j)
    for (int i = 0; i < src.w; ++i) {
      const uint32_t c = src.At(i, j);
      // The whole 32-bit value is compared, alpha included.
      if (keyed && c == key) continue;
      Set(x + i, y + j, c);
    }
}

Image Image::Crop(int x, int y, int cw, int ch) const {
  Image out(cw, ch);
  // Parts of the area outside this picture come out as kKey, which At returns there.
  for (int j = 0; j < ch; ++j)
    for (int i = 0; i < cw; ++i) out.Set(i, j, At(x + i, y + j));
  return out;
}

Image Image::Scaled(int n) const {
  Image out(w * n, h * n);
  for (int j = 0; j < out.h; ++j)
    for (int i = 0; i < out.w; ++i) out.Set(i, j, At(i / n, j / n));
  return out;
}

// Bresenham's line with whole numbers: `dy` is kept negative and `err` balances both axes. Both
// tests use the same `e2`, so one round can step diagonally: (0,0) to (2,1) sets (0,0), (1,1) and
// (2,1).
void Image::Line(int x0, int y0, int x1, int y1, uint32_t c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void Image::Disc(double cx, double cy, double r, uint32_t c, double alpha) {
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      // Measured from the pixel's centre: radius 1 around (1, 1) covers four pixels.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d <= r) Blend(x, y, c, alpha);
    }
}

void Image::Glow(double cx, double cy, double r, uint32_t c, double strength) {
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      // Distance as a share of the radius; squaring the falloff leaves a quarter of the strength
      // halfway out.
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy) / r;
      if (d < 1) Blend(x, y, c, strength * (1 - d) * (1 - d));
    }
}

bool Image::Save(const std::string& path) const { return WritePng(path, w, h, px.data()); }

bool Image::SaveBmp(const std::string& path) const {
  // Rows bottom first, blue-green-red, each padded to four bytes.
  const uint32_t row = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  // The padding counts too: 5 pixels are 15 bytes, stored as 16.
  const uint32_t data = row * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  // Low byte first, as BMP wants it, whatever the machine's own order.
  auto put = [&out](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  out.push_back('B');
  out.push_back('M');
  // 54 is the 14-byte file header plus the 40-byte information header, and so also where the
  // pixels start.
  put(54 + data, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(static_cast<uint32_t>(w), 4);
  // A positive height means rows stored bottom first, which the loop below must match.
  put(static_cast<uint32_t>(h), 4);
  put(1, 2);
  put(24, 2);
  put(0, 4);
  put(data, 4);
  put(2835, 4);  // 72 dots an inch
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      const uint32_t p = At(x, y);
      out.push_back(static_cast<uint8_t>(Blue(p)));
      out.push_back(static_cast<uint8_t>(Green(p)));
      out.push_back(static_cast<uint8_t>(Red(p)));
    }
    out.resize(out.size() + (row - static_cast<uint32_t>(w) * 3), 0);
  }
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose stands first so that the file is closed even after a short write; its own failure
  // counts, as it flushes the last bytes.
  return std::fclose(f) == 0 && ok;
}

}  // namespace mkmedia
