// The dungeon view: a top-down picture of the adventurer's cell and what can
// be seen from it, with the help and inn pictures as its two other modes.

#include "rules/character.h"
#include "rules/known_cells.h"
#include "view/game_view.h"

namespace {

// Walls are "open" to sight for codes 0 and 1.
bool Open(int32_t code) { return code < 2; }

// The entry indexes the neighbourhood, four entries to a row with the adventurer at 5; x and y are
// screen pixels. A cell is six 16-pixel tiles from wall to wall, so entry 10, whose corner is tile
// (15, 12), has its mark three tiles in, at (288, 240).
struct LightMark {
  int entry;
  int x;
  int y;
};

// The eight cells around the adventurer, each marked in its middle.
constexpr LightMark kLightMarks[8] = {
    {0, 96, 48}, {4, 96, 144}, {8, 96, 240}, {9, 192, 240},
    {10, 288, 240}, {6, 288, 144}, {2, 288, 48}, {1, 192, 48},
};

}  // namespace

// A cell's east and south walls are read from its neighbours: the way east from 5 is W(6), the way
// south N(9). One open way is enough for a corner, so entry 0 shows through N(5) and W(1) or
// through W(5) and N(4).
bool ViewShowsCell(const CellWord (&cells)[kNeighbourhoodSize], int entry) {
  auto N = [&cells](int k) { return Open(NorthWall(cells[k])); };
  auto W = [&cells](int k) { return Open(WestWall(cells[k])); };
  // As DrawDungeonWalls reaches each cell: straight through one wall, or
  // round a corner through two.
  switch (entry) {
    case 5: return true;
    case 1: return N(5);
    case 4: return W(5);
    case 6: return W(6);
    case 9: return N(9);
    case 0: return (N(5) && W(1)) || (N(4) && W(5));
    case 2: return (N(5) && W(2)) || (W(6) && N(6));
    case 8: return (W(5) && N(8)) || (N(9) && W(9));
    case 10: return (W(6) && N(10)) || (N(9) && W(10));
    default: return false;
  }
}

// Column and row count 16-pixel tiles. Seven tiles span a six-tile cell, so neighbouring walls
// share their end tile and corners close.
void CGameView::DrawWallH(int32_t code, int32_t column, int32_t row) {
  if (code < 2) return;
  for (int32_t i = 0; i <= 6; ++i) {
    screen.BltFast(16 * (column + i), 16 * row, pictures.walls, &pictures.wallTiles[0], BLT_OPAQUE);
  }
  // Code 2 changes just the middle three tiles; the shared ends stay wallTiles[0], so the order in
  // which walls overlap does not show.
  if (code == 2) {
    for (int32_t i = 2; i <= 4; ++i) {
      screen.BltFast(16 * (column + i), 16 * row, pictures.walls, &pictures.wallTiles[1], BLT_OPAQUE);
    }
  }
}

void CGameView::DrawWallV(int32_t code, int32_t column, int32_t row) {
  if (code < 2) return;
  for (int32_t i = 0; i <= 6; ++i) {
    screen.BltFast(16 * column, 16 * (row + i), pictures.walls, &pictures.wallTiles[0], BLT_OPAQUE);
  }
  if (code == 2) {
    for (int32_t i = 2; i <= 4; ++i) {
      screen.BltFast(16 * column, 16 * (row + i), pictures.walls, &pictures.wallTiles[2], BLT_OPAQUE);
    }
  }
}

void CGameView::DrawLightMarks() {
  for (const LightMark& mark : kLightMarks) {
    // Walls are not consulted here: a feature behind a closed wall is marked too.
    if (FeatureCode(neighbourhood[mark.entry]) == 0) continue;
    screen.BltFast(mark.x, mark.y, pictures.light, nullptr, BLT_OPAQUE);
  }
}

