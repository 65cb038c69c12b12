// The teleport sparkle: about 23 seconds of sparkles over the old position,
// a black view, then sparkles over the new position, while the game waits.

#include "rules/character.h"
#include "shell/sound_kit.h"
#include "view/game_view.h"

namespace {

struct Corner {
  int x;
  int y;
};

// By sparkle.frame: the main copy, then the second and third copies.
constexpr Corner kSparkleCorners[4][3] = {
    {{0, 0}, {5, 5}, {0, 5}},
    {{5, 0}, {0, 0}, {5, 5}},
    {{0, 5}, {5, 0}, {0, 0}},
    {{5, 5}, {0, 5}, {5, 0}},
};

}  // namespace

void CGameView::StartTeleportEffect(int32_t x, int32_t y, int32_t z) {
  sound.PlaySound(SOUND_FREE, sounds.teleport);
  sparkle.origin[0] = x;
  sparkle.origin[1] = y;
  sparkle.origin[2] = z;
  sparkle.stepTimer = 0;
  sparkle.frameTimer = 0;
  sparkle.count = 0;
  sparkle.falling = 0;
}

bool CGameView::StepTeleportEffect(float frameTime) {
  sparkle.stepTimer += frameTime;
  sparkle.frameTimer += frameTime;
  if (sparkle.stepTimer > 3.25f) {
    // Reset, not reduced: a long frame still moves the count by one.
    sparkle.stepTimer = 0;
    if (!sparkle.falling) {
      sparkle.count += 1;
      if (sparkle.count > 3) {
        sparkle.count = 2;
        sparkle.falling = 1;
        DrawStatusPanel();
      }
    } else {
      sparkle.count -= 1;
      if (sparkle.count < 0) return true;
    }
  }
  if (sparkle.frameTimer > 0.2f) {
    const CCharacter& ch = character;
    if (sparkle.falling) {
      DrawView(0, ch.posX, ch.posY, ch.posZ);
    } else {
      DrawView(0, sparkle.origin[0], sparkle.origin[1], sparkle.origin[2]);
    }
    sparkle.frameTimer = 0;
    sparkle.frame += 1;
    if (sparkle.frame > 3) sparkle.frame = 0;
    const Corner* corners = kSparkleCorners[sparkle.frame];
    screen.BltFast(corners[0].x, corners[0].y, pictures.teleport, nullptr, BLT_KEYED);
    if (sparkle.count > 0) screen.BltFast(corners[1].x, corners[1].y, pictures.teleport, nullptr, BLT_KEYED);
    if (sparkle.count > 1) screen.BltFast(corners[2].x, corners[2].y, pictures.teleport, nullptr, BLT_KEYED);
    if (sparkle.count > 2) screen.FillRect(&ViewRect, 0);
  }
  DrawAdventurer();
  return false;
}

void CGameView::EndTeleportEffect() {
  if (!sparkle.falling) DrawStatusPanel();
}
