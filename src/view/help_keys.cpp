// The help picture with the keys the player chose: each changed line's
// letters are taken off the stone (filled from the pixels around them) and
// the line is written again in the plain font.
#include <string>
#include <vector>

#include "view/game_view.h"

namespace {

// The help picture's lines with the keys in force.
std::vector<std::string> LinesWith(const CKeyBindings& keys) {
  return HelpPictureLines([&keys](const KeyBinding& row) {
    const BoundKeys& bound = keys.KeysOf(row.command);
    int count = 0;
    while (count < kMaxBoundKeys && bound.keys[count] != 0) ++count;
    return HelpLine(row, bound.keys, count);
  });
}

// Fills the pixels of `help` that `mask` marks (a band `height` rows tall
// from `top`) from their unmarked neighbours, a ring at a time, so that the
// letters' strokes take the colour of the stone around them.
void FillFromAround(CSurface& help, std::vector<uint8_t>& mask, int top, int height) {
  const int width = help.GetWidth();
  bool left = true;
  while (left) {
    left = false;
    std::vector<uint8_t> next = mask;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (!mask[size_t(y) * width + x]) continue;
        int r = 0, g = 0, b = 0, n = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || nx >= width || top + ny < 0 || top + ny >= help.GetHeight()) continue;
            if (ny >= 0 && ny < height && mask[size_t(ny) * width + nx]) continue;
            const uint32_t c = help.GetPixel(nx, top + ny);
            r += int((c >> 16) & 0xFF);
            g += int((c >> 8) & 0xFF);
            b += int(c & 0xFF);
            ++n;
          }
        }
        if (n == 0) {
          left = true;
          continue;
        }
        help.SetPixel(x, top + y, uint32_t((r / n) << 16 | (g / n) << 8 | (b / n)));
        next[size_t(y) * width + x] = 0;
      }
    }
    if (next == mask) break;  // nothing around to take from
    mask.swap(next);
  }
}

}  // namespace

void CGameView::RedrawHelpKeys(const CKeyBindings& keys) {
  CSurface& help = pictures.help;
  if (help.GetWidth() <= 0 || !fonts.plain.IsFont()) return;
  const std::vector<std::string> made = LinesWith(CKeyBindings{});
  const std::vector<std::string> now = LinesWith(keys);
  for (size_t i = 0; i < made.size() && i < now.size(); ++i) {
    if (made[i] == now[i]) continue;
    const int top = kHelpTextTop + kHelpLineStep * int(i);
    // Where the made line's letters are: drawn alone on black (no letter
    // pixel of the plain font is black).
    CSurface letters;
    letters.CreateSurface(help.GetWidth(), FONT_CELL);
    letters.FillRect(nullptr, 0);
    letters.DrawText(kHelpTextX, 0, made[i].c_str(), fonts.plain);
    std::vector<uint8_t> mask(size_t(help.GetWidth()) * FONT_CELL, 0);
    for (int y = 0; y < FONT_CELL; ++y) {
      for (int x = 0; x < help.GetWidth(); ++x) mask[size_t(y) * help.GetWidth() + x] = letters.GetPixel(x, y) != 0;
    }
    FillFromAround(help, mask, top, FONT_CELL);
    help.DrawText(kHelpTextX, top, now[i].c_str(), fonts.plain);
  }
}
