#pragma once

#include <cstdint>

namespace ink {

/// The game's one random stream. A fixed algorithm (xoshiro256**, seeded through splitmix64),
/// so a seed gives the same numbers on every platform and standard library. Each run-state reset
/// re-seeds it with the same default seed, so runs repeat unless the app seeds from the clock.
/// Used from the game thread only.
class Random {
 public:
  /// Uniform in [minInclusive, maxExclusive); `minInclusive` when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform in [0, 1).
  static float Value();
  static void Seed(uint64_t seed);
  static void SeedFromClock();
};

}  // namespace ink
