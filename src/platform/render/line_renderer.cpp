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
  v.Field("smoothTolerance", smoothTolerance);
  v.Field("edgeShade", edgeShade);
  v.Field("edgeWidth", edgeWidth);
  v.Field("grain", grain);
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

// Ink lays down unevenly: its lightness wanders over about this length of line (world units).
constexpr float kGrainLength = 0.35f;
// Samples of a smoothed line, in pixels of curve.
constexpr float kCurveStepPixels = 4;

// Smooth noise in [-1, 1] over the length of the line: the same place always gets the same
// value, so a growing line keeps the look of what it has drawn.
float Grain(float along) {
  auto lattice = [](int32_t k) {
    uint32_t h = uint32_t(k) * 0x9E3779B1u;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    h ^= h >> 13;
    return float(h & 0xFFFF) / 32767.5f - 1;
  };
  float x = along / kGrainLength;
  float cell = std::floor(x), u = x - cell;
  float smooth = u * u * (3 - 2 * u);
  int32_t k = int32_t(cell);
  return lattice(k) + (lattice(k + 1) - lattice(k)) * smooth;
}

Color Shaded(const Color& c, float factor) {
  return {std::clamp(c.r * factor, 0.0f, 1.0f), std::clamp(c.g * factor, 0.0f, 1.0f),
          std::clamp(c.b * factor, 0.0f, 1.0f), c.a};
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
  const Drawn look{local,     scale, startColor,    endColor,        startWidth,
                   endWidth,  loop,  pixelsPerUnit, smoothTolerance, edgeShade,
                   edgeWidth, grain, dotSpacing};
  // World points of a stretched model move with its transform, whatever its points do.
  const bool stretched = !useWorldSpace && !local;
  const size_t samePoints = look == drawn_ && !stretched
                                ? size_t(std::mismatch(positions.begin(), positions.end(),
                                                       drawnPoints_.begin(), drawnPoints_.end())
                                             .first -
                                         positions.begin())
                                : 0;
  const bool rebuild = stretched || samePoints < n || drawnPoints_.size() != n;
  if (rebuild) {
    Rebuild(look, samePoints);
    drawn_ = look;
    drawnPoints_ = positions;
  }
  // The pixels of the last frame are moved over as they are where the line and the camera
  // stayed put, and where the line only grew, all but its new end.
  if (dotSpacing > 0) {
    const size_t keptVertices = rebuild ? 0 : dotVertices_.size();
    const size_t keptIndices = rebuild ? 0 : dotIndices_.size();
    list.Triangles(model, dotVertices_, dotIndices_, dotPixels_, keptVertices, keptIndices);
    return;
  }
  auto draw = [&](const StrokeMesh& mesh, DrawList::PixelMesh& pixels) {
    list.Triangles(model, mesh.vertices(), mesh.indices(), pixels,
                   rebuild ? mesh.unchangedVertices() : mesh.vertices().size(),
                   rebuild ? mesh.unchangedIndices() : mesh.indices().size());
  };
  if (edgeShade > 0)
    draw(edgeMesh_, edgePixels_);
  draw(mesh_, pixels_);
}

std::pair<float, Color> LineRenderer::LookAt(float place, std::span<const float> along,
                                             float toModel) const {
  const size_t n = along.size();
  const float total = along.back();
  size_t i = std::min(size_t(place), n - 1);
  float u = place - float(i);
  float s = i + 1 < n ? along[i] + (along[i + 1] - along[i]) * u : along[i];
  float width = startWidth * toModel;
  Color color = startColor;
  if (!EvenAlong()) {
    float t = total > 0 ? s / total : (n > 1 ? place / float(n - 1) : 0);
    width = (startWidth + (endWidth - startWidth) * t) * toModel;
    color = Color::Lerp(startColor, endColor, t);
  }
  if (grain > 0)
    color = Shaded(color, 1 + grain * Grain(s / toModel));
  return {width, color};
}

