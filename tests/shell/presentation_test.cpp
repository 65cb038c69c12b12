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

// What the window thread gets when it shows: the first pixel of the kept
// frame, or 0 when Show hands nothing over.
uint32_t Shown(CFrameMailbox& mailbox, bool again = false) {
  uint32_t first = 0;
  mailbox.Show(
      [&](const uint32_t* pixels, int) {
        first = pixels[0];
        return true;
      },
      again);
  return first;
}

TEST(FrameMailbox, OneWakeUpCarriesTheNewestFrame) {
  CFrameMailbox mailbox;
  EXPECT_EQ(Shown(mailbox), 0u) << "nothing came yet";
  EXPECT_EQ(Shown(mailbox, true), 0u) << "nothing to repaint from";
  EXPECT_TRUE(mailbox.Put(Frame(1).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_FALSE(mailbox.Put(Frame(2).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "a wake-up is on its way";
  EXPECT_FALSE(mailbox.Put(Frame(9).data(), 320, 240)) << "not the logical screen";
  EXPECT_EQ(Shown(mailbox), 2u);
  EXPECT_EQ(Shown(mailbox), 0u) << "nothing new";
  EXPECT_EQ(Shown(mailbox, true), 2u) << "the shown frame is kept for repaints";
  EXPECT_TRUE(mailbox.Put(Frame(3).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_FALSE(mailbox.Stranded()) << "its wake-up is on its way";
  mailbox.WakeFailed();
  EXPECT_TRUE(mailbox.Stranded()) << "no wake-up will bring it";
  EXPECT_TRUE(mailbox.Put(Frame(4).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "a failed wake-up is asked for again";
  Shown(mailbox);
  EXPECT_FALSE(mailbox.Stranded());
  // The picture with a panel beside it comes as it is, with its width, and
  // is new even where its first pixels are the narrower one's; a frame wider
  // than any panel makes it is no frame. A width the window thread is not
  // ready for waits.
  std::vector<uint32_t> wide(size_t(832) * LOGICAL_HEIGHT, 4u);
  EXPECT_TRUE(mailbox.Put(wide.data(), 832, LOGICAL_HEIGHT));
  EXPECT_EQ(mailbox.KeptWidth(), 832);
  EXPECT_FALSE(mailbox.Show([](const uint32_t*, int) { return false; }));
  EXPECT_TRUE(mailbox.Stranded());
  int width = 0;
  EXPECT_TRUE(mailbox.Show([&](const uint32_t* pixels, int w) {
    width = w;
    return pixels[wide.size() - 1] == 4u;
  }));
  EXPECT_EQ(width, 832);
  const std::vector<uint32_t> wider(size_t(MAX_FRAME_WIDTH + 1) * LOGICAL_HEIGHT, 6u);
  EXPECT_FALSE(mailbox.Put(wider.data(), MAX_FRAME_WIDTH + 1, LOGICAL_HEIGHT));
}

// Idle play flips the same picture again and again: only a change, or the
// first frame after presenting was switched on, is new to the window thread.
TEST(FrameMailbox, AFrameEqualToTheKeptOneIsDropped) {
  CFrameMailbox mailbox;
  ASSERT_TRUE(mailbox.Put(Frame(5).data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_EQ(Shown(mailbox), 5u);
  std::vector<uint32_t> same = Frame(5);
  EXPECT_FALSE(mailbox.Put(same.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  EXPECT_EQ(Shown(mailbox), 0u) << "the same picture is not shown again";
  same.back() = 6;  // the last pixel alone differs
  EXPECT_TRUE(mailbox.Put(same.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT));
  uint32_t last = 0;
  EXPECT_TRUE(mailbox.Show([&](const uint32_t* pixels, int) {
    last = pixels[same.size() - 1];
    return true;
  }));
  EXPECT_EQ(last, 6u);
  mailbox.TakeNextAnyway();
  EXPECT_TRUE(mailbox.Put(same.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "taken whatever it holds";
  EXPECT_EQ(Shown(mailbox), 5u);
  EXPECT_FALSE(mailbox.Put(same.data(), LOGICAL_WIDTH, LOGICAL_HEIGHT)) << "and once only";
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
  uint32_t shown = 0;
  int taken = 0;
  // The window thread, woken as a host would wake it.
  while (!done.load() || wakes.load() > taken) {
    if (wakes.load() > taken) {
      ++taken;
      mailbox.Show([&](const uint32_t* pixels, int) {
        shown = pixels[0];
        return true;
      });
    }
  }
  frames.join();
  EXPECT_EQ(shown, 300u);
}

}  // namespace
