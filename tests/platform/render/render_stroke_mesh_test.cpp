#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "platform/render/line_renderer.h"
#include "platform/render/render_system.h"
#include "platform/render/tessellate.h"

namespace ink {
namespace {

std::vector<StrokePoint> Scribble(int count, float width = 0.2f) {
  std::vector<StrokePoint> points;
  for (int i = 0; i < count; ++i) {
    float a = float(i) * 0.7f;
    points.push_back({{float(i) * 0.15f, std::sin(a) * 0.4f}, width, {0.1f, 0.1f, 0.2f, 1}});
  }
  return points;
}

void ExpectSameMesh(const StrokeMesh& kept, const StrokeMesh& fresh) {
  ASSERT_EQ(kept.vertices().size(), fresh.vertices().size());
  ASSERT_EQ(kept.indices(), fresh.indices());
  for (size_t i = 0; i < kept.vertices().size(); ++i) {
    const Vertex &a = kept.vertices()[i], &b = fresh.vertices()[i];
    ASSERT_EQ(a.position, b.position) << "vertex " << i;
    ASSERT_EQ(a.color, b.color) << "vertex " << i;
  }
}

// Whatever changes between two updates, the kept mesh ends up as a fresh tessellation of the
// same points would be: growing at the end, a moved last point, a changed point in the middle,
// a shorter line, repeats, widths below a pixel, another style or zoom.
TEST(StrokeMesh, AKeptMeshMatchesAFreshTessellationThroughEveryChange) {
  std::vector<StrokePoint> points = Scribble(2);
  StrokeStyle style;
  float pixelsPerUnit = 96;
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"start", [] {}},
      {"one more point", [&] { points = Scribble(3); }},
      {"many more", [&] { points = Scribble(40); }},
      {"last point moved", [&] { points.back().position.y += 0.3f; }},
      {"repeat of the last point", [&] { points.push_back(points.back()); }},
      {"grows after a repeat", [&] { points = Scribble(45); }},
      {"middle point moved", [&] { points[20].position.x -= 0.05f; }},
      {"first point moved", [&] { points[0].position.y = 1; }},
      {"shorter", [&] { points.resize(12); }},
      {"one point", [&] { points.resize(1); }},
      {"grows from one", [&] { points = Scribble(8); }},
      {"thinner than a pixel at the end", [&] { points.back().width = 0.004f; }},
      {"zoomed", [&] { pixelsPerUnit = 60; }},
      {"hard edges", [&] { style.featherPixels = 0; }},
      {"flat ends", [&] { style.roundCaps = false; }},
      {"closed", [&] { style.closed = true; }},
      {"closed and growing", [&] { points = Scribble(9); }},
      {"closed back on its start", [&] { points.push_back(points.front()); }},
      {"closed with two points", [&] { points.resize(2); }},
      {"open again", [&] { style.closed = false; }},
      {"empty", [&] { points.clear(); }},
  };
  StrokeMesh kept;
  for (const auto& [name, change] : steps) {
    SCOPED_TRACE(name);
    change();
    kept.Update(points, style, pixelsPerUnit);
    StrokeMesh fresh;
    fresh.Update(points, style, pixelsPerUnit);
    ExpectSameMesh(kept, fresh);
  }
}

TEST(StrokeMesh, TessellatesOnlyWhenThePointsOrTheStyleChange) {
  std::vector<StrokePoint> points = Scribble(30);
  StrokeStyle style;
  StrokeMesh mesh;
  EXPECT_TRUE(mesh.Update(points, style, 96));
  EXPECT_FALSE(mesh.Update(points, style, 96));
  points.back().color.a = 0.5f;
  EXPECT_TRUE(mesh.Update(points, style, 96));
  EXPECT_FALSE(mesh.Update(points, style, 96));
  EXPECT_TRUE(mesh.Update(points, style, 97));
  style.featherPixels = 2;
  EXPECT_TRUE(mesh.Update(points, style, 97));
}

View TestView() {
  View view;
  view.pixelWidth = 400;
  view.pixelHeight = 400;
  view.pixelsPerUnit = 50;
  view.worldToPixels.m[0][0] = 50;
  view.worldToPixels.m[1][1] = -50;
  view.worldToPixels.t = {200, 200, 0};
  return view;
}

struct Triangles {
  std::vector<Vertex> vertices;
  std::vector<int> indices;
};

