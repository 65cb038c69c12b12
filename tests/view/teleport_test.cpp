// The teleport sparkle as the frame step runs it.

#include <vector>

#include "view/test_view.h"
#include "view/view_fixture.h"

namespace {

class TeleportTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    h.NewCharacter("JUMPER");
    ASSERT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
  }
  // From (25, 13, 1) to (100, 100, 3), as play starts it.
  void Start() {
    // The character already stands at the new place when the effect starts; the old place is
    // handed over as arguments.
    h.ch().posX = 100;
    h.ch().posY = 100;
    h.ch().posZ = 3;
    h.game().StartTeleportEffect(25, 13, 1);
  }
};

TEST_F(TeleportTest, CountRisesFallsAndEndsAfterAboutTwentyThreeSeconds) {
  Start();
  EXPECT_EQ(h.Plays("MEDIA/SOUNDS/TELEPORT/sound.wav"), 1);
  ASSERT_EQ(h.app.GetFlowPhase(), PHASE_TELEPORT);
  // Values are added just when they change, so the list shows the path of the count and not the
  // frames spent on each. The final -1 marks the end.
  std::vector<int32_t> counts{Inside(h.view()).sparkle.count};
  int frames = 0;
  // The limit keeps an effect that never ends from hanging the test.
  while (h.app.GetFlowPhase() == PHASE_TELEPORT && frames < 2000) {
    h.Frame();
    ++frames;
    const int32_t count = Inside(h.view()).sparkle.count;
    if (count != counts.back()) counts.push_back(count);
  }
  EXPECT_EQ(counts, (std::vector<int32_t>{0, 1, 2, 3, 2, 1, 0, -1}));
  // At 25 ms a frame, the bounds allow 910 to 920 frames.
  const double seconds = frames * 0.025;
  EXPECT_GE(seconds, 22.75);
  EXPECT_LE(seconds, 23.0);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

TEST_F(TeleportTest, FourSecondFramesMoveTheCountOneStepEach) {
  Start();
  const int32_t expected[] = {1, 2, 3, 2, 1, 0};
  for (int32_t count : expected) {
    // However long a frame is, the count moves by a single step, so six frames stay in the effect
    // and the seventh ends it.
    h.Frame(4000);
    EXPECT_EQ(Inside(h.view()).sparkle.count, count);
    EXPECT_EQ(h.app.GetFlowPhase(), PHASE_TELEPORT);
  }
  h.Frame(4000);
  EXPECT_EQ(h.app.GetFlowPhase(), PHASE_PLAY);
}

TEST_F(TeleportTest, BlackViewAtTheTopAndTheFigureAlwaysDrawn) {
  CGameView& view = h.view();
  FillSurface(Inside(view).pictures.adventurer, 10, 10, 0x10F010);
  FillSurface(Inside(view).pictures.teleport, 347, 299, 0xFFFFFF);  // all transparent
  // Near white but not the transparent colour, so this pixel is drawn and marks the top left
  // corner of a copy.
  Inside(view).pictures.teleport.SetPixel(0, 0, 0xF0F0F0);
  Start();
  h.view().HideAdventurer();
  // Shared by both loops: the first gives up at about 1000 frames, the second at about 2000 in
  // all.
  int frames = 0;
  while (Inside(view).sparkle.count < 3 && frames++ < 1000) h.Frame();
  // Past the next picture change the view is black but for the figure.
  for (int i = 0; i < 10; ++i) h.Frame();
  EXPECT_EQ(h.Pixel(0, 0), 0u);
  EXPECT_EQ(h.Pixel(5, 5), 0u);
  // A pixel inside the figure, which must appear although the adventurer was hidden just before.
  EXPECT_EQ(h.Pixel(189, 134), 0x10F010u);
  // Falling: the sparkle copies stand at their corners over the new position.
  while (Inside(view).sparkle.count > 1 && frames++ < 2000) h.Frame();
  for (int i = 0; i < 10; ++i) h.Frame();
  // Picks the corner to look at: frame 0 is at (0, 0), frame 3 at (5, 5).
  const int main = Inside(view).sparkle.frame;
  const int corners[4][2] = {{0, 0}, {5, 0}, {0, 5}, {5, 5}};
  EXPECT_EQ(h.Pixel(corners[main][0], corners[main][1]), 0xF0F0F0u);
}

}  // namespace
