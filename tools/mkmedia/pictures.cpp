#include "pictures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "procedural.h"
#include "rules/monsters.h"
#include "shell/key_table.h"
#include "sound.h"
#include "version.h"

namespace mkmedia {

bool Sources::Load(const std::string& mediaDir, std::string& error) {
  if (!palette.Load(mediaDir + "/palette.txt", error)) return false;
  if (!LoadGrids(mediaDir + "/sprites", grids, error)) return false;
  for (const auto& [name, g] : grids)
    for (const auto& row : g.rows)
      for (const char c : row)
        if (!palette.Has(c)) {
          error = "sprite " + name + " uses '" + std::string(1, c) + "', which the palette lacks";
          return false;
        }
  if (!LoadGlyphs(mediaDir + "/font.txt", glyphs, error)) return false;
  plain = MakeFont(glyphs, FontStyle::Plain);
  invert = MakeFont(glyphs, FontStyle::Invert);
  blue = MakeFont(glyphs, FontStyle::Blue);
  return true;
}

Image Sources::Sprite(const std::string& name) const {
  const auto it = grids.find(name);
  return it == grids.end() ? Image() : RenderSprite(it->second, palette);
}

namespace {

// Keeps a keyed sprite honest: the key colour only where nothing is drawn.
void LiftBlacks(Image& img) {
  for (auto& p : img.px)
    if (p != kKey && (p & 0xFFFFFF) == 0) p = 0xFF0C0A0E;
}

uint32_t Pal(const Sources& s, char c) { return s.palette.Of(c); }

// ---- walls: stone blocks and oak door pieces ----
Image Walls(const Sources& s) {
  Image img(32, 32, kKey);
  const uint32_t mortar = Pal(s, '1');
  img.FillRect(0, 0, 16, 16, mortar);
  StoneBlock(img, 0, 0, 10, 8, Pal(s, '3'), 11);
  StoneBlock(img, 10, 0, 6, 8, Shade(Pal(s, '3'), 0.92), 12);
  StoneBlock(img, 0, 8, 5, 8, Shade(Pal(s, '3'), 0.95), 13);
  StoneBlock(img, 5, 8, 11, 8, Pal(s, '3'), 14);
  // Oak planks edged with iron: across for a horizontal wall, upright for a vertical one.
  for (int v = 0; v < 2; ++v) {
    const int ox = v == 0 ? 16 : 0, oy = v == 0 ? 0 : 16;
    for (int j = 0; j < 16; ++j)
      for (int i = 0; i < 16; ++i) {
        const int along = v == 0 ? i : j, across = v == 0 ? j : i;
        const int plank = across / 4;
        double f = 0.9 + 0.25 * ValueNoise(along * 0.25, plank * 3.1 + across * 0.9, 40 + v);
        uint32_t c = Shade(Pal(s, 'K'), f);
        if (across % 4 == 3) c = Pal(s, 'k');
        if (across % 4 == 0) c = Mix(c, Pal(s, 'l'), 0.35);
        if (along == 0 || along == 15) c = Pal(s, '2');
        if ((along == 1 || along == 14)) c = Pal(s, '1');
        img.Set(ox + i, oy + j, c);
      }
    // Iron studs.
    for (int k = 0; k < 4; ++k) {
      const int along = 7, across = k * 4 + 1;
      const int x = ox + (v == 0 ? along : across), y = oy + (v == 0 ? across : along);
      img.Set(x, y, Pal(s, '4'));
      img.Set(x + 1, y + 1, Pal(s, '2'));
    }
  }
  // The fourth tile stays pure black: it blanks message text.
  img.FillRect(16, 16, 16, 16, kKey);
  return img;
}

// ---- small markers ----
Image ChaseMarker(const Sources& s) {
  // Drawn at screen size: a doubled grid leaves no room for two eyes.
  const Grid& grid = s.grids.at("CHASEMARKER");
  const Image hood = RenderGrid(grid, s.palette);
  Image img = hood;
  // The eyes glow into the dark of the hood and stay bright themselves.
  for (const double ex : {6.0, 10.0}) img.Glow(ex, 8.0, 3.4, Pal(s, 'R'), 0.6);
  for (int y = 0; y < grid.h; ++y)
    for (int x = 0; x < grid.w; ++x)
      if (grid.At(x, y) == 'Y' || grid.At(x, y) == 'y') img.Set(x, y, hood.At(x, y));
  return img;
}

Image LightMark(const Sources& s) {
  Image img(16, 16, kKey);
  img.Glow(8, 8, 8, Pal(s, 'y'), 1.0);
  img.Glow(8, 8, 4.5, Pal(s, 'Y'), 1.0);
  img.Glow(8, 8, 2, Rgb(0xff, 0xfa, 0xe8), 1.0);
  return img;
}

// ---- the cube: grey glass full of mist; thin mist lets the floor show through ----
Image Cube(const Sources& s) {
  Image img(34, 70, kKey);
  for (int f = 0; f < 2; ++f) {
    const int oy = f * 35;
    for (int y = 1; y < 33; ++y)
      for (int x = 1; x < 33; ++x) {
        // Front face 1..25 x 9..32; top face slanting back; right side face.
        const bool top = y < 9 && x >= 9 - y && x <= 32 - (9 - y) + 1 - 1;
        const bool front = y >= 9 && x <= 25;
        const bool side = x > 25 && y >= 9 - (x - 25) && y <= 32 - (x - 25);
        if (!top && !front && !side) continue;
        // Mist curls round the middle; the two phases turn it a little.
        const double cx = x - 16.0, cy = y - 17.0;
        const double a = std::atan2(cy, cx) + f * 2.2, r = std::hypot(cx, cy);
        const double m = 0.55 * Fractal(std::cos(a + r * 0.18) * r * 0.16 + 4, std::sin(a + r * 0.18) * r * 0.16 + 4, 77, 3) +
                         0.45 * (0.5 + 0.5 * std::sin(a * 2 + r * 0.45));
        const uint32_t base = top ? Pal(s, '4') : side ? Pal(s, '2') : Pal(s, '3');
        if (m < 0.42 && ((x + y) & 1)) continue;  // thin mist: see-through
        img.Set(x, oy + y, Mix(base, Pal(s, '5'), std::clamp((m - 0.3) * 1.4, 0.0, 0.85)));
      }
    // The glass edges: lit towards the upper left, dark below.
    const uint32_t lit = Pal(s, '5'), mid = Pal(s, '4'), dark = Pal(s, 'o');
    img.Line(1, oy + 9, 25, oy + 9, lit);
    img.Line(1, oy + 9, 9, oy + 1, lit);
    img.Line(9, oy + 1, 32, oy + 1, lit);
    img.Line(25, oy + 9, 32, oy + 2, mid);
    img.Line(1, oy + 9, 1, oy + 32, mid);
    img.Line(25, oy + 9, 25, oy + 32, mid);
    img.Line(32, oy + 2, 32, oy + 25, Pal(s, '2'));
    img.Line(1, oy + 33, 25, oy + 33, dark);
    img.Line(25, oy + 33, 32, oy + 26, dark);
    img.Line(32, oy + 26, 32, oy + 25, dark);
    // A glint on the top edge, moving with the phase.
    img.Set(12 + f * 9, oy + 1, Rgb(0xf4, 0xf8, 0xff));
    img.Set(3, oy + 12 + f * 8, Rgb(0xf4, 0xf8, 0xff));
  }
  LiftBlacks(img);
  return img;
}

// ---- gems, throne and box: sprites with lights that take turns ----
Image Strip(const Image& frame, int frames, const std::vector<std::pair<int, int>>& spots, int arm,
            uint32_t colour, uint32_t core) {
  Image strip(frame.w, frame.h * frames, kKey);
  for (int f = 0; f < frames; ++f) {
    Image fr = frame;
    if (!spots.empty()) {
      const auto [x, y] = spots[static_cast<size_t>(f) % spots.size()];
      Star(fr, x, y, arm, colour, core);
    }
    strip.Blit(fr, 0, f * frame.h);
  }
  LiftBlacks(strip);
  return strip;
}

Image BoxStrip(const Sources& s) {
  // A pale iron box, so it shows on the black floor; the lit lamp throws its
  // colour over the box.
  const Image base = RenderGrid(s.grids.at("BOX"), s.palette);
  const char lamps[4] = {'R', 'h', 'z', 'v'};
  const char dim[4] = {'b', 'g', 'd', 'u'};
  const int lx[4] = {3, 9, 3, 9}, ly[4] = {3, 3, 9, 9};
  Image strip(16, 64, kKey);
  for (int f = 0; f < 4; ++f) {
    Image fr = base;
    fr.Glow(lx[f] + 2, ly[f] + 2, 6.5, Pal(s, lamps[f]), 0.7);
    for (size_t i = 0; i < fr.px.size(); ++i)
      if (base.px[i] == kKey) fr.px[i] = kKey;
    for (int k = 0; k < 4; ++k) fr.FillRect(lx[k], ly[k], 4, 4, Pal(s, k == f ? lamps[k] : dim[k]));
    fr.Set(lx[f], ly[f], Rgb(0xff, 0xff, 0xf0));
    fr.Blend(lx[f] + 1, ly[f], Rgb(0xff, 0xff, 0xf0), 0.6);
    fr.Blend(lx[f], ly[f] + 1, Rgb(0xff, 0xff, 0xf0), 0.6);
    strip.Blit(fr, 0, f * 16);
  }
  LiftBlacks(strip);
  return strip;
}

// ---- fountains: one stone basin, four waters ----
Image Fountain(const Sources& s, const std::string& colour) {
  const auto it = s.grids.find("FOUNTAIN");
  if (it == s.grids.end()) return {};
  std::map<char, char> swap;
  if (colour == "WHITE") swap = {{'u', '4'}, {'U', '5'}, {'v', 'W'}};
  else if (colour == "BLACK") swap = {{'u', 'o'}, {'U', '1'}, {'v', 'p'}};
  else if (colour == "GREEN") swap = {{'u', 'g'}, {'U', 'G'}, {'v', 'H'}};
  else if (colour == "RED") swap = {{'u', 'b'}, {'U', 'B'}, {'v', 'R'}};
  return RenderSprite(Recolour(it->second, swap), s.palette);
}

// ---- flames over the hero's spot ----
Image Fire(const Sources& s, int phase) {
  Image img(100, 56, kKey);
  const uint32_t ramp[5] = {Pal(s, 'f'), Pal(s, 'F'), Pal(s, 'y'), Pal(s, 'Y'), Rgb(0xff, 0xf8, 0xd8)};
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 100; ++x) {
      if (x < 2 || x >= 98 || y < 2 || y >= 54) continue;  // a clear margin, like every sprite
      const double u = (x - 50) / 50.0, v = y / 55.0;  // v: 0 top, 1 bottom
      // A column of fire over the hero's spot, widest and hottest low down,
      // licking up in tongues to the top of the picture.
      const double body = (1 - u * u * (1.3 - 0.5 * v)) * (0.62 + 0.5 * v);
      const double n = Fractal(x * 0.09, y * 0.06 + phase * 3.7, 300 + static_cast<uint32_t>(phase), 4);
      const double tongues = 0.5 + 0.5 * std::sin(x * 0.28 + phase * 2.1 + n * 6);
      const double heat = body * (0.5 + 0.6 * n) + 0.22 * tongues - 0.16 * (1 - v);
      if (heat < 0.32) continue;
      const double t = std::min(0.999, (heat - 0.32) / 0.62);
      // Coarse bands, like the sprites: two pixels per step.
      const int band = static_cast<int>(t * 5);
      img.Set(x, y, ramp[band]);
    }
  // Even the flames keep to the doubled grid of the sprites.
  Image coarse(100, 56, kKey);
  for (int y = 0; y < 56; ++y)
    for (int x = 0; x < 100; ++x) coarse.Set(x, y, img.At(x & ~1, y & ~1));
  return coarse;
}

// ---- the lift: the hero in an iron cage on a plank floor ----
Image Elevator(const Sources& s) {
  Image img(58, 54, kKey);
  const Image hero = s.Sprite("ADVENTURER");
  const uint32_t iron = Pal(s, '2'), ironLit = Pal(s, '4'), dark = Pal(s, 'o');
  // Back bars, thin and dim, behind the hero.
  for (int x = 10; x < 56; x += 12) img.FillRect(x, 4, 2, 44, Pal(s, '1'));
  img.Blit(hero, 5, -1, true);
  // Front bars and rims.
  for (int x = 0; x < 54; x += 12) {
    img.FillRect(x, 0, 4, 48, dark);
    img.FillRect(x + 1, 0, 2, 48, iron);
    img.FillRect(x + 1, 0, 1, 48, ironLit);
  }
  img.FillRect(54, 0, 4, 48, dark);
  img.FillRect(55, 0, 2, 48, iron);
  img.FillRect(0, 0, 58, 4, dark);
  img.FillRect(0, 1, 58, 2, iron);
  img.FillRect(0, 1, 58, 1, ironLit);
  // Platform of planks with an iron rim.
  img.FillRect(0, 46, 58, 8, dark);
  for (int x = 1; x < 57; ++x)
    for (int y = 47; y < 53; ++y) {
      uint32_t c = (x % 10 == 0) ? Pal(s, 'k') : Shade(Pal(s, 'K'), 0.9 + 0.3 * ValueNoise(x * 0.3, y * 0.5, 9));
      if (y == 47) c = Pal(s, 'l');
      img.Set(x, y, c);
    }
  for (int x = 3; x < 58; x += 12) img.Set(x, 50, ironLit);
  LiftBlacks(img);
  // A clear margin all round, as for every keyed sprite.
  Image framed(60, 56, kKey);
  framed.Blit(img, 1, 1);
  return framed;
}

// ---- teleport sparkle on white (white is the key) ----
Image Teleport(const Sources& s) {
  Image img(347, 299, 0xFFFFFFFFu);
  Noise rng(4242);
  const uint32_t colours[4] = {Pal(s, 'U'), Pal(s, 'P'), Pal(s, 'D'), Pal(s, 'q')};
  for (int i = 0; i < 300; ++i) {
    const int x = static_cast<int>(rng.Next() % 347), y = static_cast<int>(rng.Next() % 299);
    const int arm = 1 + static_cast<int>(rng.Next() % 6);
    const uint32_t c = colours[rng.Next() % 4];
    Star(img, x, y, arm, c, Mix(c, Pal(s, 'o'), 0.4));
  }
  // White stays the key: nothing drawn may be exactly white.
  for (auto& p : img.px)
    if (p != 0xFFFFFFFFu && (p & 0xFFFFFF) == 0xFFFFFF) p = 0xFFF0F4FF;
  return img;
}

// ---- inside the gray cube: swirling fog ----
Image GrayCube() {
  Image img(352, 304, kKey);
  for (int y = 0; y < 304; ++y)
    for (int x = 0; x < 352; ++x) {
      const double cx = x - 176.0, cy = y - 152.0;
      const double r = std::hypot(cx, cy), a = std::atan2(cy, cx);
      // Swirl: the angle turns with the distance from the middle.
      const double sa = a + r * 0.012;
      const double wx = std::cos(sa) * r, wy = std::sin(sa) * r;
      const double n = Fractal(wx * 0.012 + 5, wy * 0.012 + 9, 515, 5);
      const double m = Fractal(x * 0.03, y * 0.03, 616, 3);
      double g = 0.35 + 0.55 * n + 0.12 * (m - 0.5);
      g *= 1.0 - 0.35 * std::min(1.0, r / 240.0);
      const int v = static_cast<int>(std::clamp(g, 0.0, 1.0) * 170) + 40;
      img.Set(x, y, Rgb(v, v, v + 6));
    }
  return img;
}

// ---- the key reference, written with the plain font ----
Image Help(const Sources& s) {
  Image img(352, 304, kKey);
  for (int y = 0; y < 304; ++y)
    for (int x = 0; x < 352; ++x) {
      const double n = Fractal(x * 0.05, y * 0.05, 808, 3);
      img.Set(x, y, Shade(Pal(s, '1'), 0.55 + 0.25 * n));
    }
  // A stone frame.
  for (int x = 0; x < 352; x += 16) {
    StoneBlock(img, x, 0, 16, 8, Pal(s, '3'), 900 + static_cast<uint32_t>(x));
    StoneBlock(img, x, 296, 16, 8, Pal(s, '3'), 901 + static_cast<uint32_t>(x));
  }
  for (int y = 8; y < 296; y += 16) {
    StoneBlock(img, 0, y, 6, 16, Pal(s, '3'), 902 + static_cast<uint32_t>(y));
    StoneBlock(img, 346, y, 6, 16, Pal(s, '3'), 903 + static_cast<uint32_t>(y));
  }
  // At most 20 characters a line, inside the frame; the game draws the key
  // lines anew where the player chose other keys.
  int y = kHelpTextTop;
  for (const std::string& line : HelpPictureLines([](const KeyBinding& row) { return HelpLine(row); })) {
    DrawText(img, s.plain, kHelpTextX, y, line);
    y += kHelpLineStep;
  }
  return img;
}

// ---- the inn: timbered house, lit windows, open door ----
Image Inn(const Sources& s) {
  Image img(200, 150, kKey);
  const uint32_t plaster = Pal(s, 'N'), beam = Pal(s, 'k'), beamLit = Pal(s, 'K');
  // Roof: dark shingles under a ridge.
  for (int y = 8; y < 60; ++y) {
    const int half = 20 + (y - 8) * 80 / 52;
    for (int x = 100 - half; x < 100 + half; ++x) {
      const int row = (y - 8) / 5;
      const bool gap = (y - 8) % 5 == 4 || ((x + row * 5) % 10 == 0);
      uint32_t c = gap ? Pal(s, 'b') : Shade(Pal(s, 'B'), 0.7 + 0.25 * ValueNoise(x * 0.2, row, 3));
      if (x < 100 - half + 2 || x >= 100 + half - 2) c = Pal(s, 'o');
      img.Set(x, y, c);
    }
  }
  img.FillRect(78, 6, 44, 3, Pal(s, 'o'));
  // Chimney with a glow of smoke.
  img.FillRect(140, 0, 12, 24, Pal(s, '2'));
  img.FillRect(140, 0, 12, 2, Pal(s, '4'));
  // Walls: plaster between oak beams.
  for (int y = 60; y < 146; ++y)
    for (int x = 14; x < 186; ++x) {
      const double n = ValueNoise(x * 0.15, y * 0.15, 5);
      img.Set(x, y, Shade(plaster, 0.78 + 0.2 * n - (y - 60) * 0.002));
    }
  for (int x : {14, 56, 98, 140, 182}) img.FillRect(x, 60, 4, 86, beam);
  for (int x : {14, 56, 98, 140, 182}) img.FillRect(x, 60, 1, 86, beamLit);
  img.FillRect(14, 60, 172, 4, beam);
  img.FillRect(14, 100, 172, 3, beam);
  img.FillRect(14, 142, 172, 4, beam);
  for (int k = 0; k < 4; ++k) {
    const int x0 = 18 + k * 42;
    img.Line(x0, 103, x0 + 37, 141, beam);
    img.Line(x0 + 1, 103, x0 + 38, 141, beam);
  }
  // Windows with warm light: upper row and one beside the door.
  auto window = [&](int x, int y) {
    img.FillRect(x - 2, y - 2, 24, 22, beam);
    for (int j = 0; j < 18; ++j)
      for (int i = 0; i < 20; ++i) {
        const double d = std::hypot(i - 10.0, j - 12.0) / 14.0;
        img.Set(x + i, y + j, Mix(Pal(s, 'Y'), Pal(s, 'F'), std::min(1.0, d)));
      }
    img.FillRect(x + 9, y, 2, 18, beam);
    img.FillRect(x, y + 8, 20, 2, beam);
  };
  window(27, 72);
  window(110, 72);
  window(153, 72);
  window(153, 114);
  // The door stands open, warm light within; the hero waits before it.
  img.FillRect(40, 80, 52, 66, beam);
  for (int y = 84; y < 146; ++y)
    for (int x = 44; x < 88; ++x) {
      const double d = std::hypot(x - 66.0, (y - 120.0) * 0.8) / 40.0;
      img.Set(x, y, Mix(Pal(s, 'y'), Pal(s, 'f'), std::min(1.0, d)));
    }
  for (int y = 84; y < 146; ++y) img.FillRect(44, y, 6, 1, Pal(s, 'K'));
  img.FillRect(40, 146, 52, 4, Pal(s, '3'));
  // Lantern by the door.
  img.Glow(100, 92, 10, Pal(s, 'y'), 0.8);
  img.FillRect(98, 88, 5, 7, Pal(s, 'Y'));
  img.FillRect(98, 87, 5, 1, Pal(s, 'o'));
  // Ground.
  img.FillRect(0, 146, 200, 4, Pal(s, '2'));
  img.FillRect(40, 146, 52, 4, Pal(s, '3'));
  LiftBlacks(img);
  return img;
}

// ---- the inn sign, swinging on its chains ----
Image InnSign(const Sources& s) {
  // The still board, 80x18, drawn once.
  Image board(80, 18, kKey);
  for (int y = 0; y < 18; ++y)
    for (int x = 0; x < 80; ++x) {
      uint32_t c = Shade(Pal(s, 'K'), 0.85 + 0.3 * ValueNoise(x * 0.12, y * 0.6, 21));
      if (y == 0 || x == 0) c = Pal(s, 'l');
      if (y == 17 || x == 79) c = Pal(s, 'k');
      board.Set(x, y, c);
    }
  Image word(48, 16, kKey);
  DrawText(word, s.plain, 0, 0, "INN");
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 48; ++x)
      if (word.At(x, y) != kKey) board.Set(16 + x, 1 + y, Pal(s, 'z'));
  Image strip(96, 156, kKey);
  for (int f = 0; f < 6; ++f) {
    const double angle = 0.10 * std::sin(f * 2 * 3.14159265358979 / 6);
    Image fr(96, 26, kKey);
    // Iron bar along the top.
    fr.FillRect(4, 0, 88, 2, Pal(s, '3'));
    fr.FillRect(4, 2, 88, 1, Pal(s, 'o'));
    fr.FillRect(2, 0, 2, 3, Pal(s, 'o'));
    fr.FillRect(92, 0, 2, 3, Pal(s, 'o'));
    // Board and chains turn about the bar's middle.
    for (int y = 3; y < 26; ++y)
      for (int x = 0; x < 96; ++x) {
        const double dx = x - 48.0, dy = y - 2.0;
        const double bx = std::cos(angle) * dx + std::sin(angle) * dy;
        const double by = -std::sin(angle) * dx + std::cos(angle) * dy;
        const int sx = static_cast<int>(std::floor(bx + 40)), sy = static_cast<int>(std::floor(by - 5));
        if (sy >= 0 && sy < 18 && sx >= 0 && sx < 80) {
          fr.Set(x, y, board.At(sx, sy));
        } else if (by >= 0 && by < 5 && (std::abs(bx + 30) < 1 || std::abs(bx - 30) < 1)) {
          fr.Set(x, y, (static_cast<int>(by) % 2) ? Pal(s, '4') : Pal(s, '2'));
        }
      }
    strip.Blit(fr, 0, f * 26);
  }
  LiftBlacks(strip);
  return strip;
}

