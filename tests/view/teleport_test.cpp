// The teleport sparkle as the frame step runs it.

#include <vector>

#include "view/view_fixture.h"

namespace {

class TeleportTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    h.NewCharacter("JUMPER");
    ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  }
  void Start() {
    CGameView& view = h.game();
    view.teleportOrigin[0] = 25;
    view.teleportOrigin[1] = 13;
    view.teleportOrigin[2] = 1;
    h.ch().posX = 100;
    h.ch().posY = 100;
    h.ch().posZ = 3;
    view.StartTeleportEffect(100, 100, 3);
  }
};

TEST_F(TeleportTest, CountRisesFallsAndEndsAfterAboutTwentyThreeSeconds) {
  Start();
  EXPECT_EQ(h.Plays("MEDIA/SOUNDS/TELEPORT/sound.wav"), 1);
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_TELEPORT);
  std::vector<int32_t> counts{h.game().sparkleCount};
  int frames = 0;
  while (h.app.GetFlowPhase() == PHASE_TELEPORT && frames < 2000) {
    h.Frame();
    ++frames;
    const int32_t count = h.game().sparkleCount;
    if (count != counts.back()) counts.push_back(count);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0, -1}));
  const double seconds = frames * 0.025;
  EXPECT_GE(seconds, 22.75);
  EXPECT_LE(seconds, 23.0);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

TEST_F(TeleportTest, FourSecondFramesMoveTheCountOneStepEach) {
  Start();
  const int32_t expected[] = {1, 2, 3, 2, 1, 0};
  for (int32_t count : expected) {
    h.Frame(4000);
    EXPECT_EQ(h.game().sparkleCount, count);
    EXPECT_EQ(h.app.GetFlowPhase(), PHASE_TELEPORT);
  }
  h.Frame(4000);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

TEST_F(TeleportTest, BlackViewAtTheTopAndTheFigureAlwaysDrawn) {
  CGameView& view = h.game();
  FillSurface(view.adventurerImage, 10, 10, 0x10F010);
  FillSurface(view.teleportImage, 347, 299, 0xFFFFFF);  // all transparent
  view.teleportImage.SetPixel(0, 0, 0xF0F0F0);
  Start();
  h.game().HideAdventurer();
  int frames = 0;
  while (view.sparkleCount < 3 && frames++ < 1000) h.Frame();
  // Past the next picture change the view is black but for the figure.
  for (int i = 0; i < 10; ++i) h.Frame();
  EXPECT_EQ(h.Pixel(0, 0), 0u);
  EXPECT_EQ(h.Pixel(5, 5), 0u);
  EXPECT_EQ(h.Pixel(189, 134), 0x10F010u);
  // Falling: the sparkle copies stand at their corners over the new position.
  while (view.sparkleCount > 1 && frames++ < 2000) h.Frame();
  for (int i = 0; i < 10; ++i) h.Frame();
  const int main = view.sparkleFrame;
  const int corners[4][2] = {{0, 0}, {5, 0}, {0, 5}, {5, 5}};
  EXPECT_EQ(h.Pixel(corners[main][0], corners[main][1]), 0xF0F0F0u);
}

}  // namespace
