#pragma once
// The play object's state as tests reach it: the view's groups
// (view/test_view.h) and the play half's own.

#include "play/dungeon_game.h"
#include "view/test_view.h"

class CDungeonGame::TestView : public CGameView::TestView {
 public:
  explicit TestView(CDungeonGame& game) : CGameView::TestView(game), found(game.found), chase(game.chase) {}

  Found& found;
  ChaseSlot (&chase)[CHASE_SLOTS];
};

inline CDungeonGame::TestView Inside(CDungeonGame& game) { return CDungeonGame::TestView(game); }