// ---- the title ----
// The columns a glyph inks: the first and one past the last; a blank glyph
// counts as half a cell.
std::pair<int, int> InkColumns(const Glyph& g) {
  int first = 8, end = 0;
  for (const std::string& row : g)
    for (int x = 0; x < 8; ++x)
      if (row[static_cast<size_t>(x)] == '#') {
        first = std::min(first, x);
        end = std::max(end, x + 1);
      }
  return first < end ? std::pair{first, end} : std::pair{0, 4};
}

// Carved letters stand one block apart, however wide each is, so that no two
// run together.
int CarvedWidth(const Sources& s, const std::string& text, int scale) {
  int blocks = -1;
  for (const char c : text)
    if (const Glyph* g = GlyphFor(s.glyphs, static_cast<unsigned char>(c))) {
      const auto [first, end] = InkColumns(*g);
      blocks += end - first + 1;
    }
  return std::max(0, blocks) * scale;
}

void CarvedText(Image& img, const Sources& s, const std::string& text, int x, int y, int scale) {
  const int cell = 8 * scale;
  int left = x;
  for (const char c : text) {
    const Glyph* g = GlyphFor(s.glyphs, static_cast<unsigned char>(c));
    if (g == nullptr) continue;
    auto ink = [&](int gx, int gy) {
      return gx >= 0 && gy >= 0 && gx < 8 && gy < 8 && (*g)[static_cast<size_t>(gy)][static_cast<size_t>(gx)] == '#';
    };
    const auto [first, end] = InkColumns(*g);
    const int ox = left - first * scale;
    left += (end - first + 1) * scale;
    for (int py = -scale; py < cell + scale; ++py)
      for (int px = -scale; px < cell + scale; ++px) {
        const int gx = px >= 0 ? px / scale : -1, gy = py >= 0 ? py / scale : -1;
        const int fx = px - gx * scale, fy = py - gy * scale;  // inside the block
        if (ink(gx, gy)) {
          // Stone face, bevelled towards the light.
          double f = 0.85 + 0.3 * Fractal((ox + px) * 0.15, (y + py) * 0.15, 1234, 3);
          if (!ink(gx, gy - 1) && fy < 2) f = 1.45;
          else if (!ink(gx - 1, gy) && fx < 2) f = 1.25;
          else if (!ink(gx, gy + 1) && fy >= scale - 2) f = 0.5;
          else if (!ink(gx + 1, gy) && fx >= scale - 2) f = 0.62;
          const double warm = std::clamp((y + py - 40) / 140.0, 0.0, 1.0);
          const uint32_t face = Mix(Pal(s, '4'), Pal(s, 'l'), 0.25 + 0.3 * warm);
          img.Set(ox + px, y + py, Shade(face, f));
        } else {
          // Dark rim around the letters so they read against the wall.
          const int ax = (px + scale / 2 >= 0) ? (px + scale / 2) / scale : -1;
          const int ay = (py + scale / 2 >= 0) ? (py + scale / 2) / scale : -1;
          if (ink(ax, ay) || ink(gx, gy - 1) || ink(gx - 1, gy))
            img.Blend(ox + px + 2, y + py + 3, Pal(s, 'o'), 0.8);
        }
      }
  }
}

