// What the page's program changes of the C runtime: memcmp in 128-bit steps
// (page_memcmp.cpp) answers as a byte loop does, at every length, place and
// alignment; the game's threads start with cancelling off
// (page_threads.cpp), so their timed waits go in one piece.
#include <gtest/gtest.h>
#include <pthread.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

int ByteByByte(const unsigned char* l, const unsigned char* r, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    if (l[i] != r[i]) return int(l[i]) - int(r[i]);
  }
  return 0;
}

TEST(PageRuntime, MemcmpAnswersAsAByteLoop) {
  const size_t frame = size_t(640) * 480 * 4;
  const size_t lengths[] = {0, 1, 3, 15, 16, 17, 63, 64, 65, 127, 128, 129, 1000, frame};
  std::vector<unsigned char> left(frame + 16);
  std::vector<unsigned char> right(frame + 16);
  for (size_t i = 0; i < left.size(); ++i) left[i] = right[i] = static_cast<unsigned char>(i * 7 + 3);
  for (const size_t n : lengths) {
    for (const size_t shift : {size_t(0), size_t(1), size_t(3), size_t(7)}) {
      unsigned char* l = left.data() + shift;
      unsigned char* r = right.data() + (shift * 5) % 16;
      std::memcpy(r, l, n);
      SCOPED_TRACE("length " + std::to_string(n) + ", shift " + std::to_string(shift));
      EXPECT_EQ(std::memcmp(l, r, n), 0);
      if (n == 0) continue;
      // A difference at the ends, across a 64-byte step, in the middle; high
      // bytes against low ones, so a signed reading shows.
      for (const size_t at : {size_t(0), n - 1, n / 2, std::min(n - 1, size_t(63)), std::min(n - 1, size_t(64))}) {
        for (const unsigned char other : {static_cast<unsigned char>(0x01), static_cast<unsigned char>(0xF0)}) {
          const unsigned char kept = r[at];
          if (kept == other) continue;
          r[at] = other;
          EXPECT_EQ(Sign(std::memcmp(l, r, n)), Sign(ByteByByte(l, r, n))) << "a difference at " << at;
          EXPECT_EQ(Sign(std::memcmp(r, l, n)), -Sign(ByteByByte(l, r, n))) << "a difference at " << at;
          r[at] = kept;
        }
      }
      // Past the length nothing counts.
      r[n] = static_cast<unsigned char>(l[n] + 1);
      EXPECT_EQ(std::memcmp(l, r, n), 0);
    }
  }
}

TEST(PageRuntime, ThreadsStartWithCancellingOff) {
  int state = PTHREAD_CANCEL_ENABLE;
  std::thread([&state] { pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, &state); }).join();
  EXPECT_EQ(state, PTHREAD_CANCEL_DISABLE);
}

}  // namespace