Triangles Drawn(Renderer& renderer) {
  DrawList list(TestView());
  renderer.Draw(list);
  Triangles t;
  list.PixelTriangles(t.vertices, t.indices);
  return t;
}

// The line kept in its object's units is moved, turned and scaled with the object, and draws
// exactly where a line of the same world points drawn afresh does, widths in world units.
TEST(StrokeMesh, ALineInItsObjectsSpaceFollowsItsTransformAsAFreshWorldLineWould) {
  Harness h;
  GameObject* body = GameObject::Create("Stroke");
  auto* line = body->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->positions = {{0, 0, 0}, {1, 0.5f, 0}, {2, -0.2f, 0}, {2.5f, 1, 0}};
  line->startWidth = line->endWidth = 0.2f;
  GameObject* reference = GameObject::Create("Reference");
  auto* world = reference->AddComponent<LineRenderer>();
  world->startWidth = world->endWidth = 0.2f;
  const std::vector<Affine> poses = {
      Affine{},
      Affine::Trs({1.5f, -2, 0}, Quat{}, {1, 1, 1}),
      Affine::Trs({1.5f, -2, 0}, Quat::FromEuler({0, 0, 35}), {1, 1, 1}),
      Affine::Trs({-1, 0.5f, 0}, Quat::FromEuler({0, 0, -120}), {1.5f, 1.5f, 1}),
      Affine::Trs({-1, 0.5f, 0}, Quat::FromEuler({0, 0, 10}), {2, 0.5f, 1}),
  };
  for (size_t k = 0; k < poses.size(); ++k) {
    SCOPED_TRACE("pose " + std::to_string(k));
    const Affine& pose = poses[k];
    body->transform().SetPosition(pose.t);
    Vec3 x{pose.m[0][0], pose.m[0][1], 0}, y{pose.m[1][0], pose.m[1][1], 0};
    body->transform().SetLocalScale({std::hypot(x.x, x.y), std::hypot(y.x, y.y), 1});
    body->transform().SetRotation(Quat::FromEuler({0, 0, std::atan2(x.y, x.x) * kRad2Deg}));
    world->positions.clear();
    for (int i = 0; i < line->positionCount(); ++i)
      world->positions.push_back(line->WorldPosition(i));
    Triangles kept = Drawn(*line), fresh = Drawn(*world);
    ASSERT_EQ(kept.vertices.size(), fresh.vertices.size());
    ASSERT_EQ(kept.indices, fresh.indices);
    for (size_t i = 0; i < kept.vertices.size(); ++i) {
      ASSERT_NEAR(kept.vertices[i].position.x, fresh.vertices[i].position.x, 2e-3f) << i;
      ASSERT_NEAR(kept.vertices[i].position.y, fresh.vertices[i].position.y, 2e-3f) << i;
    }
  }
}

