#include "rules/dungeon.h"

#include "rules/numbers.h"

CellWord CellAt(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z) {
  // Each line is one IEEE double operation in this order; the build forbids
  // contracting them into fused multiply-adds, which would move walls.
  const double cx = coeffs.coeffX;
  const double cy = coeffs.coeffY;
  const double cz = coeffs.coeffZ;
  const double dx = x;
  const double dy = y;
  const double dz = z;

  double a = dx * cx;
  a = a + dy * cy;
  a = a + dz * cz;
  double b = (dx + cx) * (dy + cy);
  b = b * (dz + cz);
  const double s = a + b;

  // |s| stays far below the float range for any 32-bit inputs (< 2^97),
  // so the rounding to single precision is always defined.
  const float h = static_cast<float>(s);
  // The integer part comes from s, not from h: where h rounds up to the next
  // integer the fraction is exactly 1 (a "carry cell").
  const int32_t t = TruncToInt32(s);
  const double f = static_cast<double>(h) - static_cast<double>(t);
  int32_t l = TruncToInt32(f * static_cast<double>(coeffs.fractionScale));

  if (l / 256 > 5) l &= 0xFF;
  if (TruncToInt32(static_cast<double>(l) / 256.0) > 0) {
    const double g = static_cast<double>(h) * 10.0;
    const int32_t k = TruncToInt32(g);
    const int32_t feature = TruncToInt32((g - static_cast<double>(k)) * 15.0 + 1.0);
    // Shift as unsigned: a defined two's-complement result for any feature value.
    l = static_cast<int32_t>(static_cast<uint32_t>(feature) << 8) | (l & 0xFF);
  }
  if (x == 1 || x == 201) l |= 0xC;
  if (y == 1 || y == 201) l |= 3;
  return l;
}

CellArrival FeatureOnArrival(CellWord here, CellWord above, int32_t z) {
  CellArrival arrival;
  arrival.feature = FoldFeature(FeatureCode(here));
  // Nothing lies below the deepest level; from the first, the elevator is the way up.
  if (z == 50 && arrival.feature == FEATURE_STAIRS_DOWN) arrival.feature = FEATURE_NONE;
  arrival.stairsUp = z == 1 ? arrival.feature == FEATURE_ELEVATOR_UP
                            : FoldFeature(FeatureCode(above)) == FEATURE_STAIRS_DOWN;
  arrival.stairsDown = arrival.feature == FEATURE_STAIRS_DOWN;
  // The deepest pits lift instead.
  if (!arrival.stairsUp && !arrival.stairsDown && z == 50 && arrival.feature == FEATURE_PIT) {
    arrival.feature = FEATURE_ELEVATOR_UP;
  }
  return arrival;
}

CellArrival FeatureOnArrival(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z) {
  const CellWord above = z == 1 ? 0 : CellAt(coeffs, x, y, WrapSub(z, 1));
  return FeatureOnArrival(CellAt(coeffs, x, y, z), above, z);
}

void FillNeighbourhood(CellWord (&cells)[kNeighbourhoodSize], const DungeonCoeffs& coeffs, int32_t x,
                       int32_t y, int32_t z) {
  int k = 0;
  for (int32_t dy = -1; dy <= 2; ++dy) {
    const int32_t cy = WrapAdd(y, dy);
    for (int32_t dx = -1; dx <= 2; ++dx) cells[k++] = CellAt(coeffs, WrapAdd(x, dx), cy, z);
  }
}

bool CanMoveFrom(const CellWord (&cells)[kNeighbourhoodSize], int32_t direction) {
  switch (direction) {
    case DIR_NORTH: return NorthWall(cells[5]) != WALL_SOLID;
    case DIR_SOUTH: return NorthWall(cells[9]) != WALL_SOLID;
    case DIR_WEST: return WestWall(cells[5]) != WALL_SOLID;
    case DIR_EAST: return WestWall(cells[6]) != WALL_SOLID;
    default: return true;
  }
}
