// In-memory pictures for the media generator: 0xAARRGGBB pixels, top row first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkmedia {

constexpr uint32_t kKey = 0xFF000000u;       // sprite colour key: pure black
constexpr uint32_t kMagenta = 0xFFFF00FFu;   // font colour key

inline uint32_t Rgb(int r, int g, int b) {
  auto c = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
  return 0xFF000000u | (c(r) << 16) | (c(g) << 8) | c(b);
}
inline int Red(uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
inline int Green(uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
inline int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

// Mixes b into a by t (0 = a, 1 = b).
uint32_t Mix(uint32_t a, uint32_t b, double t);
// Scales the brightness of p by f.
uint32_t Shade(uint32_t p, double f);

struct Image {
  int w = 0, h = 0;
  std::vector<uint32_t> px;

  Image() = default;
  Image(int width, int height, uint32_t fill = kKey);

  bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
  uint32_t At(int x, int y) const { return In(x, y) ? px[static_cast<size_t>(y) * w + x] : kKey; }
  void Set(int x, int y, uint32_t c) {
    if (In(x, y)) px[static_cast<size_t>(y) * w + x] = c;
  }
  // Blends c over the pixel by alpha a (0..1).
  void Blend(int x, int y, uint32_t c, double a);

  void Fill(uint32_t c);
  void FillRect(int x, int y, int rw, int rh, uint32_t c);
  // Copies src to (x, y); with keyed set, pixels equal to key are skipped.
  void Blit(const Image& src, int x, int y, bool keyed = false, uint32_t key = kKey);
  Image Crop(int x, int y, int cw, int ch) const;
  // Each pixel becomes an n x n block.
  Image Scaled(int n) const;

  void Line(int x0, int y0, int x1, int y1, uint32_t c);
  void Disc(double cx, double cy, double r, uint32_t c, double alpha = 1.0);
  // A soft round glow: alpha falls off from the centre.
  void Glow(double cx, double cy, double r, uint32_t c, double strength);

  bool Save(const std::string& path) const;
  // As a 24-bit BMP (what the Windows installer's pages show), opaque.
  bool SaveBmp(const std::string& path) const;
};

}  // namespace mkmedia