// A line drawn again on a later frame hands over the pixels it kept, all of them until its
// body or the camera moves, the bodies' motion between steps shifts it or its alpha changes,
// those of its old part as it grows or loses its end: each time it draws exactly what a line
// that never drew before draws in its place.
TEST(StrokeMesh, ALineKeptInPixelsFollowsAMovedBodyAndAMovedCamera) {
  Harness h;
  const std::vector<Vec3> path = {{0, 0, 0},    {1, 0.5f, 0}, {2, -0.2f, 0},
                                  {2.5f, 1, 0}, {3, 1.2f, 0}, {3.2f, 0.4f, 0}};
  auto inkLine = [&](const char* name, size_t points) {
    auto* line = GameObject::Create(name)->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->positions.assign(path.begin(), path.begin() + long(points));
    line->startWidth = line->endWidth = 0.3f;
    line->edgeShade = 0.4f;
    line->grain = 0.1f;
    return line;
  };
  LineRenderer* line = inkLine("Stroke", 4);
  View moved = TestView();
  moved.worldToPixels.t = {230, 180, 0};
  struct Frame {
    const char* change;
    size_t points;
    Vec3 position;
    View view;
    Affine motion;
    float alpha;
  };
  const Affine between = Affine::Trs({0.1f, 0.05f, 0}, Quat{}, {1, 1, 1});
  const Frame frames[] = {
      {"first frame", 4, {0, 0, 0}, TestView(), Affine{}, 1},
      {"nothing changed", 4, {0, 0, 0}, TestView(), Affine{}, 1},
      {"grew", 6, {0, 0, 0}, TestView(), Affine{}, 1},
      {"lost its end", 5, {0, 0, 0}, TestView(), Affine{}, 1},
      {"body moved", 5, {0.75f, -1, 0}, TestView(), Affine{}, 1},
      {"camera moved", 5, {0.75f, -1, 0}, moved, Affine{}, 1},
      {"stayed where it moved", 5, {0.75f, -1, 0}, moved, Affine{}, 1},
      {"grew again", 6, {0.75f, -1, 0}, moved, Affine{}, 1},
      {"nothing changed again", 6, {0.75f, -1, 0}, moved, Affine{}, 1},
      {"moved between steps", 5, {0.75f, -1, 0}, moved, between, 1},
      {"faded", 5, {0.75f, -1, 0}, moved, Affine{}, 0.5f},
  };
  DrawList list(TestView());
  for (const Frame& frame : frames) {
    SCOPED_TRACE(frame.change);
    line->positions.assign(path.begin(), path.begin() + long(frame.points));
    line->transform().SetPosition(frame.position);
    LineRenderer* fresh = inkLine("Fresh", frame.points);
    fresh->transform().SetPosition(frame.position);
    auto draw = [&](DrawList& into, Renderer& renderer) {
      into.Reset(frame.view);
      into.SetMotion(frame.motion);
      into.SetAlpha(frame.alpha);
      renderer.Draw(into);
      Triangles t;
      into.PixelTriangles(t.vertices, t.indices);
      return t;
    };
    DrawList freshList(frame.view);
    Triangles kept = draw(list, *line), expected = draw(freshList, *fresh);
    ASSERT_FALSE(expected.indices.empty());
    ASSERT_EQ(kept.indices, expected.indices);
    ASSERT_EQ(kept.vertices.size(), expected.vertices.size());
    for (size_t i = 0; i < kept.vertices.size(); ++i) {
      ASSERT_EQ(kept.vertices[i].position, expected.vertices[i].position) << i;
      ASSERT_EQ(kept.vertices[i].color, expected.vertices[i].color) << i;
    }
  }
}

}  // namespace
}  // namespace ink

namespace ink {
namespace {

// A smoothed ink line that grows point by point, as a finger draws it, smooths and shades again
// only its new end: at every step it draws exactly what a line given all its points at once
// draws, also after a point in the middle or the first one moved and after it got shorter.
TEST(StrokeMesh, ASmoothedLineGrowingPointByPointDrawsWhatAFreshLineDraws) {
  Harness h;
  auto inkLine = [](const char* name) {
    auto* line = GameObject::Create(name)->AddComponent<LineRenderer>();
    line->useWorldSpace = false;
    line->startWidth = line->endWidth = 0.2f;
    line->smoothTolerance = 0.05f;
    line->edgeShade = 0.4f;
    line->grain = 0.1f;
    return line;
  };
  std::vector<Vec3> path;
  for (int i = 0; i < 40; ++i)
    path.push_back({0.12f * float(i) - 2, std::sin(0.9f * float(i)) * 0.5f, 0});
  LineRenderer* line = inkLine("Growing");
  std::vector<std::pair<std::string, std::vector<Vec3>>> steps;
  for (size_t n = 1; n <= 25; ++n)
    steps.push_back({std::to_string(n) + " points", {path.begin(), path.begin() + long(n)}});
  std::vector<Vec3> bent(path.begin(), path.begin() + 25);
  bent[12].y += 0.3f;
  steps.push_back({"a middle point moved", bent});
  bent[0].x -= 0.2f;
  steps.push_back({"the first point moved", bent});
  steps.push_back({"shorter", {bent.begin(), bent.begin() + 9}});
  steps.push_back({"grows again", {path.begin(), path.begin() + 40}});
  for (const auto& [change, points] : steps) {
    SCOPED_TRACE(change);
    line->positions = points;
    LineRenderer* fresh = inkLine("Fresh");
    fresh->positions = points;
    Triangles kept = Drawn(*line), expected = Drawn(*fresh);
    ASSERT_EQ(kept.indices, expected.indices);
    ASSERT_EQ(kept.vertices.size(), expected.vertices.size());
    for (size_t i = 0; i < kept.vertices.size(); ++i) {
      ASSERT_EQ(kept.vertices[i].position, expected.vertices[i].position) << i;
      ASSERT_EQ(kept.vertices[i].color, expected.vertices[i].color) << i;
    }
    fresh->gameObject()->SetActive(false);
  }
}

}  // namespace
}  // namespace ink
