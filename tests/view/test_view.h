#pragma once
// The view's state as tests reach it: Inside(view).shown.sprite,
// Inside(view).messages.line ... Each name refers to the view's own member.

#include "view/game_view.h"

class CGameView::TestView {
 public:
  explicit TestView(CGameView& view)
      : sounds(view.sounds),
        pictures(view.pictures),
        fonts(view.fonts),
        sprites(view.sprites),
        neighbourhood(view.neighbourhood),
        shown(view.shown),
        sparkle(view.sparkle),
        messages(view.messages) {}

  GameSounds& sounds;
  Pictures& pictures;
  Fonts& fonts;
  std::unique_ptr<CAnimStrip> (&sprites)[SPRITE_SLOTS];
  CellWord (&neighbourhood)[kNeighbourhoodSize];
  Shown& shown;
  Sparkle& sparkle;
  MessageWindow& messages;
};

inline CGameView::TestView Inside(CGameView& view) { return CGameView::TestView(view); }
