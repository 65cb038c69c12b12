// The frame hand-over between the frame thread and the window thread: one
// wake-up at a time, the newest frame always, none lost at the end.
#include "shell/presentation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "shell/display_kit.h"

namespace {

std::vector<uint32_t> Frame(uint32_t n) { return std::vector<uint32_t>(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT, n); }

TEST(FrameMailbox, OneWakeUpCarriesTheNewestFrame) {
  CFrameMailbox mailbox;
  std::vector<uint32_t> shown;
  int width = 0;
  EXPECT_FALSE(mailbox.Take(shown, width)) << "nothing came yet";
  EXPECT_TRUE(mailbox.Put(Frame(1).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_FALSE(mailbox.Put(Frame(2).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "a wake-up is on its way";
  EXPECT_FALSE(mailbox.Put(Frame(9).data(), 320, 240)) << "not the logical screen";
  ASSERT_TRUE(mailbox.Take(shown, width));
  EXPECT_EQ(shown[0], 2u);
  EXPECT_EQ(width, LOGICAL_WIDTH);
  EXPECT_FALSE(mailbox.Take(shown, width));
  EXPECT_EQ(shown[0], 2u) << "the shown frame is kept for repaints";
  EXPECT_TRUE(mailbox.Put(Frame(3).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_FALSE(mailbox.Stranded()) << "its wake-up is on its way";
  mailbox.WakeFailed();
  EXPECT_TRUE(mailbox.Stranded()) << "no wake-up will bring it";
  EXPECT_TRUE(mailbox.Put(Frame(4).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "a failed wake-up is asked for again";
  mailbox.Take(shown, width);
  EXPECT_FALSE(mailbox.Stranded());
  // The picture with a panel beside it comes as it is, with its width; a
  // frame wider than any panel makes it is no frame.
  const std::vector<uint32_t> wide(size_t(832) * LOGICAL_HEIGHT, 5u);
  EXPECT_TRUE(mailbox.Put(wide.data(), 832, LOGICAL_HEIGHT));
  ASSERT_TRUE(mailbox.Take(shown, width));
  EXPECT_EQ(width, 832);
  EXPECT_EQ(shown.size(), wide.size());
  const std::vector<uint32_t> wider(size_t(MAX_FRAME_WIDTH + 1) * LOGICAL_HEIGHT, 6u);
  EXPECT_FALSE(mailbox.Put(wider.data(), MAX_FRAME_WIDTH + 1, LOGICAL_HEIGHT));
}

TEST(FrameMailbox, TheLastFrameOfTheFrameThreadIsShown) {
  CFrameMailbox mailbox;
  std::atomic<int> wakes{0};
  std::atomic<bool> done{false};
  std::thread frames([&] {
    for (uint32_t n = 1; n <= 300; ++n) {
      if (mailbox.Put(Frame(n).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) wakes.fetch_add(1);
    }
    done.store(true);
  });
  std::vector<uint32_t> shown;
  int width = 0;
  int taken = 0;
  // The window thread, woken as a host would wake it.
  while (!done.load() || wakes.load() > taken) {
    if (wakes.load() > taken) {
      ++taken;
      mailbox.Take(shown, width);
    }
  }
  frames.join();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], 300u);
}

}  // namespace
