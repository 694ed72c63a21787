#include "platform/physics/physics_shapes.h"

#include <algorithm>
#include <cmath>

namespace ink::physics {

namespace {

bool Usable(Vec2 p) {
  return IsFinite(p) && std::fabs(p.x) <= kMaxCoordinate && std::fabs(p.y) <= kMaxCoordinate;
}

float Cross(Vec2 o, Vec2 a, Vec2 b) {
  return Vec2::Cross(a - o, b - o);
}

// How far a vertex must stand off the line through its neighbours to count as a corner: well
// above the rounding of coordinates of this size, so that the library's own hull sees the
// same corners.
float CornerTolerance(float maxAbs) {
  return 1e-4f + 2e-6f * maxAbs;
}

double SignedArea(std::span<const Vec2> ring) {
  double twice = 0;
  for (size_t i = 0, n = ring.size(); i < n; ++i) {
    Vec2 a = ring[i], b = ring[(i + 1) % n];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return twice * 0.5;
}

// A vertex that adds nothing: on the line through its neighbours, or the tip of a spike that
// goes out and comes straight back.
bool Flat(Vec2 a, Vec2 b, Vec2 c, float tolerance) {
  float base = Vec2::Distance(a, c);
  return base < kMinVertexSpacing || std::fabs(Cross(a, c, b)) / base < tolerance;
}

// Drops unusable points, points too close to the previous kept one and flat vertices, in one
// pass with a stack, then mends the seam between the last and the first point.
void CleanRing(std::vector<Vec2>& ring) {
  float maxAbs = 0;
  for (Vec2 p : ring)
    if (Usable(p))
      maxAbs = std::max({maxAbs, std::fabs(p.x), std::fabs(p.y)});
  float tolerance = CornerTolerance(maxAbs);
  std::vector<Vec2> kept;
  kept.reserve(ring.size());
  for (Vec2 p : ring) {
    if (!Usable(p) || (!kept.empty() && Vec2::Distance(p, kept.back()) < kMinVertexSpacing))
      continue;
    kept.push_back(p);
    while (kept.size() >= 3 &&
           Flat(kept[kept.size() - 3], kept[kept.size() - 2], kept.back(), tolerance)) {
      kept.erase(kept.end() - 2);
      if (Vec2::Distance(kept[kept.size() - 2], kept.back()) < kMinVertexSpacing)
        kept.pop_back();
    }
  }
  size_t first = 0;
  while (kept.size() - first >= 3) {
    size_t n = kept.size();
    if (Vec2::Distance(kept.back(), kept[first]) < kMinVertexSpacing ||
        Flat(kept[n - 2], kept.back(), kept[first], tolerance))
      kept.pop_back();
    else if (Flat(kept.back(), kept[first], kept[first + 1], tolerance))
      ++first;
    else
      break;
  }
  ring.assign(kept.begin() + static_cast<long>(first), kept.end());
}

bool IsConvexRing(std::span<const Vec2> ring) {
  double turning = 0;
  for (size_t i = 0, n = ring.size(); i < n; ++i) {
    Vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
    Vec2 e1 = b - a, e2 = c - b;
    float cross = Vec2::Cross(e1, e2);
    if (cross < 0)
      return false;
    turning += std::atan2(double(cross), double(Vec2::Dot(e1, e2)));
  }
  // A ring that only turns left but winds twice (a star) is not convex.
  return std::fabs(turning - 2 * M_PI) < 1e-3;
}

void SplitConvexRing(std::span<const Vec2> ring, ConvexList& out) {
  Vec2 piece[kMaxPieceVertices];
  for (size_t k = 1; k + 1 < ring.size(); k += kMaxPieceVertices - 2) {
    size_t last = std::min(k + kMaxPieceVertices - 2, ring.size() - 1);
    size_t count = 0;
    piece[count++] = ring[0];
    for (size_t i = k; i <= last; ++i)
      piece[count++] = ring[i];
    out.Add({piece, count});
  }
}

bool StrictlyInside(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  if (p == a || p == b || p == c)
    return false;
  return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

// Ear clipping over a counter-clockwise ring. A ring that crosses itself may run out of
// ears; then the current corner is cut off anyway, so that the loop always ends.
std::vector<std::vector<int>> Triangulate(std::span<const Vec2> p) {
  int m = static_cast<int>(p.size());
  std::vector<int> prev(static_cast<size_t>(m)), next(static_cast<size_t>(m));
  for (int i = 0; i < m; ++i) {
    prev[static_cast<size_t>(i)] = (i + m - 1) % m;
    next[static_cast<size_t>(i)] = (i + 1) % m;
  }
  auto at = [&](int i) { return p[static_cast<size_t>(i)]; };
  auto isEar = [&](int b) {
    int a = prev[static_cast<size_t>(b)], c = next[static_cast<size_t>(b)];
    if (Cross(at(a), at(b), at(c)) <= 0)
      return false;
    for (int k = next[static_cast<size_t>(c)]; k != a; k = next[static_cast<size_t>(k)])
      if (StrictlyInside(at(k), at(a), at(b), at(c)))
        return false;
    return true;
  };
  std::vector<std::vector<int>> tris;
  int remaining = m, cur = 0, sinceLast = 0;
  auto cut = [&](int b) {
    int a = prev[static_cast<size_t>(b)], c = next[static_cast<size_t>(b)];
    tris.push_back({a, b, c});
    next[static_cast<size_t>(a)] = c;
    prev[static_cast<size_t>(c)] = a;
    --remaining;
    sinceLast = 0;
    return c;
  };
  while (remaining > 3) {
    if (isEar(cur)) {
      cur = cut(cur);
      continue;
    }
    cur = next[static_cast<size_t>(cur)];
    if (++sinceLast >= remaining)
      cur = cut(cur);
  }
  tris.push_back({prev[static_cast<size_t>(cur)], cur, next[static_cast<size_t>(cur)]});
  return tris;
}

bool ConvexIndices(std::span<const Vec2> p, const std::vector<int>& poly) {
  size_t n = poly.size();
  for (size_t i = 0; i < n; ++i) {
    Vec2 a = p[static_cast<size_t>(poly[(i + n - 1) % n])];
    Vec2 b = p[static_cast<size_t>(poly[i])];
    Vec2 c = p[static_cast<size_t>(poly[(i + 1) % n])];
    if (Cross(a, b, c) < 0)
      return false;
  }
  return true;
}

// Joins two polygons across a shared edge when the result stays convex and small enough.
bool TryMerge(std::span<const Vec2> p, std::vector<int>& a, const std::vector<int>& b) {
  size_t na = a.size(), nb = b.size();
  if (na + nb - 2 > static_cast<size_t>(kMaxPieceVertices))
    return false;
  for (size_t k = 0; k < na; ++k) {
    int u = a[k], v = a[(k + 1) % na];
    for (size_t l = 0; l < nb; ++l) {
      if (b[l] != v || b[(l + 1) % nb] != u)
        continue;
      std::vector<int> merged;
      for (size_t i = 0; i < na; ++i)
        merged.push_back(a[(k + 1 + i) % na]);
      for (size_t i = 2; i < nb; ++i)
        merged.push_back(b[(l + i) % nb]);
      if (!ConvexIndices(p, merged))
        return false;
      a = std::move(merged);
      return true;
    }
  }
  return false;
}

void TriangulateInto(std::vector<Vec2> ring, ConvexList& out) {
  CleanRing(ring);
  if (ring.size() > static_cast<size_t>(kMaxTriangulatedPoints)) {
    std::vector<Vec2> thinned;
    for (int i = 0; i < kMaxTriangulatedPoints; ++i)
      thinned.push_back(ring[ring.size() * static_cast<size_t>(i) / kMaxTriangulatedPoints]);
    ring = std::move(thinned);
    CleanRing(ring);
  }
  if (ring.size() < 3 || std::fabs(SignedArea(ring)) < kMinPieceArea)
    return;
  if (SignedArea(ring) < 0)
    std::reverse(ring.begin(), ring.end());
  if (IsConvexRing(ring)) {
    SplitConvexRing(ring, out);
    return;
  }
  std::vector<std::vector<int>> pieces = Triangulate(ring);
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < pieces.size(); ++i) {
      for (size_t j = i + 1; j < pieces.size();) {
        if (TryMerge(ring, pieces[i], pieces[j])) {
          pieces.erase(pieces.begin() + static_cast<long>(j));
          merged = true;
        } else {
          ++j;
        }
      }
    }
  }
  Vec2 buffer[kMaxPieceVertices];
  for (const auto& poly : pieces) {
    for (size_t i = 0; i < poly.size(); ++i)
      buffer[i] = ring[static_cast<size_t>(poly[i])];
    out.Add({buffer, poly.size()});
  }
}

// `point(k)` is point k of the outline in body space. The quads join rungs that are far enough
// apart, walking from `from`; each decision depends only on the rungs before it, so a walk
// restarted where a quad ended makes the same quads as the full one from there on.
template <class Point>
void StripInto(size_t count, const Point& point, size_t from, ConvexList& out,
               std::vector<uint32_t>* ends) {
  size_t n = count / 2 - 1;
  auto left = [&](size_t i) { return point(n - i); };
  auto right = [&](size_t i) { return point(n + 1 + i); };
  size_t kept = from;
  Vec2 keptLeft = left(kept), keptRight = right(kept);
  for (size_t i = from + 1; i <= n; ++i) {
    Vec2 l = left(i), r = right(i);
    bool close = Vec2::Distance(l, keptLeft) < kMinVertexSpacing &&
                 Vec2::Distance(r, keptRight) < kMinVertexSpacing;
    if (close && i < n)
      continue;
    Vec2 quad[4] = {keptLeft, l, r, keptRight};
    out.Add(quad);
    if (ends)
      ends->push_back(static_cast<uint32_t>(i));
    kept = i;
    keptLeft = l;
    keptRight = r;
  }
}

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float length2 = Vec2::Dot(ab, ab);
  float t = length2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return Vec2::Distance(p, a + ab * t);
}

// Longer straight runs would make the check of every rung on them grow with the square of
// their length; a run this long already costs nothing worth saving.
constexpr size_t kMostRungsPerRun = 64;

// The rungs a simplified stroke keeps, first and last included: each run between two kept
// rungs is as long as it can be with every rung on it within `tolerance` of its two sides.
std::vector<size_t> KeptRungs(std::span<const Vec2> left, std::span<const Vec2> right,
                              float tolerance) {
  auto straight = [&](size_t a, size_t b) {
    for (size_t i = a + 1; i < b; ++i)
      if (SegmentDistance(left[i], left[a], left[b]) > tolerance ||
          SegmentDistance(right[i], right[a], right[b]) > tolerance)
        return false;
    return true;
  };
  const size_t n = left.size() - 1;
  std::vector<size_t> kept{0};
  for (size_t a = 0; a < n;) {
    size_t b = a + 1;
    while (b < n && b + 1 - a <= kMostRungsPerRun && straight(a, b + 1))
      ++b;
    kept.push_back(b);
    a = b;
  }
  return kept;
}

// A merged piece is the hull of its kept rungs. Where the hull cuts across a dent of the
// outline (its inner side on a bend), every outline point in that dent must lie within
// `tolerance` of the cut, so that the piece's boundary stays that close to the outline.
// `ring` is the piece's outline as drawn, the points between its kept rungs included, with
// `corner` marking the kept ones.
bool HullFollowsRing(const Piece& hull, std::span<const Vec2> ring, std::span<const char> corner,
                     float tolerance) {
  const size_t m = ring.size();
  auto at = [&](Vec2 v) -> size_t {
    for (size_t k = 0; k < m; ++k)
      if (corner[k] && ring[k] == v)
        return k;
    return m;
  };
  bool forward = SignedArea(ring) > 0;
  for (int h = 0; h < hull.count; ++h) {
    Vec2 u = hull.v[h], w = hull.v[(h + 1) % hull.count];
    size_t from = at(u), to = at(w);
    if (from == m || to == m)
      return false;
    for (size_t k = from; k != to; k = forward ? (k + 1) % m : (k + m - 1) % m)
      if (SegmentDistance(ring[k], u, w) > tolerance)
        return false;
  }
  return true;
}

}  // namespace

