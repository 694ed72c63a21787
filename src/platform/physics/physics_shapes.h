#pragma once

#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/base/math.h"

/// Shape geometry for the 2D physics: every shape handed to the physics library is built and
/// checked here first, because the installed library aborts on a shape it does not accept.
namespace ink::physics {

/// Vertices closer than this are one vertex (twice the library's own welding distance).
inline constexpr float kMinVertexSpacing = 0.005f;
/// Pieces with less area than this are too small to matter and are dropped.
inline constexpr float kMinPieceArea = 1e-5f;
inline constexpr float kMinRadius = 0.001f;
/// Body-space coordinates beyond this lose the precision the checks rely on.
inline constexpr float kMaxCoordinate = 1000.0f;
inline constexpr int kMaxPieceVertices = 8;
/// Outlines that are not strokes are triangulated, which grows with the square of their
/// length; longer ones are thinned to this many points first.
inline constexpr int kMaxTriangulatedPoints = 256;

/// A 2D affine map p' = [a c; b d] p + t.
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1;
  Vec2 t;

  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + t.x, b * p.x + d * p.y + t.y}; }
  Vec2 ApplyLinear(Vec2 p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
  /// The point that `ApplyLinear` maps to `p`; `p` itself when the map is singular.
  Vec2 InverseLinear(Vec2 p) const;
  /// The larger of the two axis scales (lengths of the mapped unit axes).
  float MaxAxisScale() const;
  bool NearlyEquals(const Affine2& o, float tolerance) const;
};

/// One convex shape in body space that the physics library accepts as it is.
struct Piece {
  enum class Kind : uint8_t { Circle, Polygon, Edge };
  Kind kind = Kind::Polygon;
  /// Polygon vertices (counter-clockwise, 3 to 8), the two ends of an edge, or the circle's
  /// centre in v[0].
  int count = 0;
  Vec2 v[kMaxPieceVertices];
  float radius = 0;
};

inline bool IsFinite(Vec2 p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

/// A circle piece; false when the radius or centre is unusable.
bool MakeCircle(Vec2 center, float radius, Piece& out);
/// A two-sided edge piece; false when it is too short or not finite.
bool MakeEdge(Vec2 a, Vec2 b, Piece& out);
/// The convex hull of up to 8 points as a polygon piece; false when it is degenerate (too
/// small, too thin, collinear, not finite or too far out).
bool MakeConvex(std::span<const Vec2> points, Piece& out);

/// Convex polygons, stored one after another.
struct ConvexList {
  std::vector<Vec2> points;
  std::vector<uint32_t> ends;  ///< end offset of each polygon in `points`
  void Clear() {
    points.clear();
    ends.clear();
  }
  size_t size() const { return ends.size(); }
  std::span<const Vec2> operator[](size_t i) const {
    size_t begin = i == 0 ? 0 : ends[i - 1];
    return {points.data() + begin, ends[i] - begin};
  }
  void Add(std::span<const Vec2> polygon);
};

/// True for the outline of a drawn stroke: 2(n+1) points L(n)..L(0), R(0)..R(n) whose rungs
/// L(i)R(i) stand across the stroke's centre line and whose width changes linearly along it.
bool IsStrokeOutline(std::span<const Vec2> path);

/// Splits a closed outline into convex polygons of at most 8 vertices. `localPath` is the
/// outline as authored (used to recognise strokes), `bodyPath` the same points in body space.
/// A stroke outline gives one quad per segment, L(i), L(i+1), R(i+1), R(i), skipping rungs
/// closer than the vertex spacing; any other outline (either winding, concave, self-crossing)
/// is triangulated and the triangles merged into convex polygons.
void SplitOutline(std::span<const Vec2> localPath, std::span<const Vec2> bodyPath, ConvexList& out);
/// The quads that `SplitOutline` makes of a stroke outline in object space, mapped to body
/// space by `toBody` after adding `offset`, from rung `fromRung` on (a rung where a quad of the
/// full split ends). `ends` receives the rung each quad ends at.
void SplitStroke(std::span<const Vec2> localPath, const Affine2& toBody, Vec2 offset,
                 size_t fromRung, ConvexList& out, std::vector<uint32_t>& ends);

/// The pieces of a finished stroke's outline (as `SplitStroke` takes it), with few pieces:
/// rungs whose two points lie within `tolerance` of the straight run between the rungs kept
/// either side are dropped, and neighbouring quads are merged into convex pieces of up to 8
/// vertices wherever every outline point they cover stays within `tolerance` of the merged
/// piece's boundary, and pieces that the others cover are left out (see `DropCoveredPieces`).
/// A stroke that folds too tightly to merge keeps its quads.
void SplitStrokeSimplified(std::span<const Vec2> localPath, const Affine2& toBody, Vec2 offset,
                           float tolerance, ConvexList& out);
/// Leaves out the counter-clockwise pieces that the others cover: every point of a piece left
/// out lies within `tolerance` of a piece kept. A stroke scribbled over itself is covered many
/// times over, and each piece costs the physics library pair checks against every piece it
/// overlaps, its own body's included.
void DropCoveredPieces(ConvexList& pieces, float tolerance);

/// Area, first and second moments of a set of pieces at unit density, in double precision so
/// that the parallel-axis sums stay exact enough. Edges count by their length instead.
struct MassMoments {
  double area = 0, ax = 0, ay = 0, areaInertia = 0;      ///< about the body origin
  double length = 0, lx = 0, ly = 0, lengthInertia = 0;  ///< edges as thin rods
  /// The thinnest solid piece (polygon: area over its longest edge; circle: its diameter;
  /// edge: 0), or a large value when there is none.
  float minThickness = 1e30f;

  void Add(const Piece& piece);
  void Add(const MassMoments& other);
};

}  // namespace ink::physics
