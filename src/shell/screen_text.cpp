// The text kept beside a picture's pixels.
#include "shell/screen_text.h"

#include <algorithm>
#include <cstdlib>

#include "shell/display_kit.h"

namespace {

// A glyph is gone when its middle is drawn over: the status panel's fill
// reaches one row of pixels into the message window's first line, which
// still reads.
bool Covers(const CRect& r, int x, int y) {
  // A glyph is tested by one point, its cell's middle, with `right` and `bottom` exclusive. With
  // 16-pixel cells, a glyph at y = 0 has its middle at row 8: a rectangle with bottom 8 leaves it,
  // one with bottom 9 takes it.
  const int cx = x + FONT_CELL / 2;
  const int cy = y + FONT_CELL / 2;
  return cx >= r.left && cx < r.right && cy >= r.top && cy < r.bottom;
}

bool IsCursor(char c) { return c == '|' || c == '{'; }

}  // namespace

void CScreenText::Draw(int x, int y, const char* text, bool apostropheIsGap, int w, int h) {
  if (!text) return;
  int penX = x;
  for (const char* p = text; *p; ++p) {
    const int code = static_cast<unsigned char>(*p);
    // A skipped code leaves the pen where it was, so the next character closes up to the last one.
    if (code < FONT_FIRST_CODE || code > FONT_LAST_CODE) continue;
    const CRect cell{penX, y, penX + FONT_CELL, y + FONT_CELL};
    if (penX >= w) break;
    if (penX > -FONT_CELL && y > -FONT_CELL && y < h) {
      // The old glyphs go before the new one is noted; otherwise text redrawn in place would be
      // read twice.
      Cover(cell);
      glyphs.push_back(Glyph{penX, y, apostropheIsGap && *p == '\'' ? ' ' : *p});
    }
    penX += FONT_CELL;
  }
}

void CScreenText::Cover(const CRect& rect) {
  std::erase_if(glyphs, [&](const Glyph& g) { return Covers(rect, g.x, g.y); });
}

void CScreenText::CopyFrom(const CScreenText& from, const CRect& source, int dx, int dy) {
  if (&from == this) {
    // The loop below erases from and appends to `glyphs`, which would invalidate its own iteration
    // if both were the same object, so a snapshot is the source.
    const CScreenText copy = from;
    CopyFrom(copy, source, dx, dy);
    return;
  }
  for (const Glyph& g : from.glyphs) {
    // A glyph cut by the source's edge comes along while its middle does.
    if (!Covers(source, g.x, g.y)) continue;
    const int x = g.x - source.left + dx;
    const int y = g.y - source.top + dy;
    std::erase_if(glyphs, [&](const Glyph& old) { return old.x == x && old.y == y; });
    glyphs.push_back(Glyph{x, y, g.c});
  }
}

std::vector<ScreenLine> CScreenText::Lines() const {
  std::vector<Glyph> sorted = glyphs;
  std::sort(sorted.begin(), sorted.end(), [](const Glyph& a, const Glyph& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  });
  std::vector<ScreenLine> lines;
  ScreenLine run;
  // A cursor moves `next` on without adding text, so 'A', '|', 'B' in neighbouring cells read
  // "AB".
  int next = 0;  // where the run's next glyph would stand
  bool open = false;
  auto close = [&] {
    while (!run.text.empty() && run.text.back() == ' ') run.text.pop_back();
    if (open && !run.text.empty()) lines.push_back(run);
    open = false;
  };
  for (const Glyph& g : sorted) {
    if (!open || g.y != run.y || g.x != next) {
      close();
      run = ScreenLine{g.x, g.y, ""};
      open = true;
    }
    if (!IsCursor(g.c) && !(run.text.empty() && g.c == ' ')) {
      // Leading blanks are not stored, so the run starts at its first visible glyph: a blank at 0
      // and 'A' at 16 give x = 16.
      if (run.text.empty()) run.x = g.x;
      run.text += g.c;
    }
    next = g.x + FONT_CELL;
  }
  close();
  return lines;
}

std::vector<ScreenLine> AddedLines(const std::vector<ScreenLine>& before, const std::vector<ScreenLine>& now) {
  std::vector<ScreenLine> added;
  for (const ScreenLine& line : now) {
    const bool shown = std::any_of(before.begin(), before.end(), [&](const ScreenLine& old) {
      return old.y == line.y && std::abs(old.x - line.x) < FONT_CELL / 2 && old.text == line.text;
    });
    if (!shown) added.push_back(line);
  }
  return added;
}
