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

/// A point of a curve drawn through a polyline, and where on the polyline it belongs: the
/// index of its segment plus the fraction of the way along it.
struct CurveSample {
  Vec2 position;
  float place = 0;
};
/// A smooth curve through every point of `points`, in order, sampled about every `step` of
/// length, that never strays farther than `tolerance` from the segment it follows: bends are
/// rounded only as much as that allows. The first and last samples are the end points.
std::vector<CurveSample> SmoothPolyline(std::span<const Vec2> points, float tolerance, float step);
/// Appends to `out` the samples of that curve that come after segment `firstSegment` begins
/// (the first point too when `firstSegment` is 0): a segment's samples depend on its own points
/// and one on each side, so a polyline that only grew keeps the samples of all but its last
/// segments.
void AppendSmoothPolyline(std::span<const Vec2> points, float tolerance, float step,
                          size_t firstSegment, std::vector<CurveSample>& out);

}  // namespace Tessellate

/// The triangles of a stroke (width and colour per point, rounded joins, soft rim) in the units
/// of its points, kept by whoever draws it so that a stroke is tessellated only when it
/// changes: points that stay the same keep their triangles, and a stroke that grows at its end
/// only adds the new segments and moves its end cap.
class StrokeMesh {
 public:
  /// Makes the mesh show `points` drawn with `style` where one unit is `pixelsPerUnit` pixels
  /// (the rim, the fading of sub-pixel widths and the steps of round parts are pixel sizes).
  /// Returns whether anything had to be tessellated.
  bool Update(std::span<const StrokePoint> points, const StrokeStyle& style, float pixelsPerUnit);
  /// Corners in the points' units; their `uv` is unused.
  const std::vector<Vertex>& vertices() const { return vertices_; }
  /// Index triples into `vertices()`.
  const std::vector<int>& indices() const { return indices_; }
  /// Forgets the triangles; the next `Update` tessellates afresh.
  void Clear();
  /// How many of the first vertices and indices the last `Update` left as they were.
  size_t unchangedVertices() const { return unchangedVertices_; }
  size_t unchangedIndices() const { return unchangedIndices_; }

 private:
  struct Mark {
    size_t vertices;
    size_t indices;
  };
  bool SameSettings(const StrokeStyle& style, float pixelsPerUnit) const;
  /// Keeps the kept points before raw point `firstChanged` and what depends on them only.
  void TruncateTo(size_t firstChanged);
  void AddPoint(const StrokePoint& raw, size_t rawIndex);
  void AddSegment(size_t from, size_t to);
  void AddJoin(size_t at, size_t before, size_t after);
  void AddCap(size_t end, size_t inner);
  /// The end cap, or the closing segment of a closed stroke: what changes as a stroke grows.
  void AddTail();
  void AddFan(Vec2 center, float radius, Vec2 from, float sweep, Vec2 to, const Color& color);
  uint32_t AddVertex(Vec2 position, const Color& color);

  std::vector<StrokePoint> input_;
  StrokeStyle style_;
  float pixelsPerUnit_ = 0;
  bool built_ = false;
  /// The points that carry a direction (repeats dropped), their half widths and colours, the
  /// raw point each came from, and the size of the mesh once each was added.
  std::vector<Vec2> p_;
  std::vector<float> h_;
  std::vector<Color> c_;
  std::vector<size_t> raw_;
  std::vector<Mark> marks_;
  size_t unchangedVertices_ = 0;
  size_t unchangedIndices_ = 0;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
};

}  // namespace ink