void CGameView::DrawDungeonWalls() {
  const CellWord* n = neighbourhood;
  auto N = [n](int k) { return NorthWall(n[k]); };
  auto W = [n](int k) { return WestWall(n[k]); };

  // Walls of the adventurer's cell hide what lies beyond them; a corner cell
  // needs both walls on its path open.
  if (Open(N(5)) && Open(W(1))) DrawWallH(N(0), 3, 0);
  // Each way round a corner reveals a different outer wall: by entry 1 the north wall of entry 0,
  // by entry 4 its west wall.
  if (Open(N(4)) && Open(W(5))) DrawWallV(W(0), 3, 0);
  if (Open(N(5))) {
    DrawWallH(N(1), 9, 0);
    DrawWallV(W(1), 9, 0);
    DrawWallV(W(2), 15, 0);
  }
  if (Open(N(5)) && Open(W(2))) DrawWallH(N(2), 15, 0);
  if (Open(W(6)) && Open(N(6))) DrawWallV(W(3), 21, 0);
  // The four walls of the adventurer's own cell, W(5), N(5), W(6) and N(9), need no open wall
  // before them.
  DrawWallV(W(5), 9, 6);
  DrawWallH(N(5), 9, 6);
  DrawWallV(W(6), 15, 6);
  if (Open(W(5))) {
    DrawWallV(W(4), 3, 6);
    DrawWallH(N(4), 3, 6);
    DrawWallH(N(8), 3, 12);
  }
  if (Open(W(6))) {
    DrawWallH(N(6), 15, 6);
    DrawWallV(W(7), 21, 6);
    DrawWallH(N(10), 15, 12);
  }
  if (Open(W(6)) && Open(N(10))) DrawWallV(W(11), 21, 12);
  if (Open(N(9))) {
    DrawWallV(W(10), 15, 12);
    DrawWallV(W(9), 9, 12);
  }
  if (Open(W(5)) && Open(N(8))) DrawWallV(W(8), 3, 12);
  DrawWallH(N(9), 9, 12);
  // N(14) is the south wall of entry 10; the outer row and column serve only to close the far
  // sides.
  if (Open(N(9)) && Open(W(10))) DrawWallH(N(14), 15, 18);
  if (Open(N(9))) DrawWallH(N(13), 9, 18);
  if (Open(N(9)) && Open(W(9))) DrawWallH(N(12), 3, 18);
}

// Help goes before the inn, and the inn before the map. Nothing is flipped here, so callers can
// draw on top before they call Flip.
void CGameView::DrawView(float frameTime, int32_t x, int32_t y, int32_t z) {
  if (shown.help) {
    screen.BltFast(0, 0, pictures.help, nullptr, BLT_OPAQUE);
    return;
  }
  if (shown.inn) {
    screen.FillRect(&InnRect, 0);
    screen.BltFast(148, 44, pictures.inn, nullptr, BLT_OPAQUE);
    // The sign moves 30 pixels for each unit of frameTime and starts again at 75, so its x runs
    // from 128 to 202. A frameTime of 0 leaves it in place.
    shown.innSignOffset = shown.innSignOffset + frameTime * 30.0f;
    if (shown.innSignOffset >= 75.0f) shown.innSignOffset = 0;
    if (pictures.innSign) pictures.innSign->DrawAt(frameTime, screen, 128 + int32_t(shown.innSignOffset), 54);
  } else {
    screen.FillRect(&ViewRect, 0);
    // Must come first: the walls, the known cells and the light marks all read this neighbourhood.
    FillNeighbourhood(neighbourhood, state.coeffs, x, y, z);
    DrawDungeonWalls();
    if (knownCells != nullptr) {
      for (int entry : {0, 1, 2, 4, 5, 6, 8, 9, 10}) {
        if (!ViewShowsCell(neighbourhood, entry)) continue;
        // Entry 8 gives x - 1, y + 1. The sums are made in 64 bits so that a position at the limit
        // of int32_t cannot overflow.
        knownCells->Mark(int32_t(int64_t(x) + entry % 4 - 1), int32_t(int64_t(y) + entry / 4 - 1), z);
      }
    }
    if (character.effects[EFFECT_LIGHT] > 0) DrawLightMarks();
  }
  if (shown.adventurer) DrawAdventurer();
  if (shown.sprite != nullptr) shown.sprite->DrawOnView(frameTime, screen);
}

