/*
 * Builds value noise by blending hashed lattice corners, sums octaves of it into fractal noise,
 * and uses that to texture stone blocks; stars are drawn without noise. Nothing is stored between
 * calls, so equal arguments give equal pixels.
 */
#include "procedural.h"

#include <cmath>

namespace mkmedia {
namespace {

double Hash(int x, int y, uint32_t seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return static_cast<double>(h & 0xFFFFFF) / 16777215.0;
}

double Smooth(double t) { return t * t * (3 - 2 * t); }

}  // namespace

// Floor rather than truncation keeps cells continuous below zero: x = -0.5 lies in cell -1 at
// fraction 0.5.
double ValueNoise(double x, double y, uint32_t seed) {
  const int xi = static_cast<int>(std::floor(x)), yi = static_cast<int>(std::floor(y));
  const double tx = Smooth(x - xi), ty = Smooth(y - yi);
  const double a = Hash(xi, yi, seed), b = Hash(xi + 1, yi, seed);
  const double c = Hash(xi, yi + 1, seed), d = Hash(xi + 1, yi + 1, seed);
  return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

// Dividing by the summed amplitudes keeps the result in 0..1; three octaves weigh 0.5 + 0.25 +
// 0.125 = 0.875. At least one octave is needed, or the divisor is 0.
double Fractal(double x, double y, uint32_t seed, int octaves) {
  double sum = 0, amp = 0.5, norm = 0;
  for (int i = 0; i < octaves; ++i) {
    sum += amp * ValueNoise(x, y, seed + static_cast<uint32_t>(i) * 101u);
    norm += amp;
    x *= 2.03;
    y *= 2.03;
    amp *= 0.5;
  }
  return sum / norm;
}

void Star(Image& img, int cx, int cy, int arm, uint32_t colour, uint32_t core) {
  for (int i = -arm; i <= arm; ++i) {
    // Dividing by arm + 1 keeps the tips visible: with arm 4 they get 0.2.
    const double fade = 1.0 - std::abs(i) / static_cast<double>(arm + 1);
    img.Blend(cx + i, cy, colour, fade);
    img.Blend(cx, cy + i, colour, fade);
  }
  const int d = arm / 3;
  for (int i = -d; i <= d; ++i) {
    img.Blend(cx + i, cy + i, colour, 0.5);
    img.Blend(cx + i, cy - i, colour, 0.5);
  }
  img.Set(cx, cy, core);
  if (arm >= 3) {
    img.Blend(cx + 1, cy, core, 0.8);
    img.Blend(cx - 1, cy, core, 0.8);
    img.Blend(cx, cy + 1, core, 0.8);
    img.Blend(cx, cy - 1, core, 0.8);
  }
}

void StoneBlock(Image& img, int x, int y, int w, int h, uint32_t face, uint32_t seedish) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      double f = 0.88 + 0.24 * Fractal((x + i) * 0.35, (y + j) * 0.35, seedish, 3);
      // Tested before the dark edge, so the top right and bottom left corners are lit.
      if (i == 0 || j == 0) f = 1.28;
      else if (i == w - 1 || j == h - 1) f = 0.62;
      img.Set(x + i, y + j, Shade(face, f));
    }
}

}  // namespace mkmedia
