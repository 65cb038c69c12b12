// The contact sheet and the in-place scenes: for looking at the set, not for the game.
#include <algorithm>

#include "pictures.h"
#include "rules/monsters.h"

namespace mkmedia {
namespace {

// Shortens a path to a caption: "IMAGES/CHEST/image.png" gives "CHEST", while
// "IMAGES/FIRE/image1.png" matches only the last tail and gives "FIRE/IMAGE1". The bare ".png"
// must stay last, or it would match first and leave "/IMAGE" behind.
std::string Label(const std::string& path) {
  std::string s = path;
  if (s.rfind("IMAGES/", 0) == 0) s = s.substr(7);
  for (const char* tail : {"/image.png", "/animation.png", ".png"}) {
    const size_t at = s.rfind(tail);
    if (at != std::string::npos && at + std::string(tail).size() == s.size()) {
      s.erase(at);
      break;
    }
  }
  // Upper case: the plain font lights lower-case letters.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

// Linear search for an exact path. The result points into the vector, so it holds only while that
// vector is unchanged; null means no match.
const Picture* Find(const std::vector<Picture>& pictures, const std::string& path) {
  for (const auto& p : pictures)
    if (p.path == path) return &p;
  return nullptr;
}

}  // namespace

// Fills rows from left to right, each as tall as its tallest entry. The sheet can only be
// allocated after the first pass, when the last row's height is known.
Image ContactSheet(const Sources& src, const std::vector<Picture>& pictures) {
  const int width = 1400, gap = 12;
  // First pass: place every picture; second: draw.
  struct Spot { const Picture* p; int x, y; };
  std::vector<Spot> spots;
  int x = gap, y = gap, rowH = 0;
  for (const auto& p : pictures) {
    const std::string label = Label(p.path);
    // Reserves 16 pixels per caption character, so a small picture with a long name doesn't let
    // its neighbour overlap the text: "CHEST" needs 80.
    const int w = std::max(p.image.w, static_cast<int>(label.size()) * 16);
    const int h = p.image.h + 20;
    if (x + w > width - gap) {
      x = gap;
      y += rowH + gap;
      rowH = 0;
    }
    spots.push_back({&p, x, y});
    x += w + gap;
    rowH = std::max(rowH, h);
  }
  Image sheet(width, y + rowH + gap, 0xFF20242Cu);
  for (const auto& s : spots) {
    DrawText(sheet, src.plain, s.x, s.y, Label(s.p->path));
    const Image& img = s.p->image;
    // Keyed pictures are shown over a checked ground so the key stands out.
    for (int j = 0; j < img.h; ++j)
      for (int i = 0; i < img.w; ++i) {
        uint32_t c = img.At(i, j);
        // The key colour counts only for the picture's own key kind, so black stays black in a
        // White picture. Fully transparent pixels show the checks whatever the key.
        const bool keyed = (s.p->key == Picture::Black && c == kKey) ||
                           (s.p->key == Picture::White && c == 0xFFFFFFFFu) ||
                           (s.p->key == Picture::Magenta && c == kMagenta) || (c >> 24) == 0;
        if (keyed) c = ((i / 8 + j / 8) % 2) ? 0xFF3A3040u : 0xFF2E2834u;
        sheet.Set(s.x + i, s.y + 18 + j, c);
      }
  }
  return sheet;
}

Image Scenes(const Sources& src, const std::vector<Picture>& pictures) {
  // ox and oy shift the picture from the view's anchor point. A positive frameH is the height of
  // the first frame to cut out, 0 takes the whole picture, and -1, -2 and -3 select the fixed
  // layouts of the elevator, fire and inn.
  struct Placed { std::string path; int ox, oy, frameH; };
  std::vector<Placed> list;
  for (const Monster& m : kMonsters)
    list.push_back({std::string("IMAGES/") + m.name + "/image.png", m.spriteX, m.spriteY, 0});
  for (const char* c : {"WHITE", "BLACK", "GREEN", "RED"})
    list.push_back({std::string("IMAGES/FOUNTAIN/") + c + "/image.png", -10, 4, 0});
  for (const char* t : {"REFUSE", "SILVER", "GOLD"}) list.push_back({std::string("IMAGES/") + t + "/image.png", 0, 5, 0});
  list.push_back({"IMAGES/GEMS/animation.png", 0, 5, 16});
  list.push_back({"IMAGES/STAIRS/image.png", 16, 24, 0});
  list.push_back({"IMAGES/CHEST/image.png", 0, 5, 0});
  list.push_back({"IMAGES/THRONE/animation.png", -4, 4, 48});
  list.push_back({"IMAGES/CUBE/animation.png", 0, 0, 35});
  list.push_back({"IMAGES/ALTAR/image.png", 0, 0, 0});
  list.push_back({"IMAGES/BOX/animation.png", -4, 4, 16});
  list.push_back({"IMAGES/ELEVATOR/image.png", 0, 0, -1});
  list.push_back({"IMAGES/FIRE/image1.png", 0, 0, -2});
  list.push_back({"IMAGES/INN/image.png", 0, 0, -3});

  // The walls must be among the pictures, since every view draws them.
  const Picture* walls = Find(pictures, "IMAGES/walls.png");
  const Picture* hero = Find(pictures, "IMAGES/adventurer.png");
  const int cols = 4, vw = 352, vh = 304;
  // Rounds up so a partly filled last row gets space: 17 entries make 5 rows.
  const int rows = static_cast<int>((list.size() + cols - 1) / cols);
  Image out(cols * (vw + 8), rows * (vh + 8), 0xFF303030u);
  for (size_t k = 0; k < list.size(); ++k) {
    // Walls are laid in 16-pixel tiles, seven to a side; a door replaces the middle three, taken
    // from the tile to the right for horizontal walls and the one below for vertical walls.
    Image view(vw, vh, kKey);
    // Walls of the hero's cell and of the cells beside it, one with a door.
    auto wallH = [&](int col, int row, bool door) {
      for (int i = 0; i < 7; ++i)
        view.Blit(walls->image.Crop(door && i >= 2 && i <= 4 ? 16 : 0, 0, 16, 16), 16 * (col + i), 16 * row);
    };
    auto wallV = [&](int col, int row, bool door) {
      for (int i = 0; i < 7; ++i)
        view.Blit(walls->image.Crop(0, door && i >= 2 && i <= 4 ? 16 : 0, 16, 16), 16 * col, 16 * (row + i));
    };
    // The hero's cell spans columns 9 to 15 and rows 6 to 12, and adjoining walls share their
    // corner tile.
    wallH(9, 6, true);
    wallV(9, 6, false);
    wallV(15, 6, true);
    wallH(9, 12, false);
    wallH(3, 6, false);
    wallH(15, 12, false);
    wallV(21, 0, false);
    const Picture* p = Find(pictures, list[k].path);
    // The inn replaces the whole view, so it clears the walls and copies itself out before
    // skipping the normal placement.
    if (list[k].frameH == -3) {
      // The inn screen: picture, sign, the inn's name and the hero before the door.
      view.Fill(kKey);
      view.Blit(p->image, 148, 44);
      const Picture* sign = Find(pictures, "IMAGES/INN/SIGN/animation.png");
      view.Blit(sign->image.Crop(0, 0, 96, 26), 128, 54, true);
      DrawText(view, src.plain, 60, 200, "THE SLEEPING");
      DrawText(view, src.plain, 72, 216, "BADGER");
      DrawText(view, src.plain, 84, 232, "TAVERN");
      view.Blit(hero->image, 189, 134, true);
      out.Blit(view, static_cast<int>(k % cols) * (vw + 8) + 4, static_cast<int>(k / cols) * (vh + 8) + 4);
      continue;
    }
    // The inn has already left the loop, so this holds for the elevator and fire, which are shown
    // without the hero. Elsewhere he is drawn first and the picture goes over him.
    const bool hidesHero = list[k].frameH < 0;
    if (!hidesHero) view.Blit(hero->image, 189, 134, true);
    if (p != nullptr) {
      if (list[k].frameH == -1) {
        view.Blit(p->image, 183, 134 - 40, true);
      } else if (list[k].frameH == -2) {
        view.Blit(p->image, 163, 134, true);
      } else {
        const int fh = list[k].frameH > 0 ? list[k].frameH : p->image.h;
        const Image frame = p->image.Crop(0, 0, p->image.w, fh);
        // Centres the frame on x = 184 + ox and y = 128 - oy, so a positive oy raises it. A 32 by
        // 32 frame with offsets 0 and 5 lands at 168, 107.
        view.Blit(frame, list[k].ox - frame.w / 2 + 184, 128 - fh / 2 - list[k].oy, true);
      }
    }
    DrawText(view, src.plain, 4, 4, Label(list[k].path));
    // Each view sits in a slot 8 pixels larger both ways, leaving a 4-pixel border: entry 5 goes
    // to column 1, row 1, at 364, 316.
    out.Blit(view, static_cast<int>(k % cols) * (vw + 8) + 4, static_cast<int>(k / cols) * (vh + 8) + 4);
  }
  return out;
}

}  // namespace mkmedia
