/*
 * Shows the live colliders by hooking a draw function into the renderer's overlay slot for the
 * lifetime of a scope object. Each time it runs, the draw function asks Physics2D for the current
 * shapes and keeps nothing between calls. The shape's kind picks the drawing calls, its trigger
 * flag and body type the colour.
 */
#include "platform/physics/physics_debug_draw.h"

#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/render_system.h"

namespace ink {

namespace {
// Outlines stay this many pixels wide whatever the zoom.
constexpr float kOutlinePixels = 2;

Color ShapeColor(const PhysicsShapeView& s) {
  // Tested before the body type, so a trigger on a dynamic body is yellow, not green.
  if (s.isTrigger)
    return {1, 0.85f, 0.1f, 1};
  switch (s.bodyType) {
    case RigidbodyType2D::Dynamic:
      return {0.2f, 0.85f, 0.3f, 1};
    case RigidbodyType2D::Kinematic:
      return {0.3f, 0.5f, 1, 1};
    case RigidbodyType2D::Static:
      break;
  }
  return {0.6f, 0.6f, 0.6f, 1};
}
}  // namespace

void DrawPhysicsShapes(DrawList& list) {
  const Affine world;
  // Pixels to world units: at 100 pixels per unit, 2 / 100 = 0.02 units.
  const float width = kOutlinePixels / list.view().pixelsPerUnit;
  Physics2D::ForEachShape([&](const PhysicsShapeView& s) {
    Color line = ShapeColor(s);
    Color fill{line.r, line.g, line.b, 0.25f};
    switch (s.kind) {
      case PhysicsShapeView::Kind::Polygon: {
        std::vector<Vec2> pts(s.points, s.points + s.count);
        list.FillPolygon(world, pts, fill);
        list.StrokePolyline(world, pts, true, width, line);
        break;
      }
      case PhysicsShapeView::Kind::Circle:
        list.FillCircle(world, s.center, s.radius, fill);
        list.StrokeCircle(world, s.center, s.radius, width, line);
        break;
      case PhysicsShapeView::Kind::Edge:
        // Left open and unfilled, since an edge encloses no area.
        list.StrokePolyline(world, std::span<const Vec2>(s.points, size_t(s.count)), false, width,
                            line);
        break;
    }
  });
}

ScopedPhysicsDebugDraw::ScopedPhysicsDebugDraw(bool enabled) : enabled_(enabled) {
  if (enabled_)
    RenderOutput::SetOverlay(DrawPhysicsShapes);
}

ScopedPhysicsDebugDraw::~ScopedPhysicsDebugDraw() {
  // Empties the overlay slot; an overlay set earlier is not put back.
  if (enabled_)
    RenderOutput::SetOverlay(nullptr);
}

}  // namespace ink
