/*
 * Turns the text sources into pixels: palette characters become colours, sprite blocks become rows
 * of characters, and a grid is shaded, outlined and only then coloured into an Image. Shading and
 * outlining work on characters, so the palette must be loaded before a grid is rendered. Both
 * loaders stop at the first error with a message, and what they had stored by then stays in the
 * caller's maps.
 */
#include "art.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "source_lines.h"

namespace mkmedia {
namespace {

bool IsClear(char c) { return c == '.' || c == ' '; }

}  // namespace

bool Palette::Load(const std::string& path, std::string& error) {
  SourceLines source(path);
  if (!source.Opened(error)) return false;
  std::string t;
  while (source.NextTrimmed(t)) {
    std::istringstream words(t);
    std::string kind;
    words >> kind;
    if (kind == "colour") {
      std::string ch, hex;
      words >> ch >> hex;
      if (ch.size() != 1 || hex.size() != 6) return source.Fail(error, "bad colour line");
      // The digits are red, green, blue, and the OR makes the colour opaque: d8d0bc is stored as
      // 0xFFD8D0BC.
      colours[ch[0]] = 0xFF000000u | static_cast<uint32_t>(std::stoul(hex, nullptr, 16));
    } else if (kind == "ramp") {
      std::string chars;
      words >> chars;
      // Each character keeps the whole ramp and its own place in it; one listed in two ramps keeps
      // the later.
      for (size_t i = 0; i < chars.size(); ++i) rampOf[chars[i]] = {chars, static_cast<int>(i)};
    } else if (kind == "outline") {
      std::string ch;
      words >> ch;
      if (!ch.empty()) outline = ch[0];
    } else {
      return source.Fail(error, "unknown line");
    }
  }
  // Checked once the file is read, so a ramp line may stand above the colours it uses.
  for (const auto& [c, r] : rampOf)
    if (!Has(c)) {
      error = path + ": ramp char '" + std::string(1, c) + "' has no colour";
      return false;
    }
  // Set last, so the two blanks are the key whatever the file says, and Has accepts them in sprite
  // rows.
  colours['.'] = kKey;
  colours[' '] = kKey;
  return true;
}

uint32_t Palette::Of(char c) const {
  const auto it = colours.find(c);
  return it == colours.end() ? kKey : it->second;
}

char Palette::Step(char c, int step) const {
  const auto it = rampOf.find(c);
  if (it == rampOf.end()) return c;
  const auto& [ramp, index] = it->second;
  // The ends of a ramp hold: on a ramp of five, index 4 stepped by +1 stays 4.
  const int n = std::clamp(index + step, 0, static_cast<int>(ramp.size()) - 1);
  return ramp[static_cast<size_t>(n)];
}

bool LoadGrids(const std::string& folder, std::map<std::string, Grid>& grids, std::string& error) {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) {
    error = "cannot list " + folder;
    return false;
  }
  // Directory order is unspecified; sorting makes the first error reported the same from run to
  // run.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    // Listed a moment ago: one that does not open reads as empty.
    SourceLines source(file.string());
    std::string line;
    Grid* g = nullptr;
    auto fail = [&](const std::string& why) { return source.Fail(error, why); };
    for (;;) {
      // A null g means between blocks, where lines are read trimmed. Inside a block they are read
      // with Next instead, as blanks are part of a row.
      if (g == nullptr) {
        if (!source.NextTrimmed(line)) break;
        std::istringstream words(line);
        std::string kind, name;
        int w = 0, h = 0;
        words >> kind >> name >> w >> h;
        if (kind != "sprite" || name.empty() || w <= 0 || h <= 0) return fail("expected 'sprite NAME W H'");
        if (grids.count(name)) return fail("sprite " + name + " defined twice");
        // Pointers to map elements survive later insertions, so g stays good until its "end".
        g = &grids[name];
        g->name = name;
        g->w = w;
        g->h = h;
        std::string option;
        while (words >> option) {
          if (option == "flat") g->shade = false;
          else if (option == "bare") g->outline = false;
          else return fail("unknown option " + option);
        }
        continue;
      }
      if (!source.Next(line)) break;
      if (Trim(line) == "end") {
        // Grid::At indexes rows by h and w without looking at their real size, so both are
        // enforced while loading.
        if (static_cast<int>(g->rows.size()) != g->h) return fail(g->name + ": wrong number of rows");
        g = nullptr;
        continue;
      }
      // Rows are written between '|' marks so that trailing blanks survive editors.
      const size_t a = line.find('|');
      const size_t b = line.rfind('|');
      if (a == std::string::npos || b == a) return fail(g->name + ": row must be written |...|");
      std::string row = line.substr(a + 1, b - a - 1);
      if (static_cast<int>(row.size()) != g->w)
        return fail(g->name + ": row width " + std::to_string(row.size()) + ", want " + std::to_string(g->w));
      g->rows.push_back(row);
    }
    if (g != nullptr) return fail(g->name + ": missing 'end'");
  }
  return true;
}

Image RenderGrid(const Grid& g, const Palette& pal) {
  // Changes go to a copy while neighbours are read from g, so a pixel already shaded cannot affect
  // the next.
  Grid work = g;
  // Shading first, on the figure's own pixels, judged against the outside.
  if (g.shade) {
    auto outside = [&](int x, int y) {
      const char c = g.At(x, y);
      return IsClear(c) || c == pal.outline;
    };
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        const char c = g.At(x, y);
        if (IsClear(c) || c == pal.outline) continue;
        const bool lit = outside(x, y - 1) || outside(x - 1, y);
        const bool dim = outside(x, y + 1) || outside(x + 1, y);
        // A pixel open on both sides, as in a line one pixel wide, keeps its own shade.
        if (lit && !dim) work.Put(x, y, pal.Step(c, +1));
        else if (dim && !lit) work.Put(x, y, pal.Step(c, -1));
      }
  }
  if (g.outline) {
    // A second copy, or each new outline pixel would count as figure and the outline would spread
    // across the grid.
    const Grid before = work;
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) {
        if (!IsClear(before.At(x, y))) continue;
        const bool touches = !IsClear(before.At(x - 1, y)) || !IsClear(before.At(x + 1, y)) ||
                             !IsClear(before.At(x, y - 1)) || !IsClear(before.At(x, y + 1));
        if (touches) work.Put(x, y, pal.outline);
      }
  }
  Image out(g.w, g.h);
  for (int y = 0; y < g.h; ++y)
    for (int x = 0; x < g.w; ++x) out.Set(x, y, pal.Of(work.At(x, y)));
  return out;
}

Grid Recolour(Grid g, const std::map<char, char>& swaps) {
  // One lookup a cell, so swaps do not chain: with a to b and b to c, an a ends as b.
  for (auto& row : g.rows)
    for (auto& c : row) {
      const auto it = swaps.find(c);
      if (it != swaps.end()) c = it->second;
    }
  return g;
}

}  // namespace mkmedia
