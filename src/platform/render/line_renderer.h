#pragma once

#include <span>
#include <utility>
#include <vector>

#include "platform/render/render.h"
#include "platform/render/tessellate.h"

namespace ink {

/// A polyline drawn as a stroke whose width and colour go from the start values to the end
/// values along its length, with rounded joins and ends. Positions are world points, or
/// points in the object's local space when `useWorldSpace` is off; widths are world units.
///   {"type": "LineRenderer", "positions": [[0, 0, 0], [1, 1, 0]], "startWidth": 0.2,
///    "endWidth": 0.1, "startColor": [0, 0, 0, 1], "endColor": [0, 0, 0, 1]}
class LineRenderer : public Renderer {
  INK_COMPONENT(LineRenderer)
 public:
  std::vector<Vec3> positions;
  bool useWorldSpace = true;
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 1};
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  /// Joins the last point back to the first.
  bool loop = false;
  /// An open line is drawn through its points as a curve that strays at most this far (world
  /// units) from the straight segments between them; 0 draws the segments.
  float smoothTolerance = 0;
  /// How much darker than its middle the rim of the line is: 0 an even line, 1 a black rim.
  float edgeShade = 0;
  /// The share of the half width that the darker rim takes.
  float edgeWidth = 0.35f;
  /// How far the ink's lightness wanders along the line (0 even, 0.1 a tenth lighter or
  /// darker), like a pen that lays down ink unevenly.
  float grain = 0;
  /// Above 0 the line is drawn as round dots of its width this far apart (world units) along
  /// it, from its first point to its last, instead of a solid stroke; a dotted line has no rim.
  /// Set by code for the objects that use it (hint paths), so it is no field of the files.
  float dotSpacing = 0;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawList& list) override;
  Bounds bounds() const override;

  int positionCount() const { return static_cast<int>(positions.size()); }
  /// Grows with copies of the last point (or the origin), or drops points from the end.
  void SetPositionCount(int count);
  /// Sets point `index`; an index outside the line does nothing.
  void SetPosition(int index, const Vec3& position);
  /// Point `index`, or the origin outside the line.
  Vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<Vec3>& points) { positions = points; }
  /// Point `index` in the world.
  Vec3 WorldPosition(int index) const;

 private:
  /// What the kept meshes were made from.
  struct Drawn {
    bool local = false;
    float scale = 0;
    Color startColor, endColor;
    float startWidth = 0, endWidth = 0;
    bool loop = false;
    float pixelsPerUnit = 0;
    float smoothTolerance = 0, edgeShade = 0, edgeWidth = 0, grain = 0, dotSpacing = 0;
    bool operator==(const Drawn&) const = default;
  };
  /// Tessellates the line again (in the model's units when `look.local`); the first
  /// `samePoints` points are those of the last time with the same look.
  void Rebuild(const Drawn& look, size_t samePoints);
  /// Whether width and colour stay the same from end to end (the grain aside).
  bool EvenAlong() const { return startWidth == endWidth && startColor == endColor; }
  /// Width (in the model's units) and colour at `place` (segment index plus fraction) of a
  /// line whose points lie `along` its length.
  std::pair<float, Color> LookAt(float place, std::span<const float> along, float toModel) const;
  void AddDots(std::span<const Tessellate::CurveSample> curve, std::span<const float> along,
               float toModel, float pixelsPerUnit);

  Drawn drawn_;
  std::vector<Vec3> drawnPoints_;
  /// The points in the model's units, their distance along the line, the curve through them
  /// and the stroke points of its middle and its rim, as last made.
  std::vector<Vec2> at_;
  std::vector<float> along_;
  std::vector<Tessellate::CurveSample> curve_;
  bool smoothCurve_ = false;
  std::vector<StrokePoint> body_, rim_;
  /// The meshes as the last frame's pixels.
  DrawList::PixelMesh edgePixels_, pixels_, dotPixels_;
  /// The darker rim under the middle, when the line has one.
  StrokeMesh edgeMesh_;
  StrokeMesh mesh_;
  /// The dots of a dotted line.
  std::vector<Vertex> dotVertices_;
  std::vector<int> dotIndices_;
};

}  // namespace ink
