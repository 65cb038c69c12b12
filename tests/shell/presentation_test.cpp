// The frame hand-over between the frame thread and the window thread: one
// wake-up at a time, the newest frame always, none lost at the end.
#include "shell/presentation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "shell/display_kit.h"

namespace {

// Every pixel holds n, so looking at shown[0] alone tells which frame arrived.
std::vector<uint32_t> Frame(uint32_t n) { return std::vector<uint32_t>(size_t(LOGICAL_WIDTH) * LOGICAL_HEIGHT, n); }

TEST(FrameMailbox, OneWakeUpCarriesTheNewestFrame) {
  CFrameMailbox mailbox;
  std::vector<uint32_t> shown;
  EXPECT_FALSE(mailbox.Take(shown)) << "nothing came yet";
  EXPECT_TRUE(mailbox.Put(Frame(1).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  // Put returns true when the caller has to send a wake-up. False here doesn't mean the frame was
  // dropped: frame 2 still replaces frame 1, as the Take below shows.
  EXPECT_FALSE(mailbox.Put(Frame(2).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "a wake-up is on its way";
  // A wrong size also gives false, so only the 2 taken next proves that frame 9 didn't get in.
  EXPECT_FALSE(mailbox.Put(Frame(9).data(), 320, 240)) << "not the logical screen";
  ASSERT_TRUE(mailbox.Take(shown));
  EXPECT_EQ(shown[0], 2u);
  EXPECT_FALSE(mailbox.Take(shown));
  EXPECT_EQ(shown[0], 2u) << "the shown frame is kept for repaints";
  EXPECT_TRUE(mailbox.Put(Frame(3).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_FALSE(mailbox.Stranded()) << "its wake-up is on its way";
  mailbox.WakeFailed();
  EXPECT_TRUE(mailbox.Stranded()) << "no wake-up will bring it";
  EXPECT_TRUE(mailbox.Put(Frame(4).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "a failed wake-up is asked for again";
  mailbox.Take(shown);
  EXPECT_FALSE(mailbox.Stranded());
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
  int taken = 0;
  // The window thread, woken as a host would wake it.
  while (!done.load() || wakes.load() > taken) {
    if (wakes.load() > taken) {
      ++taken;
      mailbox.Take(shown);
    }
  }
  frames.join();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown[0], 300u);
}

}  // namespace