float Affine2::MaxAxisScale() const {
  return std::max(std::sqrt(a * a + b * b), std::sqrt(c * c + d * d));
}

Vec2 Affine2::InverseLinear(Vec2 p) const {
  float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f)
    return p;
  return {(d * p.x - c * p.y) / det, (-b * p.x + a * p.y) / det};
}

bool Affine2::NearlyEquals(const Affine2& o, float tolerance) const {
  return std::fabs(a - o.a) <= tolerance && std::fabs(b - o.b) <= tolerance &&
         std::fabs(c - o.c) <= tolerance && std::fabs(d - o.d) <= tolerance &&
         std::fabs(t.x - o.t.x) <= tolerance && std::fabs(t.y - o.t.y) <= tolerance;
}

void ConvexList::Add(std::span<const Vec2> polygon) {
  points.insert(points.end(), polygon.begin(), polygon.end());
  ends.push_back(static_cast<uint32_t>(points.size()));
}

bool MakeCircle(Vec2 center, float radius, Piece& out) {
  if (!Usable(center) || !std::isfinite(radius) || radius < kMinRadius || radius > kMaxCoordinate)
    return false;
  out.kind = Piece::Kind::Circle;
  out.count = 1;
  out.v[0] = center;
  out.radius = radius;
  return true;
}

