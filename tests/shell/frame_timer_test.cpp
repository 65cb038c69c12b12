// Frame pacing on the virtual clock, and the clock's wrap-safe ticks.
#include <gtest/gtest.h>

#include "shell/clock.h"
#include "shell/display_kit.h"

namespace {

TEST(FrameTimer, FortyFramesASecondSleepsTheRestOfEachFrame) {
  CVirtualClock clock(1000);
  CFrameTimer timer(clock);
  ASSERT_EQ(timer.StartTimer(40), RESULT_OK);
  clock.Advance(10);  // a frame's work
  EXPECT_EQ(timer.WaitForNextFrame(), RESULT_OK);
  EXPECT_EQ(clock.NowMs(), 1025u);
  // Over many frames the rate holds exactly, also for rates that do not
  // divide a second.
  for (int i = 1; i < 400; ++i) ASSERT_EQ(timer.WaitForNextFrame(), RESULT_OK);
  EXPECT_EQ(clock.NowMs(), 1000u + 400 * 25);
  timer.StartTimer(30);
  uint32_t start = clock.NowMs();
  for (int i = 0; i < 90; ++i) timer.WaitForNextFrame();
  EXPECT_EQ(clock.NowMs() - start, 3000u);
}

TEST(FrameTimer, AnOverdueFrameIsReportedLateAndPacingRestarts) {
  CVirtualClock clock;
  CFrameTimer timer(clock);
  timer.StartTimer(40);
  clock.Advance(26);
  EXPECT_EQ(timer.WaitForNextFrame(), KIT_FRAME_LATE);
  EXPECT_EQ(clock.NowMs(), 26u);  // no sleep when late
  EXPECT_EQ(timer.WaitForNextFrame(), RESULT_OK);
  EXPECT_EQ(clock.NowMs(), 51u);
  // Exactly on time is not late.
  clock.Advance(25);
  EXPECT_EQ(timer.WaitForNextFrame(), RESULT_OK);
}

TEST(FrameTimer, KeepsPacingAcrossTheTickWrap) {
  CVirtualClock clock(0xFFFFFFFFu - 30);
  CFrameTimer timer(clock);
  timer.StartTimer(40);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(timer.WaitForNextFrame(), RESULT_OK);
  EXPECT_EQ(clock.NowMs(), uint32_t(0xFFFFFFFFu - 30 + 100));
}

TEST(FrameTimer, RefusesZeroRateAndWaitsForNothingBeforeStart) {
  CVirtualClock clock;
  CFrameTimer timer(clock);
  EXPECT_LT(timer.WaitForNextFrame(), 0);
  EXPECT_LT(timer.StartTimer(0), 0);
  EXPECT_EQ(clock.NowMs(), 0u);
}

TEST(Clock, VirtualSleepAdvancesAtOnceRealSleepTakesTime) {
  CVirtualClock virt;
  virt.SleepMs(250);
  virt.Advance(5);
  EXPECT_EQ(virt.NowMs(), 255u);
  EXPECT_EQ(virt.SleptMs(), 250u);
  CRealClock real;
  uint32_t before = real.NowMs();
  real.SleepMs(20);
  EXPECT_GE(real.NowMs() - before, 20u);
}

}  // namespace
