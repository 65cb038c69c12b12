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

// By sparkleFrame: the main copy, then the second and third copies.
constexpr Corner kSparkleCorners[4][3] = {
    {{0, 0}, {5, 5}, {0, 5}},
    {{5, 0}, {0, 0}, {5, 5}},
    {{0, 5}, {5, 0}, {0, 0}},
    {{5, 5}, {0, 5}, {5, 0}},
};

}  // namespace

void CGameView::StartTeleportEffect(int32_t, int32_t, int32_t) {
  app.Sound().PlaySound(SOUND_FREE, teleportSound);
  app.SetFlowPhase(PHASE_TELEPORT);
  sparkleStepTimer = 0;
  sparkleFrameTimer = 0;
  sparkleCount = 0;
  sparkleFalling = 0;
}

void CGameView::StepTeleportEffect(float frameTime) {
  sparkleStepTimer += frameTime;
  sparkleFrameTimer += frameTime;
  if (sparkleStepTimer > 3.25f) {
    // Reset, not reduced: a long frame still moves the count by one.
    sparkleStepTimer = 0;
    if (!sparkleFalling) {
      sparkleCount += 1;
      if (sparkleCount > 3) {
        sparkleCount = 2;
        sparkleFalling = 1;
        DrawStatusPanel();
      }
    } else {
      sparkleCount -= 1;
      if (sparkleCount < 0) {
        app.SetFlowPhase(PHASE_PLAY);
        return;
      }
    }
  }
  if (sparkleFrameTimer > 0.2f) {
    const CCharacter& ch = Character();
    if (sparkleFalling) {
      DrawView(0, ch.posX, ch.posY, ch.posZ);
    } else {
      DrawView(0, teleportOrigin[0], teleportOrigin[1], teleportOrigin[2]);
    }
    sparkleFrameTimer = 0;
    sparkleFrame += 1;
    if (sparkleFrame > 3) sparkleFrame = 0;
    const Corner* corners = kSparkleCorners[sparkleFrame];
    backBuffer.BltFast(corners[0].x, corners[0].y, teleportImage, nullptr, BLT_KEYED);
    if (sparkleCount > 0) backBuffer.BltFast(corners[1].x, corners[1].y, teleportImage, nullptr, BLT_KEYED);
    if (sparkleCount > 1) backBuffer.BltFast(corners[2].x, corners[2].y, teleportImage, nullptr, BLT_KEYED);
    if (sparkleCount > 2) backBuffer.FillRect(&ViewRect, 0);
  }
  DrawAdventurer();
}

void CGameView::EndTeleportEffect() {
  if (!sparkleFalling) DrawStatusPanel();
  app.SetFlowPhase(PHASE_PLAY);
}