bool MakeEdge(Vec2 a, Vec2 b, Piece& out) {
  if (!Usable(a) || !Usable(b) || Vec2::Distance(a, b) < kMinVertexSpacing)
    return false;
  out.kind = Piece::Kind::Edge;
  out.count = 2;
  out.v[0] = a;
  out.v[1] = b;
  return true;
}

bool MakeConvex(std::span<const Vec2> points, Piece& out) {
  if (points.size() < 3 || points.size() > static_cast<size_t>(kMaxPieceVertices))
    return false;
  Vec2 sorted[kMaxPieceVertices];
  size_t n = 0;
  float maxAbs = 0;
  for (Vec2 p : points) {
    if (!Usable(p))
      return false;
    sorted[n++] = p;
    maxAbs = std::max({maxAbs, std::fabs(p.x), std::fabs(p.y)});
  }
  std::sort(sorted, sorted + n,
            [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });

  // Monotone chain: counter-clockwise hull without collinear points.
  Vec2 hull[2 * kMaxPieceVertices];
  size_t h = 0;
  for (size_t i = 0; i < n; ++i) {
    while (h >= 2 && Cross(hull[h - 2], hull[h - 1], sorted[i]) <= 0)
      --h;
    hull[h++] = sorted[i];
  }
  for (size_t i = n - 1, lower = h + 1; i-- > 0;) {
    while (h >= lower && Cross(hull[h - 2], hull[h - 1], sorted[i]) <= 0)
      --h;
    hull[h++] = sorted[i];
  }
  if (h > 0)
    --h;  // the first point closes the chain

  std::vector<Vec2> ring(hull, hull + h);
  size_t before;
  float tolerance = CornerTolerance(maxAbs);
  do {
    before = ring.size();
    for (size_t i = 0; i < ring.size() && ring.size() >= 3;) {
      size_t m = ring.size();
      Vec2 a = ring[(i + m - 1) % m], b = ring[i], c = ring[(i + 1) % m];
      float base = Vec2::Distance(a, c);
      bool weld = Vec2::Distance(a, b) < kMinVertexSpacing;
      bool flat = base <= 0 || std::fabs(Cross(a, c, b)) / base < tolerance;
      if (weld || flat)
        ring.erase(ring.begin() + static_cast<long>(i));
      else
        ++i;
    }
  } while (ring.size() != before && ring.size() >= 3);
  if (ring.size() < 3)
    return false;
  // The library welds any two vertices, not only neighbours.
  for (size_t i = 0; i < ring.size(); ++i)
    for (size_t j = i + 1; j < ring.size(); ++j)
      if (Vec2::Distance(ring[i], ring[j]) < kMinVertexSpacing)
        return false;
  if (SignedArea(ring) < kMinPieceArea)
    return false;
  out.kind = Piece::Kind::Polygon;
  out.count = static_cast<int>(ring.size());
  std::copy(ring.begin(), ring.end(), out.v);
  out.radius = 0;
  return true;
}

