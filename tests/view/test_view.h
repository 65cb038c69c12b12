#pragma once
// The view's state as tests reach it: Inside(view).shown.sprite,
// Inside(view).prompt.state ... Each name refers to the view's own member.

#include "view/game_view.h"

class CGameView::TestView {
 public:
  explicit TestView(CGameView& view)
      : sounds(view.sounds),
        pictures(view.pictures),
        fonts(view.fonts),
        sprites(view.sprites),
        coeffs(view.coeffs),
        neighbourhood(view.neighbourhood),
        shown(view.shown),
        sparkle(view.sparkle),
        messages(view.messages),
        monster(view.monster),
        prompt(view.prompt) {}

  Sounds& sounds;
  Pictures& pictures;
  Fonts& fonts;
  std::unique_ptr<CAnimStrip> (&sprites)[SPRITE_SLOTS];
  DungeonCoeffs& coeffs;
  CellWord (&neighbourhood)[16];
  Shown& shown;
  Sparkle& sparkle;
  MessageWindow& messages;
  Foe& monster;
  Prompt& prompt;
};

inline CGameView::TestView Inside(CGameView& view) { return CGameView::TestView(view); }