void Torch(Image& img, const Sources& s, int x, int y) {
  img.Glow(x, y - 30, 130, Pal(s, 'F'), 0.45);
  img.Glow(x, y - 30, 60, Pal(s, 'y'), 0.4);
  // Drawn on the sprites' half-size grid, then doubled.
  Image t(20, 40, kKey);
  const int cx = 10, base = 22;  // flame base in t
  t.FillRect(cx - 2, base, 4, 16, Pal(s, 'o'));
  t.FillRect(cx - 1, base, 2, 15, Pal(s, 'K'));
  t.Set(cx - 1, base + 1, Pal(s, 'l'));
  t.FillRect(cx - 4, base + 8, 8, 3, Pal(s, 'o'));
  t.FillRect(cx - 3, base + 8, 6, 2, Pal(s, '2'));
  t.FillRect(cx - 3, base + 8, 6, 1, Pal(s, '4'));
  t.FillRect(cx - 3, base - 1, 6, 2, Pal(s, 'k'));
  for (int j = 0; j < 20; ++j)
    for (int i = -6; i <= 6; ++i) {
      const double v = j / 19.0;  // 0 top, 1 bottom
      const double width = 5.5 * std::sqrt(v) * (1.1 - 0.35 * v);
      const double wobble = 1.4 * std::sin(j * 0.55 + x * 0.1);
      const double d = std::abs(i - wobble * (1 - v)) / std::max(0.5, width);
      if (d > 1) continue;
      const double heat = (1 - d) * (0.35 + 0.75 * v);
      const uint32_t c = heat > 0.72 ? Pal(s, 'Y') : heat > 0.48 ? Pal(s, 'y') : heat > 0.22 ? Pal(s, 'F') : Pal(s, 'f');
      t.Set(cx + i, base - 20 + j, c);
    }
  img.Blit(t.Scaled(2), x - 20, y - 44, true);
}