bool IsStrokeOutline(std::span<const Vec2> path) {
  size_t count = path.size();
  if (count < 4 || count % 2 != 0)
    return false;
  for (Vec2 p : path)
    if (!IsFinite(p))
      return false;
  size_t n = count / 2 - 1;
  auto left = [&](size_t i) { return path[n - i]; };
  auto right = [&](size_t i) { return path[n + 1 + i]; };
  auto middle = [&](size_t i) { return (left(i) + right(i)) * 0.5f; };
  float w0 = Vec2::Distance(left(0), right(0));
  float wn = Vec2::Distance(left(n), right(n));
  for (size_t i = 0; i <= n; ++i) {
    Vec2 rung = right(i) - left(i);
    float w = rung.Length();
    float expected = w0 + (wn - w0) * (static_cast<float>(i) / static_cast<float>(n));
    float magnitude = std::max(middle(i).Length(), 1.0f);
    if (std::fabs(w - expected) > 1e-3f * std::max(w0, wn) + 1e-5f * magnitude)
      return false;
    // Each rung stands across the segment that leaves its point; the last one across the
    // segment that reaches it.
    size_t j = i < n ? i : n - 1;
    Vec2 m0 = middle(j), m1 = middle(j + 1);
    Vec2 along = m1 - m0;
    float rounding = 1e-6f * (m0.Length() + m1.Length() + 1.0f);
    float limit = w * (1e-3f * along.Length() + rounding);
    if (std::fabs(Vec2::Dot(rung, along)) > limit)
      return false;
  }
  return true;
}

