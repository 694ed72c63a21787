#include "platform/render/line_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/transform.h"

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

namespace {

// The length of a column of the model's linear part, and whether the model only turns, moves
// and scales evenly (a stroke kept in its units then looks the same wherever it is drawn).
bool EvenScale(const Affine& model, float& scale) {
  Vec2 x{model.m[0][0], model.m[0][1]}, y{model.m[1][0], model.m[1][1]};
  float xx = x.SqrLength(), yy = y.SqrLength();
  scale = std::sqrt(xx);
  return xx > 1e-12f && std::fabs(xx - yy) <= 1e-5f * xx &&
         std::fabs(Vec2::Dot(x, y)) <= 1e-5f * xx;
}

}  // namespace

void LineRenderer::Draw(DrawList& list) {
  size_t n = positions.size();
  if (n == 0)
    return;
  // The stroke is kept in the units of its points and moved with its transform; a model that
  // stretches it is tessellated from world points, kept until they move.
  Affine model = useWorldSpace ? list.motion().Inverse() : transform().LocalToWorld();
  float scale = 1;
  const bool local = !useWorldSpace && EvenScale(model, scale);
  if (!useWorldSpace && !local)
    model = Affine{};
  const float pixelsPerUnit = list.PixelsPerUnit(model);
  // Widths are world units whatever the object's scale.
  const float toModel = local ? 1 / scale : 1;
  if (drawn_.points != positions || drawn_.local != local || drawn_.scale != scale ||
      drawn_.startColor != startColor || drawn_.endColor != endColor ||
      drawn_.startWidth != startWidth || drawn_.endWidth != endWidth || drawn_.loop != loop ||
      drawn_.pixelsPerUnit != pixelsPerUnit || (!useWorldSpace && !local)) {
    std::vector<Vec2> at(n);
    for (size_t i = 0; i < n; ++i)
      at[i] = local ? positions[i].xy() : WorldPosition(int(i)).xy();
    // Width and colour follow the distance along the line, as a drawn stroke would.
    std::vector<float> along(n, 0);
    for (size_t i = 1; i < n; ++i)
      along[i] = along[i - 1] + Vec2::Distance(at[i - 1], at[i]);
    float total = along.back();
    std::vector<StrokePoint> points(n);
    for (size_t i = 0; i < n; ++i) {
      float t = total > 0 ? along[i] / total : (n > 1 ? float(i) / float(n - 1) : 0);
      points[i] = {at[i], (startWidth + (endWidth - startWidth) * t) * toModel,
                   Color::Lerp(startColor, endColor, t)};
    }
    StrokeStyle style;
    style.closed = loop;
    mesh_.Update(points, style, pixelsPerUnit);
    drawn_ = {positions,  local,    scale, startColor,   endColor,
              startWidth, endWidth, loop,  pixelsPerUnit};
  }
  list.Triangles(model, mesh_.vertices(), mesh_.indices());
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