void CGameView::DrawAdventurer() { screen.BltFast(kAdventurerX, kAdventurerY, pictures.adventurer, nullptr, BLT_KEYED); }

void CGameView::DrawViewHere() { DrawView(0, character.posX, character.posY, character.posZ); }

// The sprite stays owned by its slot and is drawn by each map or inn redraw until replaced or
// hidden. An empty slot shows none.
void CGameView::ShowSprite(int32_t slot, int32_t offsetX, int32_t offsetY) {
  CAnimStrip* sprite = sprites[slot].get();
  shown.sprite = sprite;
  if (sprite != nullptr) sprite->SetOffset(offsetX, offsetY);
  DrawViewHere();
  Flip();
}

void CGameView::HideSprite() {
  shown.sprite = nullptr;
  DrawViewHere();
  Flip();
}

// Later DrawView calls repaint the inn picture and sign but not these three lines of text.
void CGameView::ShowInnScreen(const char* line1, const char* line2, const char* line3) {
  shown.inn = 1;
  screen.FillRect(&ViewRect, 0);
  shown.innSignOffset = 0;
  ShowAdventurer();
  screen.BltFast(148, 44, pictures.inn, nullptr, BLT_OPAQUE);
  if (pictures.innSign) pictures.innSign->DrawAt(0, screen, 128, 54);
  screen.DrawText(60, 200, line1, fonts.plain);
  screen.DrawText(72, 216, line2, fonts.plain);
  screen.DrawText(84, 232, line3, fonts.plain);
  if (shown.adventurer) DrawAdventurer();
  Flip();
}

// Judges by the neighbourhood as last filled; DrawView does not refill it while help or the inn is
// shown.
bool CGameView::CanMove(int32_t direction) const { return CanMoveFrom(neighbourhood, direction); }

void CGameView::SinkAdventurer() {
  // One pixel down and one row shorter each step, into the floor.
  for (int32_t i = 0; i < 48; ++i) {
    PauseMs(10);
    DrawViewHere();
    // The figure loses rows from its feet while its lower edge stays at kAdventurerY + 48: step 47
    // draws one row at kAdventurerY + 47. The redraw before it wipes the previous step.
    const CRect figure{0, 0, 48, 48 - i};
    screen.BltFast(kAdventurerX, kAdventurerY + i, pictures.adventurer, &figure, BLT_KEYED);
    Flip();
  }
}

void CGameView::RiseInElevator() {
  for (int32_t i = 0; i < 200; ++i) {
    PauseMs(10);
    DrawViewHere();
    // The last steps reach y = -65; BltFast cuts off the rows above the screen.
    screen.BltFast(183, 134 - i, pictures.elevator, nullptr, BLT_KEYED);
    Flip();
  }
}

void CGameView::ShowGrayCube() {
  screen.BltFast(0, 0, pictures.grayCube, nullptr, BLT_OPAQUE);
  DrawAdventurer();
}

void CGameView::DrawFireFrame(int32_t frame) {
  DrawViewHere();
  const CSurface& flame = (frame % 2 == 1) ? pictures.fire1 : pictures.fire2;
  screen.BltFast(163, 134, flame, nullptr, BLT_KEYED);
  // Drawn again because the flame has just covered what DrawViewHere put there.
  if (shown.sprite != nullptr) shown.sprite->DrawOnView(0, screen);
}

void CGameView::DrawChaseColumn() {
  // Slot 19 still follows but has no marker: the column holds 19.
  constexpr int32_t kMarkedSlots = 19;
  screen.FillRect(&ChaseRect, 0);
  for (int32_t i = 0; i < kMarkedSlots; ++i) {
    // A negative type is an empty slot; its place stays blank, so markers keep their slot's row.
    if (state.chase[i].type >= 0) screen.BltFast(352, 16 * i, pictures.chaseMarker, nullptr, BLT_OPAQUE);
  }
}