// The title picture; without `menu`, the wall where the menu band and the
// version stand (the installer's page picture).
Image Title(const Sources& s, bool menu = true) {
  Image img(640, 480, kKey);
  // Dungeon wall of dark stone blocks.
  for (int row = 0; row * 20 < 480; ++row)
    for (int col = -1; col * 40 < 640; ++col) {
      const int x = col * 40 + (row % 2) * 20, y = row * 20;
      const double n = ValueNoise(col * 1.7, row * 1.3, 55);
      const uint32_t face = Shade(Pal(s, '2'), 0.55 + 0.25 * n);
      img.FillRect(x, y, 40, 20, Shade(Pal(s, '1'), 0.5));
      StoneBlock(img, x + 1, y + 1, 38, 18, face, 60 + static_cast<uint32_t>(row * 37 + col));
    }
  // The gate: an arch of blocks and a stair down into the dark.
  const int gx = 320, gy = 384, outer = 112, inner = 84;
  for (int y = 262; y < 480; ++y)
    for (int x = gx - outer; x < gx + outer; ++x) {
      const double dx = x - gx, dy = y < gy ? y - gy : 0;
      const double r = std::hypot(dx, dy);
      if (r >= outer) continue;
      if (r < inner) {
        // Inside: steps going down, each a little darker.
        const int step = y < gy ? 0 : (y - gy) / 16;
        const double depth = std::clamp(1.0 - (480 - y) / 200.0, 0.0, 1.0);
        uint32_t c = Shade(Pal(s, '2'), 0.1 + 0.55 * depth);
        if (y >= gy && (y - gy) % 16 < 3) c = Shade(Pal(s, '3'), 0.2 + 0.6 * depth);
        if (y < gy + 8) c = Rgb(8, 6, 10);
        if (y >= gy + 8) c = Shade(c, std::clamp((y - gy - 8) / 60.0, 0.15, 1.0));
        const double edge = std::abs(dx) / inner;
        c = Shade(c, 1.0 - 0.5 * edge * edge);
        (void)step;
        img.Set(x, y, c);
      } else {
        const double ang = std::atan2(dy, dx);
        const int block = static_cast<int>(std::floor((ang + 3.2) * 5.0)) + (y > gy ? (y - gy) / 24 * 3 : 0);
        const bool joint = std::abs(std::fmod((ang + 3.2) * 5.0, 1.0)) < 0.06 && y < gy;
        double f = 0.9 + 0.25 * Fractal(x * 0.12, y * 0.12, 99 + static_cast<uint32_t>(block), 3);
        if (r > outer - 3) f = 0.5;
        if (r < inner + 3) f = 1.35;
        uint32_t c = joint ? Pal(s, '1') : Shade(Pal(s, '3'), f);
        if (y > gy && (y - gy) % 24 == 0) c = Pal(s, '1');
        img.Set(x, y, c);
      }
    }
  Torch(img, s, 150, 350);
  Torch(img, s, 490, 350);
  // A sunken stone panel carries the name in carved letters.
  for (int y = 26; y < 170; ++y)
    for (int x = 16; x < 624; ++x) {
      uint32_t c = Shade(Pal(s, '1'), 0.7 + 0.3 * Fractal(x * 0.05, y * 0.05, 4321, 3));
      if (y < 30 || x < 20) c = Pal(s, 'o');
      else if (y >= 166 || x >= 620) c = Pal(s, '3');
      img.Set(x, y, c);
    }
  // Centred in the panel (y 26..169): the glyphs ink their rows 1 to 6.
  const int nameScale = 8;
  CarvedText(img, s, "MIRKHOLME", (640 - CarvedWidth(s, "MIRKHOLME", nameScale)) / 2, 98 - 4 * nameScale, nameScale);
  // Torchlight falls on the upper wall as well.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const double vign = std::hypot((x - 320) / 360.0, (y - 220) / 300.0);
      img.Set(x, y, Shade(img.At(x, y), std::clamp(1.15 - 0.55 * vign, 0.35, 1.1)));
    }
  if (!menu) return img;
  // The menu band stays dark and plain.
  img.FillRect(0, 200, 640, 60, Rgb(10, 8, 12));
  img.FillRect(0, 199, 640, 1, Pal(s, '1'));
  img.FillRect(0, 260, 640, 1, Pal(s, '1'));
  DrawText(img, s.plain, 640 - 16 * 4 - 8, 480 - 24, MIRK_VERSION);
  return img;
}

