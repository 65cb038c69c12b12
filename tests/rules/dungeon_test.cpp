#include "rules/dungeon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

namespace {

const DungeonCoeffs kCoeffs{};

struct WorkedCell {
  int32_t x, y, z;
  CellWord word;
  int32_t north, west, feature;
};

// Includes the start cell and its neighbours, the borders, the carry cell
// (166, 12, 1) and cells where single-precision evaluation would differ.
const WorkedCell kWorked[] = {
    {25, 13, 1, 496, 0, 0, 1},    {26, 13, 1, 450, 2, 0, 1},   {24, 13, 1, 31, 3, 3, 0},
    {25, 12, 1, 68, 0, 1, 0},     {25, 14, 1, 243, 3, 0, 0},   {3, 2, 1, 3961, 1, 2, 15},
    {10, 2, 1, 167, 3, 1, 0},     {1, 1, 1, 207, 3, 3, 0},     {166, 12, 1, 86, 2, 1, 0},
    {100, 100, 10, 153, 1, 2, 0}, {200, 200, 50, 224, 0, 0, 0},
};

// The bits of a single-precision value (std::bit_cast is missing from the
// WebAssembly toolchain's library).
uint32_t Bits(float value) {
  uint32_t bits = 0;
  static_assert(sizeof bits == sizeof value);
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

TEST(Dungeon, CoefficientsHaveTheExactBits) {
  EXPECT_EQ(Bits(kCoeffs.coeffX), 0x3FD88312u);
  EXPECT_EQ(Bits(kCoeffs.coeffY), 0x3FB6C227u);
  EXPECT_EQ(Bits(kCoeffs.coeffZ), 0x3F9F837Bu);
  EXPECT_EQ(kCoeffs.fractionScale, 4694);
}

TEST(Dungeon, WorkedCells) {
  for (const WorkedCell& c : kWorked) {
    SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ", " << c.z << ")");
    const CellWord word = CellAt(kCoeffs, c.x, c.y, c.z);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(NorthWall(word), c.north);
    EXPECT_EQ(WestWall(word), c.west);
    EXPECT_EQ(FeatureCode(word), c.feature);
  }
}

TEST(Dungeon, PlayableAreaIsClosedAndInRange) {
  for (int32_t z = 1; z <= 50; ++z) {
    for (int32_t y = 1; y <= 201; ++y) {
      for (int32_t x = 1; x <= 201; ++x) {
        const CellWord word = CellAt(kCoeffs, x, y, z);
        if (x <= 200 && y <= 200) {
          ASSERT_GE(word, 0) << x << "," << y << "," << z;
          ASSERT_LE(word, 0xFFF) << x << "," << y << "," << z;
        }
        if (x == 1 || x == 201) {
          ASSERT_EQ(WestWall(word), WALL_SOLID) << x << "," << y << "," << z;
        }
        if (y == 1 || y == 201) {
          ASSERT_EQ(NorthWall(word), WALL_SOLID) << x << "," << y << "," << z;
        }
      }
    }
  }
}

TEST(Dungeon, AnyCoordinatesGiveARepeatableWord) {
  // Far outside the playable area: huge reals, negative sums, wrapping
  // neighbours. Under the sanitizers this is the no-undefined-behaviour check.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const int32_t values[] = {kMin, kMin + 1, -100000, -201, -3, -2, -1, 0, 1, 2, 201, 65536, 1 << 24, kMax - 1, kMax};
  for (int32_t x : values) {
    for (int32_t y : values) {
      for (int32_t z : values) {
        const CellWord word = CellAt(kCoeffs, x, y, z);
        EXPECT_EQ(word, CellAt(kCoeffs, x, y, z));
        Neighbourhood block;
        block.Fill(kCoeffs, x, y, z);
        EXPECT_EQ(block.cell[kNeighbourCentre], word);
      }
    }
  }
}

TEST(Dungeon, CellsOutsideThePlayableArea) {
  // Worked by hand from the steps: negative sums truncate toward zero and
  // leave negative words; reals beyond 32 bits clamp before truncation.
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  const WorkedCell outside[] = {
      {-5, 3, 1, -3911, 0, 0, 0},   {-5, -5, 1, 3995, 0, 0, 0}, {0, 0, 0, 45, 0, 0, 0},
      {-2, -2, -2, -4055, 0, 0, 0}, {201, -7, 3, -385, 0, 0, 0}, {-1000, 3, 2, -4391, 0, 0, 0},
      {kMax, kMax, kMax, 255, 0, 0, 0}, {kMin, kMin, kMin, kMin, 0, 0, 0}, {kMin, kMax, 1, kMin, 0, 0, 0},
  };
  for (const WorkedCell& c : outside) {
    EXPECT_EQ(CellAt(kCoeffs, c.x, c.y, c.z), c.word) << "(" << c.x << ", " << c.y << ", " << c.z << ")";
  }
}

TEST(Dungeon, NeighbourhoodRowsAndCanMove) {
  Neighbourhood block;
  block.Fill(kCoeffs, 25, 13, 1);
  for (int32_t dy = -1; dy <= 2; ++dy) {
    for (int32_t dx = -1; dx <= 2; ++dx) {
      EXPECT_EQ(block.cell[4 * (dy + 1) + (dx + 1)], CellAt(kCoeffs, 25 + dx, 13 + dy, 1)) << dx << "," << dy;
    }
  }
  // The start cell: open north, west and east; the cell below has a solid north wall.
  EXPECT_TRUE(block.CanMove(DIR_NORTH));
  EXPECT_FALSE(block.CanMove(DIR_SOUTH));
  EXPECT_TRUE(block.CanMove(DIR_WEST));
  EXPECT_TRUE(block.CanMove(DIR_EAST));
  EXPECT_TRUE(block.CanMove(0)) << "unknown directions are never blocked";
  EXPECT_TRUE(block.CanMove(99));

  // Doors are passable, solid walls are not, on each side.
  struct Side { int32_t dir; int entry; int shift; };
  for (Side side : {Side{DIR_NORTH, 5, 0}, Side{DIR_SOUTH, 9, 0}, Side{DIR_WEST, 5, 2}, Side{DIR_EAST, 6, 2}}) {
    for (int32_t code = 0; code <= 3; ++code) {
      Neighbourhood b;
      b.cell[side.entry] = code << side.shift;
      EXPECT_EQ(b.CanMove(side.dir), code != WALL_SOLID) << "dir " << side.dir << " code " << code;
    }
  }
}

TEST(Dungeon, FeatureFolding) {
  const int32_t folded[][2] = {{0, 0}, {1, 1}, {9, 9}, {10, 1}, {12, 3}, {15, 6}, {18, 9}, {19, 1}, {-3, -3}};
  for (const auto& f : folded) EXPECT_EQ(FoldFeature(f[0]), f[1]) << f[0];
}

}  // namespace
