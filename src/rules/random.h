#pragma once
// The game's only source of chance: the classic C-library generator
// (results 0..32767), so that every "rand() % n" of the rules draws exactly
// what the rules mean. The game application owns one instance and passes it
// by reference; tests seed it to replay exact draws.

#include <cstdint>

class CRandom {
 public:
  // srand(): the state becomes the seed. Before any seed the state is 1.
  void Seed(uint32_t seed) { state = seed; }

  // rand(): state = state * 214013 + 2531011 (mod 2^32), result bits 16..30.
  int Rand() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
  }

  // rand() % n with C's sign rules (the result is never negative, since
  // rand() is not); a zero divisor gives 0 instead of a fault. One draw is
  // made either way, so a replay stays in step.
  int Mod(int n) {
    const int r = Rand();
    return n == 0 ? 0 : r % n;
  }

  // (rand() % 1000) / 1000 as a double: 0, 0.001, ..., 0.999.
  double Fraction() { return static_cast<double>(Rand() % 1000) / 1000.0; }

  uint32_t State() const { return state; }

 private:
  uint32_t state = 1;
};
