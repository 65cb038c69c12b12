// The map of where the hero has been, in the view's place: the known cells
// of the level around the hero, drawn by the same code as mirkholme-map's
// pictures (six pixels a cell) and shown twice as large, each pixel a block
// of two by two.

#include <vector>

#include "rules/known_cells.h"
#include "view/game_view.h"
#include "view/level_picture.h"

namespace {

constexpr int kZoom = 2;
constexpr int kWidth = (ViewRect.right - ViewRect.left) / kZoom;
constexpr int kHeight = (ViewRect.bottom - ViewRect.top) / kZoom;
// 29 by 25 cells fill the view, a pixel in from its edges; the hero's cell
// is the 15th across and the 13th down.
constexpr int32_t kColumns = 29;
constexpr int32_t kRows = 25;
constexpr int32_t kHeroColumn = 14;
constexpr int32_t kHeroRow = 12;
constexpr int kInset = 1;
constexpr uint32_t kHeroRing = 0xFF60B0;

}  // namespace

void CGameView::DrawMapPage(const CKnownCells& cells, int32_t x, int32_t y, int32_t z, const std::string& note) {
  static_assert(kZoom * (kInset + kHeroColumn * kMapCellPixels) == kMapHeroLeft &&
                kZoom * (kInset + kHeroRow * kMapCellPixels) == kMapHeroTop);
  static_assert(kInset + kColumns * kMapCellPixels < kWidth && kInset + kRows * kMapCellPixels < kHeight);
  std::vector<uint32_t> block(size_t(kWidth) * kHeight, kMapBackground);
  MapPixels pixels{block.data(), kWidth, kHeight, 0};
  const MapArea area{int32_t(int64_t(x) - kHeroColumn), int32_t(int64_t(y) - kHeroRow), kColumns, kRows, kInset,
                     kInset};
  DrawLevelCells(pixels, state.coeffs, z, area, [&](int32_t cx, int32_t cy) { return cells.Knows(cx, cy, z); });
  // A ring inside the hero's cell, leaving the feature's mark seen within it.
  const int hx = kMapHeroLeft / kZoom, hy = kMapHeroTop / kZoom;
  pixels.Fill(hx + 1, hy + 1, 5, 1, kHeroRing);
  pixels.Fill(hx + 1, hy + 5, 5, 1, kHeroRing);
  pixels.Fill(hx + 1, hy + 2, 1, 3, kHeroRing);
  pixels.Fill(hx + 5, hy + 2, 1, 3, kHeroRing);
  // What stood in the view's place, its text too, is covered first.
  screen.FillRect(&ViewRect, kMapBackground);
  for (int py = 0; py < kHeight * kZoom; ++py) {
    for (int px = 0; px < kWidth * kZoom; ++px) {
      screen.SetPixel(ViewRect.left + px, ViewRect.top + py, block[size_t(py / kZoom) * kWidth + size_t(px / kZoom)]);
    }
  }
  if (!note.empty()) screen.DrawText(0, 0, note.c_str(), fonts.plain);
}
