#include "platform/render/tessellate.h"

#include <algorithm>
#include <cmath>

namespace ink::Tessellate {

float SignedArea2(std::span<const Vec2> o) {
  float a = 0;
  for (size_t i = 0, n = o.size(); i < n; ++i)
    a += Vec2::Cross(o[i], o[(i + 1) % n]);
  return a;
}

bool IsConvex(std::span<const Vec2> o) {
  size_t n = o.size();
  if (n < 4)
    return n == 3;
  int sign = 0;
  for (size_t i = 0; i < n; ++i) {
    float c = Vec2::Cross(o[(i + 1) % n] - o[i], o[(i + 2) % n] - o[(i + 1) % n]);
    if (std::fabs(c) < 1e-9f)
      continue;
    int s = c > 0 ? 1 : -1;
    if (sign && s != sign)
      return false;
    sign = s;
  }
  return true;
}

namespace {
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  float d1 = Vec2::Cross(b - a, p - a);
  float d2 = Vec2::Cross(c - b, p - b);
  float d3 = Vec2::Cross(a - c, p - c);
  return d1 >= 0 && d2 >= 0 && d3 >= 0;
}

std::vector<int> Fan(size_t n) {
  std::vector<int> out;
  for (size_t i = 1; i + 1 < n; ++i)
    out.insert(out.end(), {0, int(i), int(i + 1)});
  return out;
}
}  // namespace

std::vector<int> Triangulate(std::span<const Vec2> o) {
  size_t n = o.size();
  if (n < 3)
    return {};
  if (IsConvex(o))
    return Fan(n);
  // Ear clipping on a counter-clockwise copy of the index ring.
  std::vector<int> ring(n);
  for (size_t i = 0; i < n; ++i)
    ring[i] = int(i);
  if (SignedArea2(o) < 0)
    std::reverse(ring.begin(), ring.end());
  std::vector<int> out;
  out.reserve((n - 2) * 3);
  size_t guard = 0;
  size_t i = 0;
  while (ring.size() > 3) {
    if (guard++ > ring.size()) {
      // No ear left: the outline crosses itself. Cover the rest as a fan.
      for (size_t k = 1; k + 1 < ring.size(); ++k)
        out.insert(out.end(), {ring[0], ring[k], ring[k + 1]});
      return out;
    }
    size_t m = ring.size();
    int ia = ring[(i + m - 1) % m], ib = ring[i % m], ic = ring[(i + 1) % m];
    Vec2 a = o[ia], b = o[ib], c = o[ic];
    bool ear = Vec2::Cross(b - a, c - b) > 0;
    for (size_t k = 0; ear && k < m; ++k) {
      int ip = ring[k];
      if (ip == ia || ip == ib || ip == ic)
        continue;
      if (InTriangle(o[ip], a, b, c))
        ear = false;
    }
    if (ear) {
      out.insert(out.end(), {ia, ib, ic});
      ring.erase(ring.begin() + long(i % m));
      guard = 0;
      if (i >= ring.size())
        i = 0;
    } else {
      i = (i + 1) % m;
    }
  }
  out.insert(out.end(), {ring[0], ring[1], ring[2]});
  return out;
}

void AppendArc(std::vector<Vec2>& out, Vec2 center, Vec2 radii, float start, float sweep,
               int segments) {
  segments = std::max(segments, 1);
  for (int i = 0; i <= segments; ++i) {
    float a = start + sweep * float(i) / float(segments);
    out.push_back({center.x + std::cos(a) * radii.x, center.y + std::sin(a) * radii.y});
  }
}

std::vector<Vec2> Ellipse(const Rect& box, int segments) {
  std::vector<Vec2> out;
  segments = std::max(segments, 3);
  AppendArc(out, box.center(), box.size() * 0.5f, 0, 2 * kPi * float(segments - 1) / segments,
            segments - 1);
  return out;
}

std::vector<Vec2> RoundedBox(const Rect& box, float radius, int segmentsPerCorner) {
  float r = std::clamp(radius, 0.0f, std::min(box.width, box.height) * 0.5f);
  if (r <= 0)
    return {{box.x, box.y}, {box.xMax(), box.y}, {box.xMax(), box.yMax()}, {box.x, box.yMax()}};
  std::vector<Vec2> out;
  const float h = kPi * 0.5f;
  AppendArc(out, {box.xMax() - r, box.y + r}, {r, r}, -h, h, segmentsPerCorner);
  AppendArc(out, {box.xMax() - r, box.yMax() - r}, {r, r}, 0, h, segmentsPerCorner);
  AppendArc(out, {box.x + r, box.yMax() - r}, {r, r}, h, h, segmentsPerCorner);
  AppendArc(out, {box.x + r, box.y + r}, {r, r}, 2 * h, h, segmentsPerCorner);
  return WithoutRepeats(out, 1e-6f);
}

