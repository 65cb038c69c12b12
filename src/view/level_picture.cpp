#include "view/level_picture.h"

#include <algorithm>

MapFeature ArrivalFeature(const DungeonCoeffs& coeffs, int32_t x, int32_t y, int32_t z) {
  const CellArrival arrival = FeatureOnArrival(coeffs, x, y, z);
  if (arrival.stairsUp && arrival.stairsDown) return MAP_STAIRS_BOTH;
  if (arrival.stairsUp) return MAP_STAIRS_UP;
  if (arrival.stairsDown) return MAP_STAIRS_DOWN;
  switch (arrival.feature) {
    case FEATURE_ELEVATOR_UP: return z < 2 ? MAP_NOTHING : MAP_ELEVATOR;
    case FEATURE_PIT: return MAP_PIT;
    case FEATURE_TELEPORTER: return MAP_TELEPORTER;
    case FEATURE_ALTAR: return MAP_ALTAR;
    case FEATURE_FOUNTAIN: return MAP_FOUNTAIN;
    case FEATURE_CUBE: return MAP_CUBE;
    case FEATURE_THRONE: return MAP_THRONE;
    case FEATURE_BOX: return MAP_BOX;
    default: return MAP_NOTHING;  // negative codes far outside the level
  }
}

uint32_t MapFeatureColour(MapFeature feature) {
  for (const MapLegendEntry& e : kMapLegend) {
    if (e.feature == feature) return e.colour;
  }
  return kMapFloor;
}

void MapPixels::Fill(int x, int y, int w, int h, uint32_t rgb) {
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, width), y1 = std::min(y + h, height);
  for (int row = y0; row < y1; ++row) {
    std::fill(pixels + size_t(row) * size_t(width) + x0, pixels + size_t(row) * size_t(width) + x1, rgb | alpha);
  }
}

namespace {

// Features are a square inside the cell, clear of its walls.
constexpr int kMarkInset = 2;
constexpr int kMarkSize = 3;

// A wall along one edge of a cell: solid, or with a door in its middle three pixels.
void DrawWall(MapPixels& out, int32_t code, int px, int py, bool horizontal) {
  if (code != WALL_DOOR && code != WALL_SOLID) return;
  for (int i = 0; i <= kMapCellPixels; ++i) {
    const bool door = code == WALL_DOOR && i >= 2 && i <= 4;
    const uint32_t colour = door ? kMapDoor : kMapWall;
    if (horizontal) {
      out.Fill(px + i, py, 1, 1, colour);
    } else {
      out.Fill(px, py + i, 1, 1, colour);
    }
  }
}

}  // namespace

void DrawLevelCells(MapPixels& out, const DungeonCoeffs& coeffs, int32_t z, const MapArea& area,
                    const std::function<bool(int32_t x, int32_t y)>& known, int* counts) {
  // 64-bit steps: an area may reach the ends of the 32-bit coordinates.
  const auto cellX = [&](int64_t column) { return int32_t(int64_t(area.x0) + column); };
  const auto cellY = [&](int64_t row) { return int32_t(int64_t(area.y0) + row); };
  // Floors and features first, walls over them.
  for (int32_t row = 0; row < area.rows; ++row) {
    for (int32_t column = 0; column < area.columns; ++column) {
      const int32_t x = cellX(column), y = cellY(row);
      if (!known(x, y)) continue;
      const int px = area.left + column * kMapCellPixels;
      const int py = area.top + row * kMapCellPixels;
      out.Fill(px, py, kMapCellPixels, kMapCellPixels, kMapFloor);
      const MapFeature feature = ArrivalFeature(coeffs, x, y, z);
      if (counts != nullptr) ++counts[feature];
      if (feature == MAP_STAIRS_BOTH) {
        out.Fill(px + kMarkInset - 1, py + kMarkInset - 1, kMarkSize + 2, 2, MapFeatureColour(MAP_STAIRS_UP));
        out.Fill(px + kMarkInset - 1, py + kMarkInset + 1, kMarkSize + 2, 2, MapFeatureColour(MAP_STAIRS_DOWN));
      } else if (feature != MAP_NOTHING) {
        out.Fill(px + kMarkInset, py + kMarkInset, kMarkSize, kMarkSize, MapFeatureColour(feature));
      }
    }
  }
  // A cell's north wall is its own and the south wall of the cell above;
  // its west wall the east wall of the cell to the west. One row and column
  // past the area carry the south and east walls of its last cells.
  for (int32_t row = 0; row <= area.rows; ++row) {
    for (int32_t column = 0; column <= area.columns; ++column) {
      const int32_t x = cellX(column), y = cellY(row);
      const bool inside = row < area.rows && column < area.columns;
      const bool here = inside && known(x, y);
      const bool above = row > 0 && column < area.columns && known(x, cellY(row - 1));
      const bool west = column > 0 && row < area.rows && known(cellX(column - 1), y);
      if (!here && !above && !west) continue;
      const int px = area.left + column * kMapCellPixels;
      const int py = area.top + row * kMapCellPixels;
      const CellWord word = CellAt(coeffs, x, y, z);
      if (here || above) DrawWall(out, NorthWall(word), px, py, true);
      if (here || west) DrawWall(out, WestWall(word), px, py, false);
    }
  }
}
