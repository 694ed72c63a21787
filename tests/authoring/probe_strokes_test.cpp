/*
 * Checks two families of probe strokes: the variants drawn from a hint, and a fixed set of simple
 * strokes. The variants are told apart by how their names begin, and each group is held to its own
 * limits against the hint's points and speed. Both tests build their strokes twice and compare the
 * points, so a random source that changed between calls would fail here.
 */
#include "authoring/probe_strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace ink {
namespace {

// Projects `p` on each segment and clamps the parameter to 0..1, so beyond an end the distance is
// to the end point itself. The path needs at least one point, and neighbouring points must differ
// because the squared segment length is the divisor.
float DistanceToPath(Vec2 p, const std::vector<Vec2>& path) {
  float best = Vec2::Distance(p, path.front());
  for (size_t i = 1; i < path.size(); ++i) {
    Vec2 a = path[i - 1], d = path[i] - a;
    float t =
        std::clamp(((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y), 0.f, 1.f);
    best = std::min(best, Vec2::Distance(p, a + d * t));
  }
  return best;
}

const std::vector<Vec2> kHint = {{-1.7f, -2.85f}, {0, -1.45f}, {1.7f, -2.85f}};

TEST(PerturbedHints, ShiftSlowAndWobbleTheHintAsAHandWouldAndRepeat) {
  auto strokes = PerturbedHints(kHint);
  ASSERT_EQ(strokes.size(), 20u);
  std::set<std::string> names;
  int shifts = 0, speeds = 0, wobbles = 0;
  for (const ProbeStroke& s : strokes) {
    names.insert(s.name);
    ASSERT_FALSE(s.points.empty()) << s.name;
    if (s.name.starts_with("shift")) {
      ++shifts;
      ASSERT_EQ(s.points.size(), kHint.size());
      // The first point gives the offset and the loop asks the others for the same one, which
      // rules out a turned or scaled hint.
      Vec2 by = s.points[0] - kHint[0];
      EXPECT_NEAR(by.Length(), 0.2f, 1e-5f) << s.name;
      for (size_t i = 0; i < kHint.size(); ++i)
        EXPECT_NEAR(Vec2::Distance(s.points[i] - kHint[i], by), 0, 1e-5f) << s.name;
      EXPECT_EQ(s.speed, kHintStrokeSpeed);
    } else if (s.name.starts_with("speed")) {
      ++speeds;
      EXPECT_EQ(s.points, kHint);
      EXPECT_NE(s.speed, kHintStrokeSpeed) << s.name;
    } else {
      ++wobbles;
      // More than 6 points for a hint of 3 means that points were added between the corners.
      EXPECT_GT(s.points.size(), 2 * kHint.size()) << "long legs are bent too";
      float most = 0;
      for (Vec2 p : s.points)
        most = std::max(most, DistanceToPath(p, kHint));
      EXPECT_LE(most, 0.1f + 1e-5f) << s.name;
      EXPECT_GT(most, 0.02f) << s.name << " does not wobble";
    }
  }
  EXPECT_EQ(names.size(), strokes.size()) << "each stroke can be named in a report";
  EXPECT_EQ(shifts, 8);
  EXPECT_EQ(speeds, 4);
  EXPECT_EQ(wobbles, 8);
  auto again = PerturbedHints(kHint);
  for (size_t i = 0; i < strokes.size(); ++i)
    EXPECT_EQ(again[i].points, strokes[i].points) << strokes[i].name;
  EXPECT_TRUE(PerturbedHints({}).empty());
}

TEST(SimpleStrokes, AFixedFamilyInsideThePlayAreaWhoseSmallSetIsPartOfTheFullOne) {
  auto full = SimpleStrokes(SimpleStrokeSet::kFull);
  auto small = SimpleStrokes(SimpleStrokeSet::kSmall);
  std::set<std::string> kinds, names;
  for (const ProbeStroke& s : full) {
    names.insert(s.name);
    // The kind is the first word, "low" for "low arc"; without a space, substr takes the whole
    // name.
    kinds.insert(s.name.substr(0, s.name.find(' ')));
    ASSERT_GE(s.points.size(), 2u) << s.name;
    for (Vec2 p : s.points) {
      EXPECT_TRUE(p.x >= -3.0f && p.x <= 3.0f && p.y >= -3.0f && p.y <= 3.3f)
          << s.name << " leaves the play area at " << p.x << ", " << p.y;
    }
  }
  EXPECT_EQ(names.size(), full.size());
  for (const char* kind : {"line", "long", "low", "high", "tall", "roof", "cup", "scribble"})
    EXPECT_TRUE(kinds.count(kind)) << kind;
  ASSERT_FALSE(small.empty());
  EXPECT_LT(small.size() * 4, full.size());
  std::set<std::string> smallKinds;
  for (const ProbeStroke& s : small) {
    smallKinds.insert(s.name.substr(0, s.name.find(' ')));
    // Name and points decide the match; speed is not compared.
    auto same = std::find_if(full.begin(), full.end(), [&](const ProbeStroke& f) {
      return f.name == s.name && f.points == s.points;
    });
    EXPECT_NE(same, full.end()) << s.name;
  }
  EXPECT_GE(smallKinds.size(), 4u) << "the small set still has strokes of several kinds";
  auto again = SimpleStrokes(SimpleStrokeSet::kFull);
  for (size_t i = 0; i < full.size(); ++i)
    EXPECT_EQ(again[i].points, full[i].points) << full[i].name;
}

}  // namespace
}  // namespace ink