int CircleSegments(float pixelRadius) {
  if (pixelRadius <= 1)
    return 8;
  float step = 2 * std::acos(std::max(-1.0f, 1 - 0.25f / pixelRadius));
  return std::clamp(int(std::ceil(2 * kPi / step)), 8, 256);
}

std::vector<Vec2> WithoutRepeats(std::span<const Vec2> points, float epsilon) {
  std::vector<Vec2> out;
  out.reserve(points.size());
  float e2 = epsilon * epsilon;
  for (Vec2 p : points)
    if (out.empty() || (p - out.back()).SqrLength() > e2)
      out.push_back(p);
  while (out.size() > 1 && (out.front() - out.back()).SqrLength() <= e2)
    out.pop_back();
  return out;
}

std::vector<CurveSample> SmoothPolyline(std::span<const Vec2> points, float tolerance, float step) {
  std::vector<CurveSample> out;
  AppendSmoothPolyline(points, tolerance, step, 0, out);
  return out;
}

void AppendSmoothPolyline(std::span<const Vec2> points, float tolerance, float step,
                          size_t firstSegment, std::vector<CurveSample>& out) {
  const size_t n = points.size();
  if (n == 0 || firstSegment >= n)
    return;
  if (firstSegment == 0)
    out.push_back({points[0], 0});
  // The direction of the curve at each point: halfway between the segments that meet there,
  // along the segment at the ends.
  std::vector<Vec2> tangent(n);
  for (size_t i = firstSegment; i < n; ++i) {
    Vec2 before = i > 0 ? (points[i] - points[i - 1]).Normalized() : Vec2{};
    Vec2 after = i + 1 < n ? (points[i + 1] - points[i]).Normalized() : Vec2{};
    Vec2 both = before + after;
    tangent[i] = both.SqrLength() > 1e-6f ? both.Normalized() : Vec2{};
  }
  for (size_t i = firstSegment; i + 1 < n; ++i) {
    const Vec2 a = points[i], b = points[i + 1], chord = b - a;
    const float length = chord.Length();
    // A cubic from a to b with end slopes m0 and m1 parts from the chord by
    // h10(u)·(m0 − chord) + h11(u)·(m1 − chord), and neither weight exceeds 4/27: scaling both
    // differences keeps the curve within the tolerance.
    Vec2 d0 = tangent[i] * length - chord, d1 = tangent[i + 1] * length - chord;
    if (tangent[i].SqrLength() == 0)
      d0 = {};
    if (tangent[i + 1].SqrLength() == 0)
      d1 = {};
    const float stray = 4.0f / 27.0f * (d0.Length() + d1.Length());
    const float keep = stray > tolerance ? std::max(0.0f, tolerance) / stray : 1.0f;
    d0 = d0 * keep, d1 = d1 * keep;
    int samples = 1;
    if (stray * keep > 0 && step > 0)
      samples = std::clamp(int(std::ceil(length / step)), 2, 32);
    for (int k = 1; k <= samples; ++k) {
      const float u = float(k) / float(samples);
      const float h10 = u * (1 - u) * (1 - u), h11 = u * u * (u - 1);
      Vec2 at = k == samples ? b : a + chord * u + d0 * h10 + d1 * h11;
      out.push_back({at, float(i) + u});
    }
  }
}

}  // namespace ink::Tessellate