void SplitOutline(std::span<const Vec2> localPath, std::span<const Vec2> bodyPath,
                  ConvexList& out) {
  out.Clear();
  if (bodyPath.size() < 3)
    return;
  if (IsStrokeOutline(localPath))
    StripInto(
        bodyPath.size(), [&](size_t k) { return bodyPath[k]; }, 0, out, nullptr);
  else
    TriangulateInto({bodyPath.begin(), bodyPath.end()}, out);
}

void SplitStroke(std::span<const Vec2> localPath, const Affine2& toBody, Vec2 offset,
                 size_t fromRung, ConvexList& out, std::vector<uint32_t>& ends) {
  out.Clear();
  ends.clear();
  if (localPath.size() < 4 || localPath.size() % 2 != 0 || fromRung >= localPath.size() / 2)
    return;
  auto point = [&](size_t k) { return toBody.Apply(localPath[k] + offset); };
  StripInto(localPath.size(), point, fromRung, out, &ends);
}

void MassMoments::Add(const Piece& piece) {
  switch (piece.kind) {
    case Piece::Kind::Circle: {
      double r = piece.radius, x = piece.v[0].x, y = piece.v[0].y;
      double a = M_PI * r * r;
      area += a;
      ax += a * x;
      ay += a * y;
      areaInertia += a * (0.5 * r * r + x * x + y * y);
      minThickness = std::min(minThickness, piece.radius * 2);
      break;
    }
    case Piece::Kind::Polygon: {
      // Triangles fanned from the first vertex, so that the sums stay well conditioned.
      double ox = piece.v[0].x, oy = piece.v[0].y;
      double a = 0, sx = 0, sy = 0, inertia = 0;
      float longest = 0;
      for (int i = 0; i < piece.count; ++i) {
        Vec2 p = piece.v[i], q = piece.v[(i + 1) % piece.count];
        longest = std::max(longest, Vec2::Distance(p, q));
        double x1 = p.x - ox, y1 = p.y - oy, x2 = q.x - ox, y2 = q.y - oy;
        double d = x1 * y2 - x2 * y1;
        a += d * 0.5;
        sx += d * (x1 + x2) / 6.0;
        sy += d * (y1 + y2) / 6.0;
        inertia += d / 12.0 * (x1 * x1 + x1 * x2 + x2 * x2 + y1 * y1 + y1 * y2 + y2 * y2);
      }
      if (a <= 0)
        break;
      double cx = sx / a, cy = sy / a;
      double aboutCentroid = inertia - a * (cx * cx + cy * cy);
      double wx = ox + cx, wy = oy + cy;
      area += a;
      ax += a * wx;
      ay += a * wy;
      areaInertia += aboutCentroid + a * (wx * wx + wy * wy);
      if (longest > 0)
        minThickness = std::min(minThickness, static_cast<float>(a / longest));
      break;
    }
    case Piece::Kind::Edge: {
      Vec2 p = piece.v[0], q = piece.v[1];
      double l = Vec2::Distance(p, q);
      double mx = (p.x + q.x) * 0.5, my = (p.y + q.y) * 0.5;
      length += l;
      lx += l * mx;
      ly += l * my;
      lengthInertia += l * l * l / 12.0 + l * (mx * mx + my * my);
      minThickness = 0;
      break;
    }
  }
}

