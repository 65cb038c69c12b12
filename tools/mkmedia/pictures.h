// Every picture of the MEDIA tree, composed from the text sources.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "art.h"
#include "font.h"
#include "image.h"

namespace mkmedia {

struct Sources {
  Palette palette;
  std::map<std::string, Grid> grids;
  GlyphSet glyphs;
  Image plain, invert, blue;

  // Reads palette.txt, sprites/ and font.txt of the media folder.
  bool Load(const std::string& mediaDir, std::string& error);
  // The grid of a sprite doubled to game size; an empty image when missing.
  Image Sprite(const std::string& name) const;
  bool HasGrid(const std::string& name) const { return grids.count(name) != 0; }
};

struct Picture {
  std::string path;  // under MEDIA/, '/' separated
  Image image;
  int frames = 1;    // frames stacked vertically
  enum Key { None, Black, White, Magenta } key = None;
};

// All pictures and fonts, in a fixed order; error names a missing sprite.
bool BuildPictures(const Sources& src, std::vector<Picture>& out, std::string& error);

// The desktop's icons, (size, picture) for 16 to 256 pixels: the window
// icon at each size.
std::vector<std::pair<int, Image>> DesktopIcons(const Sources& src);
// The window icon at the sizes a web app's manifest names (192 and 512).
std::vector<std::pair<int, Image>> WebIcons(const Sources& src);

// The Windows installer's welcome and finish pages' picture, 164x314: the
// title's torch-lit wall beside the gate.
Image InstallerPicture(const Sources& src);

// Review aids: every picture on one sheet, and each sprite placed on the view.
Image ContactSheet(const Sources& src, const std::vector<Picture>& pictures);
Image Scenes(const Sources& src, const std::vector<Picture>& pictures);

}  // namespace mkmedia
