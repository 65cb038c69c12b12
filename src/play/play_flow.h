#pragma once
// What play tells the flow that runs it, each at the moment it happens, and
// the little it asks of it. The game application implements it (and play
// tests a stand-in); every call comes from the frame thread, inside the
// frame step or a pause of it. The defaults are play with no flow above it:
// always in play, and nothing of its end is kept.

#include "rules/hero_end.h"
#include "view/view_flow.h"

class IPlayFlow : public IViewFlow {
 public:
  // Whether the frame step is in play: not on a menu, not in the sparkle.
  virtual bool InPlay() const { return true; }
  // The teleport sparkle has begun; the frame steps run it until it ends,
  // and play goes on after it.
  virtual void SparkleBegins() {}
  // Play has ended in death, caused as `end` says; the death screen follows.
  // The character is as the hero fell.
  virtual void HeroDied(const HeroEnd& end) { static_cast<void>(end); }
  // The character has been saved and play ends: the title menu follows.
  virtual void LeaveForTitle() {}
  // Writes the character file into the save folder; whether it was written.
  virtual bool SaveCharacter() { return false; }
  virtual void PlayGong() {}
};