namespace ink {

namespace {

Vec2 LeftNormal(Vec2 d) {
  return {-d.y, d.x};
}

Color WithZeroAlpha(const Color& c) {
  return {c.r, c.g, c.b, 0};
}

bool SamePoint(const StrokePoint& a, const StrokePoint& b) {
  return a.position == b.position && a.width == b.width && a.color == b.color;
}

}  // namespace

void StrokeMesh::Clear() {
  built_ = false;
  input_.clear();
  p_.clear();
  h_.clear();
  c_.clear();
  raw_.clear();
  marks_.clear();
  vertices_.clear();
  indices_.clear();
  unchangedVertices_ = unchangedIndices_ = 0;
}

bool StrokeMesh::SameSettings(const StrokeStyle& style, float pixelsPerUnit) const {
  return built_ && pixelsPerUnit == pixelsPerUnit_ && style.closed == style_.closed &&
         style.roundCaps == style_.roundCaps && style.featherPixels == style_.featherPixels;
}

bool StrokeMesh::Update(std::span<const StrokePoint> points, const StrokeStyle& style,
                        float pixelsPerUnit) {
  const bool same = SameSettings(style, pixelsPerUnit);
  if (same && points.size() == input_.size() &&
      std::equal(points.begin(), points.end(), input_.begin(), SamePoint)) {
    unchangedVertices_ = vertices_.size();
    unchangedIndices_ = indices_.size();
    return false;
  }
  size_t firstChanged = 0;
  // A closed stroke's closing segment ties its end to its start: it is tessellated whole.
  if (same && !style.closed) {
    size_t common = std::min(points.size(), input_.size());
    while (firstChanged < common && SamePoint(points[firstChanged], input_[firstChanged]))
      ++firstChanged;
  }
  if (firstChanged == 0)
    Clear();
  style_ = style;
  pixelsPerUnit_ = std::max(pixelsPerUnit, 1e-6f);
  built_ = true;
  TruncateTo(firstChanged);
  unchangedVertices_ = vertices_.size();
  unchangedIndices_ = indices_.size();
  input_.assign(points.begin(), points.end());
  for (size_t i = firstChanged; i < points.size(); ++i)
    AddPoint(points[i], i);
  const float unit = 1 / pixelsPerUnit_;
  // A closing repeat of the first point would make a zero-length closing segment.
  if (style_.closed && p_.size() > 2 && (p_.front() - p_.back()).SqrLength() < 1e-4f * unit * unit)
    TruncateTo(raw_.back());
  unchangedVertices_ = std::min(unchangedVertices_, vertices_.size());
  unchangedIndices_ = std::min(unchangedIndices_, indices_.size());
  AddTail();
  return true;
}

void StrokeMesh::TruncateTo(size_t firstChanged) {
  size_t kept = 0;
  while (kept < raw_.size() && raw_[kept] < firstChanged)
    ++kept;
  p_.resize(kept);
  h_.resize(kept);
  c_.resize(kept);
  raw_.resize(kept);
  marks_.resize(kept);
  // What a point added depends on it and the two before it only; the end cap goes.
  Mark mark = kept > 0 ? marks_.back() : Mark{0, 0};
  vertices_.resize(mark.vertices);
  indices_.resize(mark.indices);
}

uint32_t StrokeMesh::AddVertex(Vec2 position, const Color& color) {
  vertices_.push_back({position, color, {}});
  return uint32_t(vertices_.size() - 1);
}

// A fan around `center` from direction `from` turning by `sweep` to `to`, with the soft rim
// outside it. The end directions are used exactly as given, so that the fan meets the segment
// edges without a hairline gap.
void StrokeMesh::AddFan(Vec2 center, float r, Vec2 from, float sweep, Vec2 to, const Color& col) {
  const float f = std::max(0.0f, style_.featherPixels) / pixelsPerUnit_;
  int seg = std::max(1, int(std::ceil(std::fabs(sweep) / (2 * kPi) *
                                      float(Tessellate::CircleSegments(r * pixelsPerUnit_)))));
  uint32_t mid = AddVertex(center, col);
  uint32_t first = uint32_t(vertices_.size());
  for (int i = 0; i <= seg; ++i) {
    float a = sweep * float(i) / float(seg);
    Vec2 dir = i == 0     ? from
               : i == seg ? to
                          : Vec2{from.x * std::cos(a) - from.y * std::sin(a),
                                 from.x * std::sin(a) + from.y * std::cos(a)};
    AddVertex(center + dir * r, col);
    if (f > 0)
      AddVertex(center + dir * (r + f), WithZeroAlpha(col));
  }
  uint32_t stride = f > 0 ? 2 : 1;
  for (int i = 0; i < seg; ++i) {
    int a = int(first + uint32_t(i) * stride), b = int(first + uint32_t(i + 1) * stride);
    indices_.insert(indices_.end(), {int(mid), a, b});
    if (f > 0)
      indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

void StrokeMesh::AddSegment(size_t i, size_t j) {
  const float f = std::max(0.0f, style_.featherPixels) / pixelsPerUnit_;
  Vec2 nrm = LeftNormal((p_[j] - p_[i]).Normalized());
  // Rows across the segment at each end: rim, edge, centre, edge, rim. The centre row lets the
  // joins' fans share whole edges with the segment (no T-junction cracks).
  uint32_t a0 = AddVertex(p_[i] + nrm * (h_[i] + f), WithZeroAlpha(c_[i]));
  AddVertex(p_[i] + nrm * h_[i], c_[i]);
  AddVertex(p_[i], c_[i]);
  AddVertex(p_[i] - nrm * h_[i], c_[i]);
  AddVertex(p_[i] - nrm * (h_[i] + f), WithZeroAlpha(c_[i]));
  uint32_t b0 = AddVertex(p_[j] + nrm * (h_[j] + f), WithZeroAlpha(c_[j]));
  AddVertex(p_[j] + nrm * h_[j], c_[j]);
  AddVertex(p_[j], c_[j]);
  AddVertex(p_[j] - nrm * h_[j], c_[j]);
  AddVertex(p_[j] - nrm * (h_[j] + f), WithZeroAlpha(c_[j]));
  for (int k = f > 0 ? 0 : 1; k < (f > 0 ? 4 : 3); ++k) {
    int a = int(a0) + k, b = int(b0) + k;
    indices_.insert(indices_.end(), {a, a + 1, b + 1, a, b + 1, b});
  }
}

// A half disc at point `end`, facing away from its neighbour `inner`.
void StrokeMesh::AddCap(size_t end, size_t inner) {
  Vec2 d = (p_[end] - p_[inner]).Normalized();
  AddFan(p_[end], h_[end], -LeftNormal(d), kPi, LeftNormal(d), c_[end]);
}

void StrokeMesh::AddPoint(const StrokePoint& raw, size_t rawIndex) {
  const float unit = 1 / pixelsPerUnit_;
  // Repeated points carry no direction; keep the first of each run.
  if (!p_.empty() && (raw.position - p_.back()).SqrLength() < 1e-4f * unit * unit)
    return;
  // Lines thinner than a pixel fade instead of flickering between pixels.
  float half = std::max(0.0f, raw.width) * 0.5f;
  Color col = raw.color;
  if (half < 0.5f * unit) {
    col.a *= std::max(0.0f, half * 2 * pixelsPerUnit_);
    half = 0.5f * unit;
  }
  p_.push_back(raw.position);
  h_.push_back(half);
  c_.push_back(col);
  raw_.push_back(rawIndex);

  const size_t j = p_.size() - 1;
  if (j >= 1)
    AddSegment(j - 1, j);
  if (j == 1 && !style_.closed && style_.roundCaps)
    AddCap(0, 1);
  if (j >= 2)
    AddJoin(j - 1, j - 2, j);
  marks_.push_back({vertices_.size(), indices_.size()});
}

// A round join on the outer side of the bend at `at`; the inner side is covered by the
// overlap of the two segments.
void StrokeMesh::AddJoin(size_t at, size_t before, size_t after) {
  Vec2 dIn = (p_[at] - p_[before]).Normalized();
  Vec2 dOut = (p_[after] - p_[at]).Normalized();
  float turn = std::atan2(Vec2::Cross(dIn, dOut), Vec2::Dot(dIn, dOut));
  if (std::fabs(turn) < 1e-3f)
    return;
  Vec2 fromN = turn > 0 ? -LeftNormal(dIn) : LeftNormal(dIn);
  Vec2 toN = turn > 0 ? -LeftNormal(dOut) : LeftNormal(dOut);
  AddFan(p_[at], h_[at], fromN, turn, toN, c_[at]);
}

void StrokeMesh::AddTail() {
  const size_t n = p_.size();
  if (n == 0)
    return;
  if (n == 1) {
    if (style_.roundCaps)
      AddFan(p_[0], h_[0], {1, 0}, 2 * kPi, {1, 0}, c_[0]);
    return;
  }
  if (style_.closed && n > 2) {
    AddSegment(n - 1, 0);
    AddJoin(n - 1, n - 2, 0);
    AddJoin(0, n - 1, 1);
    return;
  }
  if (!style_.roundCaps)
    return;
  // A closed style with two points is drawn open; its start cap was left to the end.
  if (style_.closed)
    AddCap(0, 1);
  AddCap(n - 1, n - 2);
}

}  // namespace ink