void LineRenderer::AddDots(std::span<const Tessellate::CurveSample> curve,
                           std::span<const float> along, float toModel, float pixelsPerUnit) {
  dotVertices_.clear();
  dotIndices_.clear();
  edgeMesh_.Clear();
  mesh_.Clear();
  // No closer than a pixel, however small the spacing asked for.
  const float spacing = std::max(dotSpacing * toModel, 1 / pixelsPerUnit);
  StrokeMesh dot;
  auto add = [&](Vec2 at, float place) {
    auto [width, color] = LookAt(place, along, toModel);
    const StrokePoint one{at, width, color};
    dot.Update(std::span(&one, 1), StrokeStyle{}, pixelsPerUnit);
    const int base = int(dotVertices_.size());
    dotVertices_.insert(dotVertices_.end(), dot.vertices().begin(), dot.vertices().end());
    for (int index : dot.indices())
      dotIndices_.push_back(base + index);
  };
  // Dots every `spacing` of curve length from the start; the last point gets one of its own
  // unless the one before is less than half a spacing away.
  float next = 0, walked = 0, lastDot = 0;
  for (size_t k = 0; k < curve.size(); ++k) {
    const float piece = k > 0 ? Vec2::Distance(curve[k - 1].position, curve[k].position) : 0;
    while (k > 0 && walked + piece >= next && piece > 0) {
      const float u = (next - walked) / piece;
      add(curve[k - 1].position + (curve[k].position - curve[k - 1].position) * u,
          curve[k - 1].place + (curve[k].place - curve[k - 1].place) * u);
      lastDot = next;
      next += spacing;
    }
    if (k == 0) {
      add(curve[0].position, curve[0].place);
      next = spacing;
    }
    walked += piece;
  }
  if (curve.size() > 1 && walked - lastDot >= spacing * 0.5f)
    add(curve.back().position, curve.back().place);
}

void LineRenderer::Rebuild(const Drawn& look, size_t samePoints) {
  const size_t n = positions.size();
  // Widths are world units whatever the object's scale.
  const float toModel = look.local ? 1 / look.scale : 1;
  // Where width and colour do not follow the share of the whole length, what the first points
  // gave stays as it was while the line grows; a closed line's ends meet.
  const bool smooth = smoothTolerance > 0 && n > 2 && !loop;
  size_t keep = EvenAlong() && !loop && dotSpacing <= 0 && smooth == smoothCurve_
                    ? std::min(samePoints, at_.size())
                    : 0;
  // The samples up to this place stay: a smoothed segment depends on the point before it and
  // the one after it as well as its own.
  const size_t keptPlace = smooth ? (keep >= 3 ? keep - 2 : 0) : (keep >= 1 ? keep - 1 : 0);
  if (keptPlace == 0)
    keep = 0;
  at_.resize(keep);
  along_.resize(keep);
  for (size_t i = keep; i < n; ++i) {
    at_.push_back(look.local ? positions[i].xy() : WorldPosition(int(i)).xy());
    // Width and colour follow the distance along the line, as a drawn stroke would.
    along_.push_back(i > 0 ? along_[i - 1] + Vec2::Distance(at_[i - 1], at_[i]) : 0);
  }
  size_t keptSamples = 0;
  while (keep > 0 && keptSamples < curve_.size() && curve_[keptSamples].place <= float(keptPlace))
    ++keptSamples;
  curve_.resize(keptSamples);
  smoothCurve_ = smooth;
  if (smooth) {
    Tessellate::AppendSmoothPolyline(at_, smoothTolerance * toModel,
                                     kCurveStepPixels / look.pixelsPerUnit, keptPlace, curve_);
  } else {
    for (size_t i = keptSamples; i < n; ++i)
      curve_.push_back({at_[i], float(i)});
  }
  if (dotSpacing > 0) {
    AddDots(curve_, along_, toModel, look.pixelsPerUnit);
    return;
  }
  const float edge = std::clamp(edgeWidth, 0.0f, 1.0f);
  const bool edged = edgeShade > 0;
  body_.resize(keptSamples);
  rim_.resize(edged ? keptSamples : 0);
  for (size_t k = keptSamples; k < curve_.size(); ++k) {
    auto [width, color] = LookAt(curve_[k].place, along_, toModel);
    if (edged) {
      rim_.push_back({curve_[k].position, width, Shaded(color, 1 - edgeShade)});
      width *= 1 - edge;
    }
    body_.push_back({curve_[k].position, width, color});
  }
  StrokeStyle style;
  style.closed = loop;
  if (edged) {
    edgeMesh_.Update(rim_, style, look.pixelsPerUnit);
    // The middle fades into the darker rim over most of the rim's width, as ink pools at the
    // edges of a pen stroke.
    const float rimPixels =
        std::max(startWidth, endWidth) * 0.5f * edge * toModel * look.pixelsPerUnit;
    style.featherPixels = std::max(style.featherPixels, rimPixels * 0.8f);
  } else {
    edgeMesh_.Clear();
  }
  mesh_.Update(body_, style, look.pixelsPerUnit);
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
