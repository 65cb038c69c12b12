#pragma once
// A level drawn from above, six pixels a cell: floors, walls, doors and a
// mark for what the adventurer meets in each cell. mirkholme-map draws whole
// levels with it, the game's map the cells the view has shown. Plain code on
// a block of pixels: no display kit, no platform.

#include <cstdint>
#include <functional>

#include "rules/dungeon.h"

// What the adventurer meets on arriving at a cell, by the game's own rule
// (FeatureOnArrival); an elevator lifts only from level 2 down.
enum MapFeature : int {
  MAP_NOTHING,
  MAP_STAIRS_UP,
  MAP_STAIRS_DOWN,
  MAP_STAIRS_BOTH,
  MAP_ELEVATOR,
  MAP_PIT,
  MAP_TELEPORTER,
  MAP_ALTAR,
  MAP_FOUNTAIN,
  MAP_CUBE,
  MAP_THRONE,
  MAP_BOX,
  MAP_FEATURE_KINDS,
};

MapFeature ArrivalFeature(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z);

inline constexpr int kMapCellPixels = 6;

// The colours, 0xRRGGBB.
inline constexpr uint32_t kMapBackground = 0x101014;
inline constexpr uint32_t kMapFloor = 0x2A2A30;
inline constexpr uint32_t kMapWall = 0xD8D8D0;
inline constexpr uint32_t kMapDoor = 0xB06A28;

struct MapLegendEntry {
  MapFeature feature;
  const char* label;
  uint32_t colour;
};

inline constexpr MapLegendEntry kMapLegend[] = {
    {MAP_STAIRS_UP, "STAIRWAY UP", 0x58C8FF},  {MAP_STAIRS_DOWN, "STAIRWAY DOWN", 0x2850FF},
    {MAP_ELEVATOR, "ELEVATOR", 0x38D048},      {MAP_PIT, "PIT", 0xE02828},
    {MAP_TELEPORTER, "TELEPORTER", 0xD048FF},  {MAP_ALTAR, "ALTAR", 0xFFFFFF},
    {MAP_FOUNTAIN, "FOUNTAIN", 0x30B8B0},      {MAP_CUBE, "GRAY CUBE", 0x8C8CA8},
    {MAP_THRONE, "THRONE", 0xFFD820},          {MAP_BOX, "BOX", 0xFF8C00},
};

// The colour of a feature's mark (the floor's for none).
uint32_t MapFeatureColour(MapFeature feature);

// Pixels row by row, `width` a row; every pixel drawn gets `alpha` ORed in
// (0xFF000000 for a picture file, 0 for the game's screen). Fills are
// clipped to the block.
struct MapPixels {
  uint32_t* pixels;
  int width;
  int height;
  uint32_t alpha;
  void Fill(int x, int y, int w, int h, uint32_t rgb);
};

// A part of a level: `columns` by `rows` cells from (x0, y0), whose top left
// pixel is (left, top).
struct MapArea {
  int32_t x0;
  int32_t y0;
  int32_t columns;
  int32_t rows;
  int left;
  int top;
};

// Draws the cells of `area` on level z for which `known` holds: each one's
// floor and feature mark, then every wall of a drawn cell (the walls that
// close it to the south and east belong to its neighbours' words). Cells
// left out keep what was there. `counts`, when given, adds up the features
// drawn.
void DrawLevelCells(MapPixels& out, const DungeonCoeffs& coeffs, int32_t z, const MapArea& area,
                    const std::function<bool(int32_t x, int32_t y)>& known, int* counts = nullptr);
