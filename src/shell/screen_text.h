#pragma once
// The text on a picture, kept beside its pixels for a player who cannot see
// them (the page's live region reads it to a screen reader) and for any
// reader of what the screen says. A surface that keeps its text records each
// glyph that DrawText puts on it; a fill or a copy over a glyph takes it
// away, and a copy from a surface that keeps text brings that text along.
// Nothing is kept unless asked for (CSurface::KeepText): the game's own
// drawing costs nothing more.

#include <cstdint>
#include <string>
#include <vector>

struct CRect;

// One run of text on one row, as a player reads it.
struct ScreenLine {
  int x = 0;  // the first glyph's left edge
  int y = 0;  // the row's top
  std::string text;
  bool operator==(const ScreenLine& other) const = default;
};

class CScreenText {
 public:
  // `text` drawn at (x, y), 16 pixels a character, codes outside 32..127
  // skipped (as DrawText draws it), on a picture of w x h: glyphs wholly
  // outside it are not seen. `apostropheIsGap`: the font shows an
  // apostrophe as an empty cell, the status panel's word gap.
  void Draw(int x, int y, const char* text, bool apostropheIsGap, int w, int h);
  // Whatever lies under `rect` is drawn over: its glyphs are gone.
  void Cover(const CRect& rect);
  // `from`'s glyphs inside `source` (clipped), moved by (dx, dy).
  void CopyFrom(const CScreenText& from, const CRect& source, int dx, int dy);
  void Clear() { glyphs.clear(); }
  bool Empty() const { return glyphs.empty(); }

  // The runs of glyphs side by side, rows top to bottom, each row left to
  // right; a run ends at an empty cell. The input cursors ('|', '{') are no
  // text, and trailing blanks are dropped; empty runs are left out.
  std::vector<ScreenLine> Lines() const;

 private:
  struct Glyph {
    int x;
    int y;
    char c;
  };
  std::vector<Glyph> glyphs;
};

// The lines of `now` that `before` did not show: a line counts as the same
// when it reads the same on the same row less than half a character away
// (the title's picture trembles by a pixel or two).
std::vector<ScreenLine> AddedLines(const std::vector<ScreenLine>& before, const std::vector<ScreenLine>& now);
