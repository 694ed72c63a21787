#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "platform/render/line_renderer.h"
#include "platform/render/tessellate.h"
#include "support/canvas.h"

namespace ink {
namespace {

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float t = ab.SqrLength() > 0 ? std::clamp(Vec2::Dot(p - a, ab) / ab.SqrLength(), 0.0f, 1.0f) : 0;
  return Vec2::Distance(p, a + ab * t);
}

// Polylines as a finger draws them: a fast swipe's few far points, a hairpin, a scribble of
// close points, a straight line; the curve passes through every point in order and never
// leaves the segment it follows by more than the tolerance.
TEST(SmoothPolyline, PassesThroughEveryPointAndStaysWithinTheToleranceOfItsSegment) {
  struct Case {
    const char* name;
    std::vector<Vec2> points;
    float tolerance;
    /// Whether some bend is rounded as far as the tolerance lets it.
    bool rounds = true;
  };
  std::vector<Vec2> scribble;
  for (int i = 0; i < 60; ++i)
    scribble.push_back({float(i) * 0.1f, std::sin(float(i) * 0.9f) * 0.3f});
  const Case cases[] = {
      {"fast swipe", {{0, 0}, {1.1f, 0.5f}, {2.1f, 0.2f}, {3.2f, 0.9f}, {3.6f, 1.8f}}, 0.05f},
      {"hairpin", {{0, 0}, {2, 0}, {0, 0.1f}}, 0.05f},
      {"right angles", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}}, 0.2f},
      {"scribble", scribble, 0.02f},
      {"repeated point", {{0, 0}, {1, 1}, {1, 1}, {2, 0}}, 0.05f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto curve = Tessellate::SmoothPolyline(c.points, c.tolerance, 0.02f);
    ASSERT_GE(curve.size(), c.points.size());
    EXPECT_EQ(curve.front().position, c.points.front());
    EXPECT_EQ(curve.back().position, c.points.back());
    size_t next = 1;
    float place = 0;
    float strayed = 0;
    for (const auto& sample : curve) {
      EXPECT_GE(sample.place, place);
      place = sample.place;
      size_t segment = std::min(size_t(sample.place), c.points.size() - 2);
      strayed = std::max(
          strayed, DistanceToSegment(sample.position, c.points[segment], c.points[segment + 1]));
      if (next < c.points.size() && sample.position == c.points[next])
        ++next;
    }
    EXPECT_EQ(next, c.points.size()) << "every point is on the curve, in order";
    EXPECT_LE(strayed, c.tolerance * 1.001f);
    if (c.rounds) {
      EXPECT_GT(strayed, c.tolerance * 0.2f) << "the bends are rounded";
    }
  }
}

TEST(SmoothPolyline, AStraightLineAndAZeroToleranceKeepTheSegments) {
  const std::vector<Vec2> straight{{0, 0}, {1, 1}, {3, 3}};
  auto curve = Tessellate::SmoothPolyline(straight, 0.1f, 0.01f);
  ASSERT_EQ(curve.size(), 3u);
  const std::vector<Vec2> bent{{0, 0}, {1, 0}, {1, 1}};
  curve = Tessellate::SmoothPolyline(bent, 0, 0.01f);
  ASSERT_EQ(curve.size(), 3u);
  EXPECT_EQ(curve[1].position, bent[1]);
}

// Lines drawn on a white canvas, 20 pixels a unit, read back.
struct LineCanvas {
  static constexpr float kPixelsPerUnit = 20;
  LineCanvas() : canvas(200, 100) {
    SDL_SetRenderDrawColor(canvas.renderer(), 255, 255, 255, 255);
    SDL_RenderClear(canvas.renderer());
  }
  void Draw(LineRenderer& line) {
    View view = canvas.PixelView();
    view.pixelsPerUnit = kPixelsPerUnit;
    view.worldToPixels.m[0][0] = kPixelsPerUnit;
    view.worldToPixels.m[1][1] = -kPixelsPerUnit;
    DrawList list(view);
    line.Draw(list);
    list.Flush(canvas.renderer());
  }
  /// Pixel at world point `p`.
  SDL_Color At(Vec2 p) const {
    return canvas.At(int(p.x * kPixelsPerUnit), 100 - 1 - int(p.y * kPixelsPerUnit));
  }
  test::Canvas canvas;
};

