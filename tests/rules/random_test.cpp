/*
 * Pins the random generator to fixed sequences and the integer helpers to their results at the
 * edges of the 32-bit range. The generator tests run two objects from one seed side by side, so a
 * helper that draws too often or too seldom shows as a differing state. Changing any expected
 * number here means that the same seed no longer gives the same game.
 */
#include "rules/random.h"

#include <gtest/gtest.h>

#include <climits>

#include "rules/numbers.h"

namespace {

TEST(Random, ClassicSequence) {
  CRandom seeded;
  seeded.Seed(1);
  for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464}) {
    EXPECT_EQ(seeded.Rand(), expected);
  }
  CRandom unseeded;  // the classic state before any seed is 1
  EXPECT_EQ(unseeded.Rand(), 41);
  CRandom other;
  other.Seed(12345);
  for (int expected : {7584, 19164, 25795}) EXPECT_EQ(other.Rand(), expected);
}

TEST(Random, ResultsStayInRangeAcrossTheWholeCycle) {
  CRandom random;
  random.Seed(0xFFFFFFFFu);
  for (int i = 0; i < 100000; ++i) {
    const int r = random.Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, 32767);
  }
}

TEST(Random, RemainderAndFraction) {
  // Each helper makes exactly one draw, so a replay stays in step.
  for (int n : {1, 2, 7, 10, 1000, 32768, 40000, -7, INT_MIN, 0}) {
    CRandom a, b;
    a.Seed(99);
    b.Seed(99);
    const int r = b.Rand();
    // Zero has no remainder and gives 0. A draw is at most 32767, so 32768, 40000 and INT_MIN
    // return it unchanged, and a negative divisor never makes the result negative.
    const int expected = n == 0 ? 0 : r % n;
    EXPECT_EQ(a.Mod(n), expected) << n;
    EXPECT_EQ(a.State(), b.State()) << n;
  }
  CRandom a, b;
  a.Seed(7);
  b.Seed(7);
  for (int i = 0; i < 1000; ++i) {
    const double f = a.Fraction();
    // A draw of 18467 gives 0.467; the largest result is 0.999.
    EXPECT_EQ(f, static_cast<double>(b.Rand() % 1000) / 1000.0);
    ASSERT_GE(f, 0.0);
    ASSERT_LT(f, 1.0);
  }
}

TEST(Numbers, SaturatingWrappingAndTruncating) {
  EXPECT_EQ(SatAdd(kInt32Max, 1), kInt32Max);
  EXPECT_EQ(SatAdd(kInt32Min, -1), kInt32Min);
  EXPECT_EQ(SatAdd(40, 2), 42);
  EXPECT_EQ(SatSub(kInt32Min, 1), kInt32Min);
  EXPECT_EQ(SatSub(0, kInt32Min), kInt32Max);
  EXPECT_EQ(SatMul(65536, 65536), kInt32Max);
  EXPECT_EQ(SatMul(-65536, 65536), kInt32Min);
  EXPECT_EQ(SatMul(-6, 7), -42);

  // The same overflows as above, now keeping the low 32 bits: 65536 * 65536 is 2 to the 32nd,
  // which leaves 0.
  EXPECT_EQ(WrapAdd(kInt32Max, 1), kInt32Min);
  EXPECT_EQ(WrapSub(kInt32Min, 1), kInt32Max);
  EXPECT_EQ(WrapMul(65536, 65536), 0);
  EXPECT_EQ(WrapMul(13, -3), -39);

  const struct { double in; int32_t out; } truncs[] = {
      {2.9, 2}, {-2.9, -2}, {0.0, 0}, {-0.5, 0}, {2147483647.9, kInt32Max}, {2147483648.0, kInt32Max},
      {1e300, kInt32Max}, {-2147483648.9, kInt32Min}, {-1e300, kInt32Min}, {__builtin_nan(""), 0},
      {__builtin_inf(), kInt32Max}, {-__builtin_inf(), kInt32Min},
  };
  for (const auto& t : truncs) EXPECT_EQ(TruncToInt32(t.in), t.out) << t.in;

  EXPECT_EQ(ClampToInt32(int64_t{1} << 40), kInt32Max);
  EXPECT_EQ(ClampToInt32(-(int64_t{1} << 40)), kInt32Min);
  // Read as signed, these bits would be -1, so the unsigned type has to be respected.
  EXPECT_EQ(ClampToInt32(uint64_t{0xFFFFFFFFFFFFFFFF}), kInt32Max);
  EXPECT_EQ(ClampToInt32(int64_t{-5}), -5);

  // A constant with a decimal point is the float value, not the double one.
  EXPECT_EQ(Single(0.06f), 0.0599999986588954925537109375);
  EXPECT_NE(Single(0.06f), 0.06);
}

}  // namespace
