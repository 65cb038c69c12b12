#pragma once
// The dungeon is never stored: every cell of every level comes from its
// coordinates through one fixed real-number formula, so the same (x, y, z)
// gives the same cell in every game.
//
// A cell word holds the cell's north wall (bits 0-1), its west wall (bits
// 2-3) and its feature code (bits 8-11, read as word / 256). A cell's south
// wall is the north wall of (x, y + 1); its east wall is the west wall of
// (x + 1, y). Wall codes 0 and 1 are open, 2 is a door (blocks sight, not
// passage), 3 is solid.

#include <cstdint>

using CellWord = int32_t;

// The formula's constants. The coefficients are single-precision values,
// used exactly as their double equivalents.
struct DungeonCoeffs {
  float coeffX = 1.6915f;  // bits 0x3FD88312
  float coeffY = 1.4278f;  // bits 0x3FB6C227
  float coeffZ = 1.2462f;  // bits 0x3F9F837B
  int32_t fractionScale = 4694;
};

// Directions for CanMove.
enum : int32_t { DIR_NORTH = 1, DIR_SOUTH = 2, DIR_WEST = 3, DIR_EAST = 4 };

// Wall codes.
enum : int32_t { WALL_OPEN = 0, WALL_OPEN_TOO = 1, WALL_DOOR = 2, WALL_SOLID = 3 };

// The cell word at (x, y, z). Pure; accepts any 32-bit coordinates. Inside
// the playable area (x, y 1..200, z 1..50) the word is 0..0xFFF and the area
// is closed by solid walls at x = 1, x = 201, y = 1 and y = 201. Outside it
// the same steps run with C semantics (truncation toward zero, signed
// division, two's-complement AND/OR); a real too large for 32 bits is
// clamped to the 32-bit range before it becomes an integer, so every input
// has a defined, repeatable word.
CellWord CellAt(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z);

constexpr int32_t NorthWall(CellWord word) { return word & 3; }
constexpr int32_t WestWall(CellWord word) { return (word >> 2) & 3; }
// The raw feature code, word / 256 (signed division): 0..15 in the playable area.
constexpr int32_t FeatureCode(CellWord word) { return word / 256; }
// The code as cell arrival reads it: codes above 9 lose 9 until they are
// 1..9 (10..15 become 1..6). Values below 10 pass unchanged.
constexpr int32_t FoldFeature(int32_t code) {
  if (code <= 9) return code;
  return (code - 1) % 9 + 1;
}

// Folded feature codes.
enum : int32_t {
  FEATURE_NONE = 0,
  FEATURE_ELEVATOR_UP = 1,  // on level 1 the stairway up to the inn
  FEATURE_PIT = 2,          // on level 50 an elevator
  FEATURE_TELEPORTER = 3,
  FEATURE_STAIRS_DOWN = 4,  // on level 50 nothing
  FEATURE_ALTAR = 5,
  FEATURE_FOUNTAIN = 6,
  FEATURE_CUBE = 7,
  FEATURE_THRONE = 8,
  FEATURE_BOX = 9,
};

// What arriving at a cell meets, from the cell's word, the word of the cell
// above it and the level: both codes folded; level 1 has nothing above it
// and its elevators are the stairway up to the inn; level 50 has no stairs
// down. A stairway takes the place of whatever else stands in the cell; only
// without one does a pit on level 50 become an elevator.
struct CellArrival {
  int32_t feature = FEATURE_NONE;  // the cell's own folded code, as the arrival acts on it
  bool stairsUp = false;           // stairs down above, or the way up to the inn
  bool stairsDown = false;
};
CellArrival FeatureOnArrival(CellWord here, CellWord above, int32_t z);
// The same for (x, y, z) of the formula.
CellArrival FeatureOnArrival(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z);

// The 4 by 4 block of cell words around a drawn position (x, y): entry
// 4 * (dy + 1) + (dx + 1) holds (x + dx, y + dy) for dx, dy in -1..+2.
// Entry 5 is the adventurer's cell; the column dx = +2 and the row dy = +2
// only give the east and south walls of the cells around it.
inline constexpr int kNeighbourhoodSize = 16;
inline constexpr int kNeighbourCentre = 5;

// Fills the block row by row (dy = -1 first), each row from dx = -1 to +2.
// Coordinates wrap as 32-bit two's complement.
void FillNeighbourhood(CellWord (&cells)[kNeighbourhoodSize], const DungeonCoeffs& coeffs, int32_t x,
                       int32_t y, int32_t z);

// From the block alone: false when the wall on that side of the adventurer's
// cell is solid (code 3), true otherwise, also for an unknown direction.
// Whether a solid wall is passed anyway (astral walk) is the caller's choice.
bool CanMoveFrom(const CellWord (&cells)[kNeighbourhoodSize], int32_t direction);

// The same block as a small value type.
struct Neighbourhood {
  CellWord cell[kNeighbourhoodSize]{};
  void Fill(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z) {
    FillNeighbourhood(cell, coeffs, x, y, z);
  }
  bool CanMove(int32_t direction) const { return CanMoveFrom(cell, direction); }
};
