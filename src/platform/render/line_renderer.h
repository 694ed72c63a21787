#pragma once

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
  /// What the kept mesh was made from.
  struct Drawn {
    std::vector<Vec3> points;
    bool local = false;
    float scale = 0;
    Color startColor, endColor;
    float startWidth = 0, endWidth = 0;
    bool loop = false;
    float pixelsPerUnit = 0;
  };
  Drawn drawn_;
  StrokeMesh mesh_;
};

}  // namespace ink
