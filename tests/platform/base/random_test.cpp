/*
 * Checks Random's ranges, its evenness and how seeding and a run state reset decide its sequence.
 * The generator is shared by the whole process, so the statistical tests seed it first and get the
 * same draws on each run. The sequence tests put it into a known state, collect a mix of draws
 * through Draws, and compare whole vectors.
 */
#include "platform/base/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/base/run_state.h"

namespace ink {
namespace {

// Mixes both kinds of draw so that a sequence check covers the whole stream.
std::vector<double> Draws(int count) {
  std::vector<double> out;
  for (int i = 0; i < count; ++i) {
    out.push_back(Random::Range(-1000, 1000));
    out.push_back(Random::Value());
  }
  return out;
}

TEST(Random, RangeStaysInsideAndReachesBothEnds) {
  struct Case {
    int min, max;
  };
  // The last two rows lie against the ends of int. The widest row has 40 values, so 10000 draws
  // practically cannot miss either end.
  const Case cases[] = {
      {10, 50}, {-5, 5}, {-3, -1}, {0, 1}, {INT_MIN, INT_MIN + 3}, {INT_MAX - 3, INT_MAX},
  };
  Random::Seed(1);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    int lowest = INT_MAX, highest = INT_MIN;
    for (int i = 0; i < 10000; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      lowest = std::min(lowest, v);
      highest = std::max(highest, v);
    }
    EXPECT_EQ(lowest, c.min);
    EXPECT_EQ(highest, c.max - 1);
  }
}

// The width here is 2^32 - 1, too large for an int. About 5000 draws of each sign are expected
// with a standard deviation of 50, so 4500 is ten deviations away. Zero counts as positive.
TEST(Random, WidestRangeStaysInsideAndCoversBothSigns) {
  Random::Seed(2);
  int negative = 0, positive = 0;
  for (int i = 0; i < 10000; ++i) {
    const int v = Random::Range(INT_MIN, INT_MAX);
    ASSERT_LT(v, INT_MAX);
    (v < 0 ? negative : positive)++;
  }
  EXPECT_GT(negative, 4500);
  EXPECT_GT(positive, 4500);
}

TEST(Random, RangeIsEvenAcrossValues) {
  Random::Seed(3);
  constexpr int kDraws = 100000;
  // Three does not divide 2^32, so a plain modulo or a rounding slip would favour some values.
  for (int buckets : {3, 10}) {
    SCOPED_TRACE(buckets);
    std::vector<int> counts(buckets);
    for (int i = 0; i < kDraws; ++i)
      counts[Random::Range(0, buckets)]++;
    // About six standard deviations either side of the expected count.
    const double expected = double(kDraws) / buckets;
    // For 3 buckets the expected count is 33333 with a margin of about 1095; for 10 it is 10000
    // with a margin of 600.
    for (int count : counts)
      EXPECT_NEAR(count, expected, 6 * std::sqrt(expected));
  }
}

TEST(Random, EmptyRangeReturnsMin) {
  struct Case {
    int min, max;
  };
  // In the last pair max - min overflows an int, so the order of the bounds cannot be judged by
  // subtracting them as ints.
  const Case cases[] = {{5, 5}, {5, 4}, {-3, -10}, {0, INT_MIN}, {INT_MAX, INT_MIN}};
  for (const auto& c : cases)
    EXPECT_EQ(Random::Range(c.min, c.max), c.min) << c.min << " " << c.max;
}

TEST(Random, ValueStaysInUnitIntervalAndSpreadsOverIt) {
  Random::Seed(4);
  float lowest = 1, highest = 0;
  double sum = 0;
  constexpr int kDraws = 100000;
  for (int i = 0; i < kDraws; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LT(v, 1.0f);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    sum += v;
  }
  EXPECT_LT(lowest, 0.001f);
  EXPECT_GT(highest, 0.999f);
  // The mean of 100000 even draws has a standard deviation of about 0.0009, so 0.01 is a wide
  // margin.
  EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
}

TEST(Random, SameSeedGivesSameSequence) {
  for (uint64_t seed : {uint64_t{0}, uint64_t{1}, uint64_t{42}, UINT64_MAX}) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    const auto first = Draws(200);
    Random::Seed(seed);
    EXPECT_EQ(Draws(200), first);
    // A zero seed must not leave the generator stuck on one value.
    EXPECT_GT(std::set<double>(first.begin(), first.end()).size(), 300u);

    // For UINT64_MAX this wraps to 0, which is well defined for an unsigned type.
    Random::Seed(seed + 1);
    EXPECT_NE(Draws(200), first);
  }
}

TEST(Random, RunStateResetRestoresTheDefaultSequence) {
  Random::Seed(99);
  Draws(10);
  RunState::ResetAll();
  const auto first = Draws(100);

  // The state before this reset differs from the one before the first, so equal draws must come
  // from the reset.
  Random::Seed(12345);
  RunState::ResetAll();
  EXPECT_EQ(Draws(100), first);
}

TEST(Random, SeedFromClockLeavesTheDefaultSequence) {
  RunState::ResetAll();
  const auto fixed = Draws(100);
  // Back to the start of the default sequence; otherwise the draws would differ even if
  // SeedFromClock did nothing.
  RunState::ResetAll();
  Random::SeedFromClock();
  EXPECT_NE(Draws(100), fixed);
}

}  // namespace
}  // namespace ink
