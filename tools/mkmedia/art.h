// Text sources of the pictures: the shared palette and the sprite grids.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "image.h"

namespace mkmedia {

// One character per colour; ramps list the shades of one material, dark to light.
struct Palette {
  std::map<char, uint32_t> colours;
  std::map<char, std::pair<std::string, int>> rampOf;  // char -> (ramp, index)
  char outline = 'o';

  // False (with a message) on a malformed file.
  bool Load(const std::string& path, std::string& error);
  bool Has(char c) const { return colours.count(c) != 0; }
  uint32_t Of(char c) const;
  // The neighbouring shade of c on its ramp (step -1 darker, +1 lighter), or c.
  char Step(char c, int step) const;
};

// A palette grid as written in a sprite file.
struct Grid {
  std::string name;
  int w = 0, h = 0;
  bool outline = true;  // add the dark outline around the figure
  bool shade = true;    // light the upper-left edges, darken the lower-right
  std::vector<std::string> rows;

  char At(int x, int y) const {
    return (x < 0 || y < 0 || x >= w || y >= h) ? '.' : rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
  }
  void Put(int x, int y, char c) {
    if (x >= 0 && y >= 0 && x < w && y < h) rows[static_cast<size_t>(y)][static_cast<size_t>(x)] = c;
  }
};

// Reads every "sprite NAME W H" ... "end" block of the files of a folder.
bool LoadGrids(const std::string& folder, std::map<std::string, Grid>& grids, std::string& error);

// Outline and shading applied, at grid size; '.' is the black key.
Image RenderGrid(const Grid& g, const Palette& pal);
// The same, doubled to game size.
inline Image RenderSprite(const Grid& g, const Palette& pal) { return RenderGrid(g, pal).Scaled(2); }

// Replaces every char from with to (for recoloured variants).
Grid Recolour(Grid g, const std::map<char, char>& swaps);

}  // namespace mkmedia