// ---- the window icon: a carved M on a stone shield ----
Image Icon(const Sources& s) {
  Image img(64, 64, 0x00000000u);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const double dx = std::max(0.0, std::abs(x - 31.5) - 22), dy = std::max(0.0, std::abs(y - 31.5) - 22);
      const double d = std::hypot(dx, dy);
      if (d > 9.5) continue;
      uint32_t c = Shade(Pal(s, '2'), 0.85 + 0.3 * Fractal(x * 0.2, y * 0.2, 7, 3));
      if (d > 7.5) c = Pal(s, 'o');
      else if (d > 6 && (x < 32 || y < 32)) c = Pal(s, '4');
      img.Set(x, y, c);
    }
  Image m(64, 64, kKey);
  CarvedText(m, s, "M", 8, 8, 7);
  img.Blit(m, 0, 0, true);
  img.Glow(50, 14, 10, Pal(s, 'y'), 0.5);
  return img;
}

}  // namespace

bool BuildPictures(const Sources& src, std::vector<Picture>& out, std::string& error) {
  std::vector<std::string> needed = {"ADVENTURER", "CHASEMARKER", "FOUNTAIN", "REFUSE", "SILVER", "GOLD",
                                     "GEMS",       "STAIRS",      "CHEST",    "THRONE", "ALTAR",  "BOX"};
  for (const Monster& m : kMonsters) needed.push_back(m.name);
  for (const auto& n : needed)
    if (!src.HasGrid(n)) {
      error = "no sprite " + n + " in the sources";
      return false;
    }
  auto add = [&](const std::string& path, Image img, Picture::Key key, int frames = 1) {
    if (key == Picture::Black) LiftBlacks(img);
    out.push_back({path, std::move(img), frames, key});
  };
  add("IMAGES/TITLE/image.png", Title(src), Picture::None);
  add("IMAGES/icon.png", Icon(src), Picture::None);
  add("IMAGES/walls.png", Walls(src), Picture::None);
  add("IMAGES/adventurer.png", src.Sprite("ADVENTURER"), Picture::Black);
  add("IMAGES/CHASEMARKER/image.png", ChaseMarker(src), Picture::None);
  add("IMAGES/LIGHT/image.png", LightMark(src), Picture::None);
  add("IMAGES/INN/image.png", Inn(src), Picture::None);
  add("IMAGES/INN/SIGN/animation.png", InnSign(src), Picture::Black, 6);
  add("IMAGES/HELP/image.png", Help(src), Picture::None);
  add("IMAGES/GRAYCUBE/image.png", GrayCube(), Picture::None);
  add("IMAGES/ELEVATOR/image.png", Elevator(src), Picture::Black);
  add("IMAGES/FIRE/image1.png", Fire(src, 0), Picture::Black);
  add("IMAGES/FIRE/image2.png", Fire(src, 1), Picture::Black);
  add("IMAGES/TELEPORT/image.png", Teleport(src), Picture::White);
  for (const char* c : {"WHITE", "BLACK", "GREEN", "RED"})
    add(std::string("IMAGES/FOUNTAIN/") + c + "/image.png", Fountain(src, c), Picture::Black);
  for (const Monster& m : kMonsters)
    add(std::string("IMAGES/") + m.name + "/image.png", src.Sprite(m.name), Picture::Black);
  for (const char* t : {"REFUSE", "SILVER", "GOLD"})
    add(std::string("IMAGES/") + t + "/image.png", src.Sprite(t), Picture::Black);
  const uint32_t glint = Rgb(0xf4, 0xf8, 0xff), core = Rgb(0xff, 0xff, 0xff);
  add("IMAGES/GEMS/animation.png",
      Strip(src.Sprite("GEMS"), 8, {{8, 7}, {15, 4}, {18, 10}, {29, 6}, {38, 4}, {40, 12}, {10, 5}, {30, 5}}, 4, glint,
            core),
      Picture::Black, 8);
  add("IMAGES/STAIRS/image.png", src.Sprite("STAIRS"), Picture::Black);
  add("IMAGES/CHEST/image.png", src.Sprite("CHEST"), Picture::Black);
  add("IMAGES/THRONE/animation.png",
      Strip(src.Sprite("THRONE"), 8, {{23, 5}, {13, 15}, {33, 15}, {23, 13}, {9, 29}, {37, 29}, {15, 4}, {31, 4}}, 4,
            glint, core),
      Picture::Black, 8);
  add("IMAGES/CUBE/animation.png", Cube(src), Picture::Black, 2);
  add("IMAGES/ALTAR/image.png", src.Sprite("ALTAR"), Picture::Black);
  add("IMAGES/BOX/animation.png", BoxStrip(src), Picture::Black, 4);
  add("FONTS/plain.png", src.plain, Picture::Magenta);
  add("FONTS/invert.png", src.invert, Picture::Magenta);
  add("FONTS/blue.png", src.blue, Picture::Magenta);
  return true;
}

