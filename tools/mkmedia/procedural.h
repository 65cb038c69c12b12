// Pictures drawn by code: noise fields and the larger scenes.
#pragma once

#include <cstdint>

#include "image.h"

namespace mkmedia {

// Smooth value noise in 0..1, the same for the same seed.
double ValueNoise(double x, double y, uint32_t seed);
// Several octaves of it.
double Fractal(double x, double y, uint32_t seed, int octaves);

// A 4-pointed star of the given arm length, centre lit.
void Star(Image& img, int cx, int cy, int arm, uint32_t colour, uint32_t core);

// One block of stone at full size, lit from the upper left.
void StoneBlock(Image& img, int x, int y, int w, int h, uint32_t face, uint32_t seedish);

}  // namespace mkmedia
