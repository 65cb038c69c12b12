#pragma once
// What the view asks of the flow that runs it: to show the screen and to
// hold it. The game application implements it (and play tests a stand-in);
// both run on the frame thread only.

#include <cstdint>

class IViewFlow {
 public:
  virtual ~IViewFlow() = default;
  // Shows the screen now.
  virtual void Flip() = 0;
  // Holds the picture on screen: sleeps on the frame thread; the paused time
  // is left out of the next frame time.
  virtual void PauseMs(uint32_t ms) = 0;
};
