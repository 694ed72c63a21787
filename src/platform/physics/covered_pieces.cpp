#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/physics/physics_shapes.h"

namespace ink::physics {

namespace {

// Beyond this many cells the pieces are left as they are: a stroke that large is rare, and
// its cover map would cost more memory than its pieces cost time.
constexpr size_t kMostCells = size_t(1) << 22;

// A convex counter-clockwise piece with its edges as lines: a point's distance inside an edge
// is `normal · p - offset`.
struct EdgeLines {
  std::vector<Vec2> normals, edgeStarts, edgeEnds;
  std::vector<float> offsets;
  Vec2 min, max;

  explicit EdgeLines(std::span<const Vec2> polygon) : min(polygon[0]), max(polygon[0]) {
    for (size_t k = 0; k < polygon.size(); ++k) {
      const Vec2 a = polygon[k], b = polygon[(k + 1) % polygon.size()];
      min = {std::min(min.x, a.x), std::min(min.y, a.y)};
      max = {std::max(max.x, a.x), std::max(max.y, a.y)};
      Vec2 inward{a.y - b.y, b.x - a.x};
      const float length = inward.Length();
      if (length <= 0)
        continue;
      inward = inward * (1 / length);
      normals.push_back(inward);
      offsets.push_back(Vec2::Dot(inward, a));
      edgeStarts.push_back(a);
      edgeEnds.push_back(b);
    }
  }
  // The part [from, to] of the row at height `y` that lies within `margin` of every edge line.
  bool Span(float y, float margin, float& from, float& to) const {
    from = -std::numeric_limits<float>::max();
    to = std::numeric_limits<float>::max();
    for (size_t k = 0; k < normals.size(); ++k) {
      const float rest = offsets[k] - margin - normals[k].y * y;
      if (normals[k].x > 0)
        from = std::max(from, rest / normals[k].x);
      else if (normals[k].x < 0)
        to = std::min(to, rest / normals[k].x);
      else if (rest > 0)
        return false;
    }
    return from <= to;
  }
  // Whether `p` lies within `reach` of the piece. Only an edge that `p` lies outside of can
  // hold its nearest point.
  bool Within(Vec2 p, float reach) const {
    float best = std::numeric_limits<float>::max();
    bool inside = true;
    for (size_t k = 0; k < normals.size(); ++k) {
      const float depth = Vec2::Dot(normals[k], p) - offsets[k];
      if (depth >= 0)
        continue;
      inside = false;
      if (depth < -reach)
        return false;
      const Vec2 a = edgeStarts[k], ab = edgeEnds[k] - a;
      const float t = std::clamp(Vec2::Dot(p - a, ab) / Vec2::Dot(ab, ab), 0.0f, 1.0f);
      best = std::min(best, (p - (a + ab * t)).SqrLength());
    }
    return inside || best <= reach * reach;
  }
};

}  // namespace

void DropCoveredPieces(ConvexList& pieces, float tolerance) {
  if (pieces.size() < 2 || !(tolerance > 0))
    return;
  std::vector<EdgeLines> lines;
  lines.reserve(pieces.size());
  Vec2 low{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec2 high = low * -1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    lines.emplace_back(pieces[i]);
    low = {std::min(low.x, lines.back().min.x), std::min(low.y, lines.back().min.y)};
    high = {std::max(high.x, lines.back().max.x), std::max(high.y, lines.back().max.y)};
  }
  // A point of a piece lies within half a cell's diagonal of its cell's centre, that centre
  // within `reach` of the piece; with the centre also within `reach` of a piece kept, the point
  // is within the tolerance of the body. A short reach makes larger cells, and fewer of them.
  const float reach = tolerance * 0.3f;
  const float cell = (tolerance - reach) * std::sqrt(2.0f);
  low = {low.x - reach - cell, low.y - reach - cell};
  const float columnsF = std::ceil((high.x + reach + cell - low.x) / cell) + 1;
  const float rowsF = std::ceil((high.y + reach + cell - low.y) / cell) + 1;
  if (!std::isfinite(columnsF) || !std::isfinite(rowsF) ||
      double(columnsF) * double(rowsF) > double(kMostCells))
    return;
  const size_t columns = size_t(columnsF), rows = size_t(rowsF);
  // The cells whose centres lie within reach of each piece, as runs along rows (the reach
  // around a convex piece is convex, so each row holds one run), one piece after another.
  struct Run {
    uint32_t row, from, to;
  };
  std::vector<Run> runs;
  std::vector<size_t> runsEnd;
  for (const EdgeLines& piece : lines) {
    const size_t y0 = size_t(std::max(0.0f, std::floor((piece.min.y - reach - low.y) / cell)));
    const size_t y1 = std::min(rows - 1, size_t((piece.max.y + reach - low.y) / cell) + 1);
    for (size_t y = y0; y <= y1; ++y) {
      const float cy = low.y + (float(y) + 0.5f) * cell;
      float outFrom, outTo;
      if (!piece.Span(cy, reach, outFrom, outTo))
        continue;
      auto centre = [&](long x) { return Vec2{low.x + (float(x) + 0.5f) * cell, cy}; };
      auto column = [&](float x) { return (x - low.x) / cell - 0.5f; };
      long from = std::max(0L, long(std::ceil(column(outFrom))));
      long to = std::min(long(columns) - 1, long(std::floor(column(outTo))));
      // Past the corners the run of edge lines reaches further than the piece does.
      while (from <= to && !piece.Within(centre(from), reach))
        ++from;
      while (to > from && !piece.Within(centre(to), reach))
        --to;
      if (from <= to)
        runs.push_back({uint32_t(y), uint32_t(from), uint32_t(to)});
    }
    runsEnd.push_back(runs.size());
  }
  // How many pieces reach each cell's centre.
  std::vector<uint32_t> cover(columns * rows, 0);
  auto add = [&](const Run& run, uint32_t step) {
    uint32_t* cells = cover.data() + size_t(run.row) * columns + run.from;
    const size_t count = size_t(run.to - run.from) + 1;
    for (size_t k = 0; k < count; ++k)
      cells[k] += step;
  };
  for (const Run& run : runs)
    add(run, 1);
  std::vector<char> dropped(pieces.size(), 0);
  for (size_t i = 0; i < pieces.size(); ++i) {
    const auto first = runs.begin() + long(i ? runsEnd[i - 1] : 0);
    const auto last = runs.begin() + long(runsEnd[i]);
    auto coveredTwice = [&](const Run& run) {
      const uint32_t* row = cover.data() + size_t(run.row) * columns;
      return std::all_of(row + run.from, row + run.to + 1, [](uint32_t c) { return c >= 2; });
    };
    if (first == last || !std::all_of(first, last, coveredTwice))
      continue;
    dropped[i] = 1;
    for (auto run = first; run != last; ++run)
      add(*run, UINT32_MAX);
  }
  ConvexList kept;
  for (size_t i = 0; i < pieces.size(); ++i)
    if (!dropped[i])
      kept.Add(pieces[i]);
  pieces = std::move(kept);
}

}  // namespace ink::physics