Image InstallerPicture(const Sources& src) { return Title(src, false).Crop(68, 166, 164, 314); }

namespace {

// The window icon, enlarged by whole numbers so its pixels stay crisp, or
// shrunk by averaging the area each new pixel covers (colours weighted by
// their opacity, so the transparent corners leave no dark fringe).
std::vector<std::pair<int, Image>> IconSizes(const Sources& src, std::initializer_list<int> sizes) {
  const Image icon = Icon(src);
  std::vector<std::pair<int, Image>> out;
  for (const int size : sizes) {
    if (size % icon.w == 0) {
      out.emplace_back(size, icon.Scaled(size / icon.w));
      continue;
    }
    Image small(size, size, 0x00000000u);
    const double step = double(icon.w) / size;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        double sum[4] = {0, 0, 0, 0}, area = 0;
        for (int sy = int(y * step); sy < std::min(icon.h, int(std::ceil((y + 1) * step))); ++sy)
          for (int sx = int(x * step); sx < std::min(icon.w, int(std::ceil((x + 1) * step))); ++sx) {
            const double wx = std::min(sx + 1.0, (x + 1) * step) - std::max(double(sx), x * step);
            const double wy = std::min(sy + 1.0, (y + 1) * step) - std::max(double(sy), y * step);
            const uint32_t p = icon.At(sx, sy);
            const double a = double(p >> 24) / 255.0 * wx * wy;
            sum[0] += a;
            sum[1] += Red(p) * a;
            sum[2] += Green(p) * a;
            sum[3] += Blue(p) * a;
            area += wx * wy;
          }
        if (sum[0] <= 0) continue;
        const uint32_t alpha = uint32_t(std::lround(255.0 * sum[0] / area));
        small.Set(x, y, (alpha << 24) | (Rgb(int(std::lround(sum[1] / sum[0])), int(std::lround(sum[2] / sum[0])),
                                             int(std::lround(sum[3] / sum[0]))) & 0x00FFFFFFu));
      }
    out.emplace_back(size, std::move(small));
  }
  return out;
}

}  // namespace

std::vector<std::pair<int, Image>> DesktopIcons(const Sources& src) { return IconSizes(src, {16, 32, 48, 64, 128, 256}); }

std::vector<std::pair<int, Image>> WebIcons(const Sources& src) { return IconSizes(src, {192, 512}); }

}  // namespace mkmedia
