#pragma once

#include <cstdint>
#include <random>

namespace fex {

// Uniform reals in [0, 1), seeded from the time of day. The mapping from the
// generator's bits is our own, so a seed gives the same numbers everywhere.
class Random {
 public:
  void Seed(int32_t seed) {
    seed_ = seed;
    engine_.seed(static_cast<std::mt19937::result_type>(seed));
  }
  // The last seed, so that a recording can give a replay the same numbers.
  int32_t LastSeed() const { return seed_; }
  double Next() {
    // 53 random bits from two draws, scaled into [0, 1).
    const uint64_t high = engine_() >> 5;  // 27 bits
    const uint64_t low = engine_() >> 6;   // 26 bits
    return static_cast<double>((high << 26) | low) * (1.0 / 9007199254740992.0);
  }

 private:
  std::mt19937 engine_{0};
  int32_t seed_ = 0;
};

}  // namespace fex
