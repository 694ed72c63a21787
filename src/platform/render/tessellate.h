#pragma once

#include <span>
#include <vector>

#include "platform/base/math.h"
#include "platform/render/render.h"

namespace ink {

/// Plane geometry behind the draw list: outlines of round shapes and triangulation.
namespace Tessellate {

/// Twice the signed area; positive for a counter-clockwise outline in a y-up frame.
float SignedArea2(std::span<const Vec2> outline);
bool IsConvex(std::span<const Vec2> outline);
/// Index triples covering a simple outline, convex or not, in either winding. A
/// self-intersecting outline falls back to a fan.
std::vector<int> Triangulate(std::span<const Vec2> outline);
/// Points on an elliptical arc around `center`, from angle `start` (radians) sweeping
/// `sweep`, both ends included.
void AppendArc(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float start, float sweep,
               int segments);
/// Closed outline of the ellipse filling `box`.
std::vector<Vec2> Ellipse(const Rect& box, int segments);
/// Closed outline of a box with corners rounded by `radius` (clamped to half the short side).
std::vector<Vec2> RoundedBox(const Rect& box, float radius, int segmentsPerCorner);
/// Segments for a round outline of `pixelRadius` that stays within a quarter pixel of the
/// true curve over a full turn.
int CircleSegments(float pixelRadius);
/// Drops points that repeat their predecessor (and a closing repeat of the first point).
std::vector<Vec2> WithoutRepeats(std::span<const Vec2> points, float epsilon);

}  // namespace Tessellate

}  // namespace ink
