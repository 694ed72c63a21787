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

}  // namespace ink::Tessellate
