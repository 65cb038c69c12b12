#pragma once
// A picture of one or more equal frames stacked vertically, drawn on the
// adventurer's cell of the view or at a fixed place.

#include <cstdint>
#include <string>

#include "shell/display_kit.h"

class CAnimStrip {
 public:
  // Single picture: one frame of the picture's size.
  explicit CAnimStrip(const std::string& path);
  // Strip of frameCount frames of frameWidth x frameHeight.
  CAnimStrip(const std::string& path, int32_t frameWidth, int32_t frameHeight, int32_t frameCount);

  // Advance (at most one frame per call, never faster than one per 0.1 s),
  // then draw centred on the adventurer's cell, shifted by the offsets.
  void DrawOnView(float frameTime, CSurface& target);
  // Advance, then draw with the frame's top left at (x, y).
  void DrawAt(float frameTime, CSurface& target, int32_t x, int32_t y);
  void SetOffset(int32_t x, int32_t y) { offsetX = x; offsetY = y; }

  int32_t offsetX = 0;
  int32_t offsetY = 0;  // positive = higher on the screen
  int32_t frameCount = 1;
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  float frameDelay = 0.1f;
  int32_t frameIndex = 0;
  CSurface picture;
  CRect sourceRect{0, 0, 0, 0};
  // What loading the picture returned (negative: the file is missing).
  int32_t loadResult = 0;

 private:
  void Advance(float frameTime);
};
