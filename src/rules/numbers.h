#pragma once
// The game's number rules, each kept once. Game code calls these by name
// instead of writing raw casts or raw overflowing arithmetic.
//
// - Money, experience and hit points saturate at the 32-bit limits: a very
//   long game never wraps a rich adventurer into debt.
// - Coordinates (and jumps computed from them) wrap as 32-bit two's
//   complement, so walking or teleporting anywhere is defined and repeatable.
// - Reals become integers by truncation toward zero, clamped into the 32-bit
//   range first (NaN gives 0), so a huge real never makes the conversion
//   undefined.
// - A constant written with a decimal point in the game's rules is a
//   single-precision value compared in double: Single(0.06f), never 0.06.

#include <cstdint>
#include <limits>
#include <utility>

inline constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
inline constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// Any integer value clamped into the 32-bit signed range.
template <typename T>
constexpr int32_t ClampToInt32(T value) {
  static_assert(std::numeric_limits<T>::is_integer, "ClampToInt32 takes integers; use TruncToInt32 for reals");
  if (std::cmp_greater(value, kInt32Max)) return kInt32Max;
  if (std::cmp_less(value, kInt32Min)) return kInt32Min;
  return static_cast<int32_t>(value);
}

// Saturating arithmetic for money, experience and hit points.
constexpr int32_t SatAdd(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} + int64_t{b}); }
constexpr int32_t SatSub(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} - int64_t{b}); }
constexpr int32_t SatMul(int32_t a, int32_t b) { return ClampToInt32(int64_t{a} * int64_t{b}); }

// Wrapping arithmetic for coordinates: what a 32-bit machine computes.
constexpr int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

// A real truncated toward zero, clamped into the 32-bit range; NaN gives 0.
constexpr int32_t TruncToInt32(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483648.0) return kInt32Max;
  if (value <= -2147483649.0) return kInt32Min;
  return static_cast<int32_t>(value);
}

// A single-precision constant of the rules, taken exactly into double.
constexpr double Single(float value) { return static_cast<double>(value); }
