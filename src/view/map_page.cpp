// The map of where the hero has been, in the view's place: the known cells
// of the level around the hero, six pixels a cell, drawn by the same code as
// mirkholme-map's pictures.

#include "rules/known_cells.h"
#include "view/game_view.h"
#include "view/level_picture.h"

namespace {

// 58 by 50 cells fill the view, two pixels in from its edges; the hero's cell
// is the 30th across and the 26th down.
constexpr int32_t kColumns = 58;
constexpr int32_t kRows = 50;
constexpr int32_t kHeroColumn = 29;
constexpr int32_t kHeroRow = 25;
constexpr uint32_t kHeroRing = 0xFF60B0;

}  // namespace

void CGameView::DrawMapPage(const CKnownCells& cells, int32_t x, int32_t y, int32_t z, const std::string& note) {
  static_assert(2 + kHeroColumn * kMapCellPixels == kMapHeroLeft && 2 + kHeroRow * kMapCellPixels == kMapHeroTop);
  static_assert(2 + kColumns * kMapCellPixels < ViewRect.right && 2 + kRows * kMapCellPixels < ViewRect.bottom);
  screen.FillRect(&ViewRect, kMapBackground);
  MapPixels pixels{screen.Pixels(), screen.GetWidth(), screen.GetHeight(), 0};
  if (pixels.pixels == nullptr) return;
  const MapArea area{int32_t(int64_t(x) - kHeroColumn), int32_t(int64_t(y) - kHeroRow), kColumns, kRows, 2, 2};
  DrawLevelCells(pixels, state.coeffs, z, area, [&](int32_t cx, int32_t cy) { return cells.Knows(cx, cy, z); });
  // A ring inside the hero's cell, leaving the feature's mark seen within it.
  pixels.Fill(kMapHeroLeft + 1, kMapHeroTop + 1, 5, 1, kHeroRing);
  pixels.Fill(kMapHeroLeft + 1, kMapHeroTop + 5, 5, 1, kHeroRing);
  pixels.Fill(kMapHeroLeft + 1, kMapHeroTop + 2, 1, 3, kHeroRing);
  pixels.Fill(kMapHeroLeft + 5, kMapHeroTop + 2, 1, 3, kHeroRing);
  if (!note.empty()) screen.DrawText(0, 0, note.c_str(), fonts.plain);
}
