#include "platform/render/line_renderer.h"

#include <algorithm>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace ink {

INK_REGISTER_COMPONENT(LineRenderer);

void LineRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("positions", positions);
  v.Field("useWorldSpace", useWorldSpace);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("loop", loop);
}

void LineRenderer::SetPositionCount(int count) {
  count = std::max(count, 0);
  Vec3 fill = positions.empty() ? Vec3{} : positions.back();
  positions.resize(size_t(count), fill);
}

void LineRenderer::SetPosition(int index, const Vec3& position) {
  if (index >= 0 && index < positionCount())
    positions[size_t(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  return index >= 0 && index < positionCount() ? positions[size_t(index)] : Vec3{};
}

Vec3 LineRenderer::WorldPosition(int index) const {
  Vec3 p = GetPosition(index);
  return useWorldSpace ? p : transform().TransformPoint(p);
}

void LineRenderer::Draw(DrawList& list) {
  size_t n = positions.size();
  if (n == 0)
    return;
  std::vector<Vec2> world(n);
  for (size_t i = 0; i < n; ++i)
    world[i] = WorldPosition(int(i)).xy();
  // Width and colour follow the distance along the line, as a drawn stroke would.
  std::vector<float> along(n, 0);
  for (size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + Vec2::Distance(world[i - 1], world[i]);
  float total = along.back();
  std::vector<StrokePoint> points(n);
  for (size_t i = 0; i < n; ++i) {
    float t = total > 0 ? along[i] / total : (n > 1 ? float(i) / float(n - 1) : 0);
    points[i] = {world[i], startWidth + (endWidth - startWidth) * t,
                 Color::Lerp(startColor, endColor, t)};
  }
  StrokeStyle style;
  style.closed = loop;
  // World-space points stay where they are while the object is drawn between physics steps.
  list.Stroke(useWorldSpace ? list.motion().Inverse() : Affine{}, points, style);
}

Bounds LineRenderer::bounds() const {
  if (positions.empty())
    return Renderer::bounds();
  Bounds b{WorldPosition(0), {}};
  float half = std::max(startWidth, endWidth) * 0.5f;
  for (int i = 0; i < positionCount(); ++i) {
    Vec3 p = WorldPosition(i);
    b.Encapsulate(p - Vec3{half, half, 0});
    b.Encapsulate(p + Vec3{half, half, 0});
  }
  return b;
}

}  // namespace ink
