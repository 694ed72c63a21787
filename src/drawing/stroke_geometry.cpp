/*
 * Turns a stroke's points into a closed outline and into weighted samples for its centre of mass.
 * Each point gives a rung of two outline points; one side is stored backwards and the other
 * forwards, so the first rung sits in the middle and a growing stroke adds to both ends.
 * `ExtendStrokeOutline` and `SameOutlineRungs` rely on that layout.
 */
#include "drawing/stroke_geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ink {

namespace {

float SegmentAngle(Vec2 from, Vec2 to) {
  // For a segment running along +x this is π + π/2, so the offset points to -y, the right of
  // travel.
  return std::atan2(from.y - to.y, from.x - to.x) + kStrokeQuarterTurn;
}

Vec2 RungOffset(float angle, float width) {
  float h = width * 0.5f;
  return {std::cos(angle) * h, std::sin(angle) * h};
}

}  // namespace

void BuildStrokeOutline(std::span<const Vec2> points, float widthStart, float widthEnd,
                        std::vector<Vec2>& outline, float& angle) {
  outline.clear();
  if (points.empty())
    return;
  const size_t n = points.size() - 1;
  outline.resize(2 * (n + 1));
  for (size_t i = 0; i <= n; ++i) {
    if (i < n)
      angle = SegmentAngle(points[i], points[i + 1]);
    // One point has no length to spread the width over: it takes the start width.
    float t = n == 0 ? 0.0f : std::clamp(static_cast<float>(i) / static_cast<float>(n), 0.0f, 1.0f);
    Vec2 offset = RungOffset(angle, widthStart + (widthEnd - widthStart) * t);
    // With three points (n = 2), the left side fills indices 2, 1, 0 and the right side 3, 4, 5.
    outline[n - i] = points[i] - offset;
    outline[n + 1 + i] = points[i] + offset;
  }
}

bool ExtendStrokeOutline(std::span<const Vec2> points, float width, std::vector<Vec2>& outline,
                         float& angle) {
  const size_t n = points.size() - 1;
  if (n < 2 || outline.size() != 2 * n) {
    BuildStrokeOutline(points, width, width, outline, angle);
    return false;
  }
  angle = SegmentAngle(points[n - 1], points[n]);
  Vec2 offset = RungOffset(angle, width);
  // The previous last rung was set across the segment reaching it and must now turn to the one
  // leaving it. This has to come before the insertions, while it is still at the ends.
  outline.front() = points[n - 1] - offset;
  outline.back() = points[n - 1] + offset;
  outline.insert(outline.begin(), points[n] - offset);
  outline.push_back(points[n] + offset);
  return true;
}

size_t SameOutlineRungs(std::span<const Vec2> a, std::span<const Vec2> b) {
  if (a.size() % 2 != 0 || b.size() % 2 != 0)
    return 0;
  const size_t na = a.size() / 2, nb = b.size() / 2;
  size_t same = 0;
  while (same < na && same < nb && a[na - 1 - same] == b[nb - 1 - same] &&
         a[na + same] == b[nb + same])
    ++same;
  return same;
}

void AddCenterOfMassSamples(std::span<const Vec2> points, int32_t precision, Vec2& sum,
                            int32_t& count) {
  constexpr int64_t kMaxCount = std::numeric_limits<int32_t>::max();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    float k = Vec2::Distance(points[i], points[i + 1]) * static_cast<float>(precision);
    // Written as a negation so that NaN is skipped too.
    if (!(k >= 0))
      continue;
    // Weights beyond the counter's range would overflow it; such strokes are absurd anyway.
    int64_t weight = 1 + static_cast<int64_t>(std::floor(std::min(k, 1e9f)));
    // Capped to the room left in the counter; sum and count use the same weight, so their ratio
    // stays an average.
    weight = std::min(weight, kMaxCount - count);
    Vec2 mid = (points[i] + points[i + 1]) * 0.5f;
    sum += mid * static_cast<float>(weight);
    count += static_cast<int32_t>(weight);
  }
}

}  // namespace ink
