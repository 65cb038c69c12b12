#pragma once
// The gamepad's side of a question: the open question's answers as a row
// of choices (a list, or a grid of letters or digits) that the pad moves
// through and picks from, and the pad's buttons as commands while nothing
// is asked. A press gives the game's own key for what it chose
// (shell/answers.h), so nothing here changes what a key does. The choices
// are drawn in a panel beside the picture (kPadPanelWidth wide), never over
// it. Platform-free; frame thread only.

#include <cstdint>

#include "shell/answers.h"
#include "shell/display_kit.h"
#include "shell/pad.h"

inline constexpr int kPadPanelWidth = 200;

class CPadChoices {
 public:
  // The answers of the question open now (at the end of each frame step); a
  // new question starts at its first choice.
  void Offer(const AnswerSet& answers);
  // A key reached the open question: its choices are gone from the panel
  // (and presses are let be) until the next Offer, so that what the game
  // shows while it answers is not taken for a question still open.
  void Spend();
  // A press of `button`: the game's key it gives, or 0 when it only moved
  // the choice (or means nothing here).
  uint32_t Press(PadButton button);
  // The choice the pad is on (an index into the answers).
  int Selected() const { return selected; }
  const AnswerSet& Answers() const { return answers; }
  // True when the panel shows something else than it was last drawn with.
  bool NeedsDrawing() const { return dirty; }
  // The panel (kPadPanelWidth x LOGICAL_HEIGHT, black): the choices, the
  // chosen one lit, and what the buttons do, in the plain font.
  void Draw(CSurface& panel, const CBitmapFont& plain);

 private:
  // The grid's columns: a name's letters and a number's digits 3 a row, a
  // list 1.
  int Columns() const;
  void Move(int across, int down);

  AnswerSet answers;
  int selected = 0;
  bool dirty = true;
  bool spent = false;
};
