#pragma once
// The play state as tests reach it: Inside(game).monster.hitPoints,
// Inside(game).prompt.state ... Each name refers to a part of the play
// object's own state; the view's are Inside(game.View()) (view/test_view.h).

#include "play/dungeon_game.h"
#include "view/test_view.h"

class CDungeonGame::TestView {
 public:
  explicit TestView(CDungeonGame& game)
      : coeffs(game.state.coeffs),
        monster(game.state.monster),
        prompt(game.state.prompt),
        found(game.state.found),
        chase(game.state.chase),
        throneChannel(game.state.throneChannel) {}

  DungeonCoeffs& coeffs;
  Foe& monster;
  Prompt& prompt;
  Found& found;
  ChaseSlot (&chase)[CHASE_SLOTS];
  int32_t& throneChannel;
};

inline CDungeonGame::TestView Inside(CDungeonGame& game) { return CDungeonGame::TestView(game); }