LineRenderer* Line(std::vector<Vec3> points, float width, Color color) {
  auto* line = GameObject::Create("Line")->AddComponent<LineRenderer>();
  line->positions = std::move(points);
  line->startWidth = line->endWidth = width;
  line->startColor = line->endColor = color;
  return line;
}

TEST(LineLook, TheRimIsDarkerThanTheMiddleAndTheGrainKeepsTheHueAndStaysSubtle) {
  Harness h;
  LineRenderer* line = Line({{1, 2.5f, 0}, {9, 2.5f, 0}}, 1, {0.2f, 0.4f, 0.8f, 1});
  line->edgeShade = 0.5f;
  line->edgeWidth = 0.4f;
  line->grain = 0.1f;
  LineCanvas c;
  c.Draw(*line);
  for (float x : {2.0f, 3.3f, 5.1f, 7.7f}) {
    SCOPED_TRACE(x);
    SDL_Color middle = c.At({x, 2.5f}), rim = c.At({x, 2.5f + 0.47f});
    EXPECT_NEAR(middle.b, 0.8f * 255, 0.1f * 0.8f * 255 + 2);
    EXPECT_LT(rim.b, middle.b - 40) << "a darker rim";
    EXPECT_NEAR(rim.b, 0.8f * 0.5f * 255, 0.12f * 0.8f * 255 + 2);
    // Every channel moves by the same factor: blue ink stays blue.
    EXPECT_NEAR(float(middle.r) / float(middle.b), 0.25f, 0.02f);
  }
  // Along the line the lightness wanders, a little.
  std::vector<int> blues;
  for (float x = 1.5f; x < 8.5f; x += 0.1f)
    blues.push_back(c.At({x, 2.5f}).b);
  auto [low, high] = std::minmax_element(blues.begin(), blues.end());
  EXPECT_GT(*high - *low, 6);
  EXPECT_LT(*high - *low, 2 * 0.1f * 0.8f * 255 + 3);
}

// A translucent guide drawn as dots never covers a pixel twice, where a bent solid stroke
// does at its bend (the overlap shows darker there).
TEST(LineLook, ADottedLineIsEvenlySpacedRoundDotsThatNeverOverlap) {
  Harness h;
  const Color guide{1, 0, 0, 0.4f};
  const std::vector<Vec3> bent{{1, 1, 0}, {5, 4, 0}, {9, 1, 0}};
  auto darkest = [](const LineCanvas& c) {
    int low = 255;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        low = std::min(low, int(c.canvas.At(x, y).g));
    return low;
  };
  const int single = int(std::lround(255 * (1 - 0.4f)));
  {
    LineCanvas solid;
    solid.Draw(*Line(bent, 0.5f, guide));
    EXPECT_LT(darkest(solid), single - 20) << "the overlap at the bend shows";
  }
  LineRenderer* dotted = Line(bent, 0.5f, guide);
  dotted->dotSpacing = 1.1f;
  LineCanvas c;
  c.Draw(*dotted);
  EXPECT_GE(darkest(c), single - 2);
  // Along the first leg (length 5): dots at 0, 1.1, 2.2, 3.3 and 4.4 units, gaps between.
  const Vec2 a{1, 1}, d = Vec2{4, 3} * 0.2f;
  for (int k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    Vec2 dot = a + d * (1.1f * float(k)), gap = a + d * (1.1f * float(k) + 0.55f);
    EXPECT_NEAR(c.At(dot).g, single, 3);
    EXPECT_EQ(c.At(gap).g, 255);
  }
  EXPECT_NEAR(c.At({9, 1}).g, single, 3) << "the last point has its dot";
}

}  // namespace
}  // namespace ink
