/*
 * Plays a vertical strip of frames onto a surface: the constructors load the picture with black as
 * its see-through colour, and each draw first runs the frame clock, which sets the source
 * rectangle, then copies that frame keyed.
 */
#include "view/anim_strip.h"

CAnimStrip::CAnimStrip(const std::string& path) {
  loadResult = picture.CreateSurface(path.c_str());
  picture.SetColorKey(0);
  frameCount = 1;
  frameWidth = picture.GetWidth();
  frameHeight = picture.GetHeight();
}

CAnimStrip::CAnimStrip(const std::string& path, int32_t frameWidth, int32_t frameHeight,
                       int32_t frameCount)
    : frameCount(frameCount), frameWidth(frameWidth), frameHeight(frameHeight) {
  loadResult = picture.CreateSurface(path.c_str());
  picture.SetColorKey(0);
}

// A frameTime of 0 keeps the current frame, and 0.25 s against a full delay of 0.1 still moves on
// by one; index 2 with frames 64 high starts at row 128.
void CAnimStrip::Advance(float frameTime) {
  frameDelay -= frameTime;
  if (frameDelay <= 0) {
    // The overshoot is dropped: at most one new frame per draw.
    frameDelay = 0.1f;
    frameIndex += 1;
    if (frameIndex >= frameCount) frameIndex = 0;
  }
  const int32_t top = frameIndex * frameHeight;
  sourceRect = CRect{0, top, frameWidth, top + frameHeight};
}

void CAnimStrip::DrawOnView(float frameTime, CSurface& target) {
  Advance(frameTime);
  target.BltFast(offsetX - frameWidth / 2 + 184, 128 - frameHeight / 2 - offsetY, picture, &sourceRect,
                 BLT_KEYED);
}

void CAnimStrip::DrawAt(float frameTime, CSurface& target, int32_t x, int32_t y) {
  Advance(frameTime);
  target.BltFast(x, y, picture, &sourceRect, BLT_KEYED);
}
