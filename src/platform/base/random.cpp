#include "platform/base/random.h"

#include <array>
#include <chrono>

#include "platform/base/run_state.h"

namespace ink {

namespace {

constexpr uint64_t kDefaultSeed = 0x1d6e5a7c3f0b9284;

using GeneratorState = std::array<uint64_t, 4>;

constexpr uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// Four consecutive splitmix64 outputs are never all zero, the one state xoshiro cannot leave.
constexpr GeneratorState Seeded(uint64_t seed) {
  GeneratorState s{};
  for (auto& word : s)
    word = SplitMix64(seed);
  return s;
}

constexpr uint64_t Rotl(uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

constinit GeneratorState state = Seeded(kDefaultSeed);
INK_RUN_STATE_RESET([] { state = Seeded(kDefaultSeed); });

uint64_t Next() {
  const uint64_t result = Rotl(state[1] * 5, 7) * 9;
  const uint64_t t = state[1] << 17;
  state[2] ^= state[0];
  state[3] ^= state[1];
  state[1] ^= state[2];
  state[0] ^= state[3];
  state[2] ^= t;
  state[3] = Rotl(state[3], 45);
  return result;
}

// The high bits are the strongest ones of xoshiro256**.
uint32_t Next32() {
  return static_cast<uint32_t>(Next() >> 32);
}

}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive)
    return minInclusive;
  // Every int range fits in 32 bits. Multiply-and-shift, redrawing the few values that would
  // make some results more likely than others.
  const auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  uint64_t product = uint64_t{Next32()} * span;
  auto low = static_cast<uint32_t>(product);
  if (low < span) {
    const uint32_t threshold = static_cast<uint32_t>(-span) % span;
    while (low < threshold) {
      product = uint64_t{Next32()} * span;
      low = static_cast<uint32_t>(product);
    }
  }
  return static_cast<int>(minInclusive + static_cast<int64_t>(product >> 32));
}

float Random::Value() {
  // 24 bits fill a float's mantissa exactly, so the result never rounds up to 1.
  return static_cast<float>(Next() >> 40) * 0x1.0p-24f;
}

void Random::Seed(uint64_t seed) {
  state = Seeded(seed);
}

void Random::SeedFromClock() {
  const auto wall = std::chrono::system_clock::now().time_since_epoch().count();
  const auto steady = std::chrono::steady_clock::now().time_since_epoch().count();
  Seed(static_cast<uint64_t>(wall) ^ Rotl(static_cast<uint64_t>(steady), 32));
}

}  // namespace ink
