/*
 * Checks that a shape mesh kept from frame to frame draws the same as a tessellation made from
 * nothing. One frame description is changed step by step, and after each step it is drawn into two
 * lists, one given the kept mesh and one given none. The resulting pixel triangles are compared by
 * total area, bounding box and set of colours rather than vertex by vertex, because the two may be
 * cut up differently.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <set>
#include <vector>

#include "platform/render/render.h"

namespace ink {
namespace {

// Twenty pixels a unit, y pointing up, the origin in the middle of 200 by 200 pixels: world (1, 1)
// lands at pixel (120, 80).
View PixelView() {
  View view;
  view.pixelWidth = 200;
  view.pixelHeight = 200;
  view.pixelsPerUnit = 20;
  view.worldToPixels.m[0][0] = 20;
  view.worldToPixels.m[1][1] = -20;
  view.worldToPixels.t = {100, 100, 0};
  return view;
}

Sprite Shape(ShapeKind kind) {
  Sprite s;
  s.shape = kind;
  s.size = {2, 1};
  s.radius = 0.3f;
  // The third point is pulled in to x = 0.2 between two corners at x = 1, which makes the polygon
  // concave.
  s.points = {{-1, -0.5f}, {1, -0.5f}, {0.2f, 0}, {1, 0.5f}, {-1, 0.5f}};
  s.fill = {0.8f, 0.4f, 0.2f, 1};
  s.outline = {0.1f, 0.1f, 0.1f, 1};
  s.outlineWidth = 0.1f;
  return s;
}

struct Frame {
  Affine model;
  Sprite sprite;
  Color tint;
  float fillX = 1;
  float alpha = 1;
};

// Sums the triangles' areas without regard to winding, since the absolute value is taken before
// adding. Where triangles overlap, the shared area counts twice.
double TriangleArea(const std::vector<Vertex>& v, const std::vector<int>& indices) {
  double area = 0;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vec2 a = v[size_t(indices[i])].position, b = v[size_t(indices[i + 1])].position,
         c = v[size_t(indices[i + 2])].position;
    area += std::fabs(double(Vec2::Cross(b - a, c - a))) / 2;
  }
  return area;
}

Rect VertexBox(const std::vector<Vertex>& v) {
  // The limits start inside out, so the first vertex sets all four. An empty list would give a
  // negative width and height.
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (const Vertex& p : v) {
    x0 = std::min(x0, p.position.x);
    y0 = std::min(y0, p.position.y);
    x1 = std::max(x1, p.position.x);
    y1 = std::max(y1, p.position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// A set drops order and repeats, so meshes with different vertex counts can still agree. The
// colour values themselves must match exactly.
std::set<std::array<float, 4>> VertexColors(const std::vector<Vertex>& v) {
  std::set<std::array<float, 4>> colors;
  for (const Vertex& p : v)
    colors.insert({p.color.r, p.color.g, p.color.b, p.color.a});
  return colors;
}

// The frame's triangles, drawn with the kept mesh and afresh.
void ExpectSameTriangles(const Frame& f, DrawList::ShapeMesh& mesh) {
  DrawList kept(PixelView()), fresh(PixelView());
  for (DrawList* list : {&kept, &fresh}) {
    list->SetAlpha(f.alpha);
    Rect box = f.sprite.LocalRect();
    // Only the kept list gets the mesh; the null pointer makes the other one the reference.
    list->DrawSprite(f.model, f.sprite, box, f.tint, f.fillX, list == &kept ? &mesh : nullptr);
  }
  // The areas may differ by 0.2 percent plus 0.001: for a fill of 40 by 20 pixels, 800 in area,
  // that is about 1.6.
  std::vector<Vertex> a, b;
  std::vector<int> ia, ib;
  kept.PixelTriangles(a, ia);
  fresh.PixelTriangles(b, ib);
  // Rounding where the shape lands may weld another near pair of outline points or cut the
  // outline into triangles another way: what they cover and in which colours must agree.
  EXPECT_NEAR(TriangleArea(a, ia), TriangleArea(b, ib), 2e-3 * TriangleArea(b, ib) + 1e-3);
  Rect ba = VertexBox(a), bb = VertexBox(b);
  EXPECT_NEAR(ba.x, bb.x, 1e-2f);
  EXPECT_NEAR(ba.y, bb.y, 1e-2f);
  EXPECT_NEAR(ba.width, bb.width, 1e-2f);
  EXPECT_NEAR(ba.height, bb.height, 1e-2f);
  EXPECT_EQ(VertexColors(a), VertexColors(b));
}

TEST(ShapeMesh, AKeptShapeDrawsWhatAFreshTessellationDrawsThroughEveryChange) {
  for (ShapeKind kind :
       {ShapeKind::kCircle, ShapeKind::kBox, ShapeKind::kRoundedBox, ShapeKind::kPolygon}) {
    SCOPED_TRACE(static_cast<int>(kind));
    // One mesh lives through all steps of a kind, so whatever a step leaves in it is still there
    // for the next. Creating it inside the step loop would leave nothing to test.
    DrawList::ShapeMesh mesh;
    Frame f{Affine{}, Shape(kind), Color{}};
    // Each step changes one thing from the step before; the mesh must follow every one.
    const std::vector<std::function<void()>> steps = {
        [] {},
        [&] {
          f.model.t = {1.5f, -2.25f, 0};
        },
        [&] {
          f.model = Affine::Trs({1, 1, 0}, Quat::FromEuler({0, 0, 30}), {1, 1, 1});
        },
        [&] {
          // Moves the shape while it is turned; the first move was made without a rotation.
          f.model.t = {-3, 0.5f, 0};
        },
        [&] {
          f.model = Affine::Trs({-3, 0.5f, 0}, Quat::FromEuler({0, 0, 30}), {2, 2, 1});
        },
        [&] {
          f.sprite.size = {1, 1};
        },
        [&] {
          f.sprite.fill = {0, 1, 0, 1};
        },
        [&] { f.sprite.outlineWidth = 0.3f; },
        [&] {
          f.sprite.points.back() = {-1, 0.9f};
        },
        [&] { f.sprite.radius = 0.1f; },
        [&] {
          f.tint = {1, 1, 1, 0.5f};
        },
        [&] { f.alpha = 0.25f; },
        [&] { f.fillX = 0.4f; },
        [&] {
          f.model.t = {2, 2, 0};
        },
    };
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      // The steps edit the frame in place and build on each other, so their order matters.
      steps[i]();
      ExpectSameTriangles(f, mesh);
    }
  }
}

}  // namespace
}  // namespace ink
