#pragma once
// What play tells the flow that runs it, each at the moment it happens, and
// the little it asks of it. The game application implements it (and play
// tests a stand-in); every call comes from the frame thread, inside the
// frame step or a pause of it.

#include "rules/hero_end.h"
#include "view/view_flow.h"

class IPlayFlow : public IViewFlow {
 public:
  // Whether the frame step is in play: not on a menu, not in the sparkle.
  virtual bool InPlay() const = 0;
  // The teleport sparkle has begun; the frame steps run it until it ends,
  // and play goes on after it.
  virtual void SparkleBegins() = 0;
  // Play has ended in death, caused as `end` says; the death screen follows.
  // The character is as the hero fell.
  virtual void HeroDied(const HeroEnd& end) = 0;
  // The character has been saved and play ends: the title menu follows.
  virtual void LeaveForTitle() = 0;
  // Writes the character file into the save folder; whether it was written.
  virtual bool SaveCharacter() = 0;
  virtual void PlayGong() = 0;
};
