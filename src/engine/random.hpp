#pragma once

#include <cstdint>

namespace lanehold {

// The game's seedable pseudo-random generator (xoshiro256**). Same seed, same sequence,
// on every machine and standard library.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed5eedULL) { Seed(seed); }

  void Seed(uint64_t seed);
  uint64_t NextU64();
  // Uniform in [0, 1).
  double NextDouble() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);

 private:
  uint64_t s_[4];
};

}  // namespace lanehold