void MassMoments::Add(const MassMoments& o) {
  area += o.area;
  ax += o.ax;
  ay += o.ay;
  areaInertia += o.areaInertia;
  length += o.length;
  lx += o.lx;
  ly += o.ly;
  lengthInertia += o.lengthInertia;
  minThickness = std::min(minThickness, o.minThickness);
}

void SplitStrokeSimplified(std::span<const Vec2> localPath, const Affine2& toBody, Vec2 offset,
                           float tolerance, ConvexList& out) {
  out.Clear();
  if (localPath.size() < 4 || localPath.size() % 2 != 0)
    return;
  const size_t n = localPath.size() / 2 - 1;
  std::vector<Vec2> left(n + 1), right(n + 1);
  for (size_t i = 0; i <= n; ++i) {
    left[i] = toBody.Apply(localPath[n - i] + offset);
    right[i] = toBody.Apply(localPath[n + 1 + i] + offset);
  }
  const std::vector<size_t> kept = KeptRungs(left, right, tolerance);

  std::vector<Vec2> ring, corners;
  std::vector<char> isCorner;
  // The drawn outline from kept rung `s` to kept rung `e`, the left side out and the right
  // side back, and the points of its kept rungs.
  auto buildRing = [&](size_t s, size_t e) {
    ring.clear();
    isCorner.clear();
    corners.clear();
    auto add = [&](Vec2 p, bool corner) {
      ring.push_back(p);
      isCorner.push_back(corner);
      if (corner)
        corners.push_back(p);
    };
    auto keptHere = [&](size_t i) {
      return std::binary_search(kept.begin() + static_cast<long>(s),
                                kept.begin() + static_cast<long>(e) + 1, i);
    };
    for (size_t i = kept[s]; i <= kept[e]; ++i)
      add(left[i], keptHere(i));
    for (size_t i = kept[e] + 1; i-- > kept[s];)
      add(right[i], keptHere(i));
  };
  constexpr size_t kMostRunsPerPiece = kMaxPieceVertices / 2 - 1;
  Piece piece, best;
  for (size_t s = 0; s + 1 < kept.size();) {
    size_t bestEnd = s + 1;
    buildRing(s, s + 1);
    bool usable = MakeConvex(corners, best);
    for (size_t e = s + 2; e < kept.size() && e - s <= kMostRunsPerPiece; ++e) {
      buildRing(s, e);
      if (!MakeConvex(corners, piece) || !HullFollowsRing(piece, ring, isCorner, tolerance))
        break;
      best = piece;
      bestEnd = e;
      usable = true;
    }
    if (usable)
      out.Add({best.v, static_cast<size_t>(best.count)});
    s = bestEnd;
  }
  DropCoveredPieces(out, tolerance);
}

}  // namespace ink::physics
