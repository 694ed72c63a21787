/*
 * Pins down stroke outlines and centre-of-mass sums with small strokes worked out by hand, plus a
 * random walk that compares extending with rebuilding. An outline holds two points per stroke
 * point: one side from the last point back to the first, then the other side forward again.
 * Outline, angle and sample totals are results passed by reference.
 */
#include "drawing/stroke_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ink {
namespace {

void ExpectNear(Vec2 actual, Vec2 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6f);
  EXPECT_NEAR(actual.y, expected.y, 1e-6f);
}

TEST(StrokeOutline, TwoPointsGoRoundFromTheLastPointsSide) {
  std::vector<Vec2> points{{0, 0}, {1, 0}};
  std::vector<Vec2> outline;
  float angle = 0;
  BuildStrokeOutline(points, 0.2f, 0.2f, outline, angle);
  ASSERT_EQ(outline.size(), 4u);
  ExpectNear(outline[0], {1, 0.1f});
  ExpectNear(outline[1], {0, 0.1f});
  ExpectNear(outline[2], {0, -0.1f});
  ExpectNear(outline[3], {1, -0.1f});
  // The direction runs from the last point back to the first, (-1, 0), so the angle is pi plus a
  // quarter turn.
  EXPECT_FLOAT_EQ(angle, std::atan2(0.0f, -1.0f) + 1.5707964f);
}

TEST(StrokeOutline, WidthChangesLinearlyAndTheLastPointKeepsTheLastSegmentsAngle) {
  // An L-shaped stroke: along +x, then up along +y, thickening from 0.2 to 0.6.
  std::vector<Vec2> points{{0, 0}, {1, 0}, {1, 1}};
  std::vector<Vec2> outline;
  float angle = 0;
  BuildStrokeOutline(points, 0.2f, 0.6f, outline, angle);
  ASSERT_EQ(outline.size(), 6u);
  // L(2), L(1), L(0), R(0), R(1), R(2); the half-widths are 0.1, 0.2, 0.3.
  ExpectNear(outline[0], {0.7f, 1});
  // The corner is offset along x only: it takes the normal of the segment leaving it, giving 1 -
  // 0.2 here and 1 + 0.2 opposite.
  ExpectNear(outline[1], {0.8f, 0});
  ExpectNear(outline[2], {0, 0.1f});
  ExpectNear(outline[3], {0, -0.1f});
  ExpectNear(outline[4], {1.2f, 0});
  ExpectNear(outline[5], {1.3f, 1});
}

TEST(StrokeOutline, SinglePointIsDegenerateButFinite) {
  std::vector<Vec2> points{{2, 3}};
  std::vector<Vec2> outline;
  float angle = 0.5f;
  BuildStrokeOutline(points, 0.2f, 0.4f, outline, angle);
  ASSERT_EQ(outline.size(), 2u);
  EXPECT_FLOAT_EQ(angle, 0.5f);
  for (Vec2 p : outline) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
    // The distance is half the start width 0.2; the end width 0.4 plays no part.
    EXPECT_NEAR(Vec2::Distance(p, points[0]), 0.1f, 1e-6f);
  }
}

TEST(StrokeOutline, ExtendingPointByPointGivesExactlyTheFullOutline) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> step(-0.3f, 0.3f);
  std::vector<Vec2> points{{0, 0}};
  std::vector<Vec2> extended, full;
  float extendedAngle = 0, fullAngle = 0;
  for (int i = 0; i < 300; ++i) {
    points.push_back(points.back() + Vec2{step(rng), step(rng)});
    std::vector<Vec2> before = extended;
    bool incremental = ExtendStrokeOutline(points, 0.25f, extended, extendedAngle);
    // The first pass has two points and an empty outline: the call reports false but must still
    // fill the outline.
    EXPECT_EQ(incremental, points.size() > 2);
    BuildStrokeOutline(points, 0.25f, 0.25f, full, fullAngle);
    ASSERT_EQ(extended, full) << "after point " << points.size();
    ASSERT_EQ(extendedAngle, fullAngle);
    // Only the last rung of the shorter outline moved.
    if (incremental) {
      // With 3 points the earlier outline had 2 rungs, and 3 - 2 = 1 of them is unchanged.
      ASSERT_EQ(SameOutlineRungs(before, extended), points.size() - 2);
    }
  }
  EXPECT_EQ(SameOutlineRungs(full, full), points.size());
  EXPECT_EQ(SameOutlineRungs({}, full), 0u);
}

struct CenterCase {
  int32_t precision;
  Vec2 center;
  int32_t count;
};

class CenterOfMassSamples : public testing::TestWithParam<CenterCase> {};

TEST_P(CenterOfMassSamples, WeightSegmentMidpointsByLength) {
  std::vector<Vec2> points{{0, 0}, {1, 0}, {3, 0}};
  Vec2 sum;
  int32_t count = 0;
  AddCenterOfMassSamples(points, GetParam().precision, sum, count);
  EXPECT_EQ(count, GetParam().count);
  ExpectNear(sum / static_cast<float>(count), GetParam().center);
}

// The segments have lengths 1 and 2 and midpoints at x = 0.5 and 2. Each counts precision * length
// + 1 times, so precision 1 gives (0.5 * 2 + 2 * 3) / 5 = 1.4.
INSTANTIATE_TEST_SUITE_P(Precision, CenterOfMassSamples,
                         testing::Values(CenterCase{0, {1.25f, 0}, 2}, CenterCase{1, {1.4f, 0}, 5},
                                         CenterCase{4, {(0.5f * 5 + 2 * 9) / 14, 0}, 14}));

TEST(CenterOfMassSamples, HugeWeightsSaturateInsteadOfOverflowing) {
  std::vector<Vec2> points{{0, 0}, {500, 0}, {1000, 0}, {1500, 0}};
  Vec2 sum;
  int32_t count = 0;
  // One segment of length 500 already asks for about 5,000,000,000 samples, more than int32_t can
  // hold.
  AddCenterOfMassSamples(points, 10000000, sum, count);
  EXPECT_EQ(count, std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(std::isfinite(sum.x));
}

TEST(CenterOfMassSamples, NegativePrecisionSamplesOnlyZeroLengthSegments) {
  std::vector<Vec2> points{{0, 0}, {1, 0}, {1, 0}};
  Vec2 sum;
  int32_t count = 0;
  // Length 1 gives -1 * 1 + 1 = 0 samples, while length 0 still gives 1.
  AddCenterOfMassSamples(points, -1, sum, count);
  EXPECT_EQ(count, 1);
  ExpectNear(sum, {1, 0});
}

}  // namespace
}  // namespace ink
