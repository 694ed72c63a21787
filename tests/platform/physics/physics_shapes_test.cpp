/*
 * Tests how outlines are cut into convex pieces and how the resulting colliders behave in a
 * running world. The outline tests call the splitter directly through SplitPath and judge its
 * pieces by vertex count, convexity and total area. The fixture tests put polygon and edge
 * colliders into a scene, step it, and look at resting positions, at the pieces ShapesOf copies
 * out, or at point probes. DegenerateShapes supplies the hostile inputs, which only have to leave
 * every position, velocity and angle finite.
 */
#include <cmath>
#include <limits>

#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/physics_test_util.h"

namespace ink {
namespace {

using physics::ConvexList;
using test::AddBody;
using test::Ball;
using test::Ground;
using test::Spawn;

// Shoelace sum, positive for a counter-clockwise polygon and negative for a clockwise one. The
// unit square (0,0), (1,0), (1,1), (0,1) adds 0 + 1 + 1 + 0 = 2, which halves to 1. An empty
// polygon gives 0, as the loop never reaches the modulo.
double PolygonArea(std::span<const Vec2> polygon) {
  double twice = 0;
  for (size_t i = 0; i < polygon.size(); ++i) {
    Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return twice / 2;
}

ConvexList SplitPath(const std::vector<Vec2>& path) {
  ConvexList out;
  physics::SplitOutline(path, path, out);
  return out;
}

bool IsConvexPolygon(std::span<const Vec2> polygon) {
  for (size_t i = 0, n = polygon.size(); i < n; ++i) {
    Vec2 a = polygon[i], b = polygon[(i + 1) % n], c = polygon[(i + 2) % n];
    // A negative cross product is a right turn, so a clockwise polygon fails as well as a dented
    // one. The small allowance lets collinear points through despite rounding.
    if (Vec2::Cross(b - a, c - b) < -1e-6f)
      return false;
  }
  return true;
}

TEST(PhysicsOutline, AStrokeOutlineIsOneQuadPerSegment) {
  // The outline of the two-point stroke (0,0)-(1,0) of width 0.2.
  std::vector<Vec2> two = test::StrokeOutline({{0, 0}, {1, 0}}, 0.2f, 0.2f);
  // The left side comes first and runs backwards, so the order is (1, 0.1), (0, 0.1), (0, -0.1),
  // (1, -0.1).
  ASSERT_EQ(two.size(), 4u);
  EXPECT_NEAR(two[0].x, 1, 1e-6f);
  EXPECT_NEAR(two[0].y, 0.1f, 1e-6f);
  EXPECT_TRUE(physics::IsStrokeOutline(two));

  std::vector<Vec2> zigzag;
  for (int i = 0; i < 12; ++i)
    zigzag.push_back({0.3f * static_cast<float>(i), i % 2 ? 0.5f : 0.0f});
  std::vector<Vec2> outline = test::StrokeOutline(zigzag, 0.1f, 0.4f);
  EXPECT_TRUE(physics::IsStrokeOutline(outline));
  ConvexList pieces = SplitPath(outline);
  ASSERT_EQ(pieces.size(), 11u);
  // Twelve points give n = 11 and an outline of 24 points: L(i) sits at n - i and R(i) at n + 1 +
  // i. Piece 0 is therefore made of outline points 11, 10, 13 and 12.
  size_t n = zigzag.size() - 1;
  for (size_t i = 0; i < pieces.size(); ++i) {
    ASSERT_EQ(pieces[i].size(), 4u);
    EXPECT_EQ(pieces[i][0], outline[n - i]);      // L(i)
    EXPECT_EQ(pieces[i][1], outline[n - i - 1]);  // L(i+1)
    EXPECT_EQ(pieces[i][2], outline[n + 2 + i]);  // R(i+1)
    EXPECT_EQ(pieces[i][3], outline[n + 1 + i]);  // R(i)
  }
}

TEST(PhysicsOutline, OtherOutlinesAreCoveredExactlyByConvexPieces) {
  struct Case {
    const char* name;
    std::vector<Vec2> path;
  };
  std::vector<Vec2> star, circle;
  for (int i = 0; i < 10; ++i) {
    // The radius alternates between 1 and 0.4, so every second corner is a dent that no single
    // convex piece can span.
    float a = static_cast<float>(i) * kPi / 5, r = i % 2 ? 0.4f : 1.0f;
    star.push_back({r * std::cos(a), r * std::sin(a)});
  }
  for (int i = 0; i < 400; ++i) {
    float a = -static_cast<float>(i) * 2 * kPi / 400;  // clockwise
    circle.push_back({2 * std::cos(a), 2 * std::sin(a)});
  }
  std::vector<Case> cases = {
      {"U", {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}}},
      {"notched, symmetric", {{0, -1}, {2, -1}, {1, -0.5f}, {1, 0.5f}, {2, 1}, {0, 1}}},
      {"star", star},
      {"clockwise circle", circle},
      {"comb",
       {{0, 0},
        {5, 0},
        {5, 2},
        {4, 2},
        {4, 1},
        {3, 1},
        {3, 2},
        {2, 2},
        {2, 1},
        {1, 1},
        {1, 2},
        {0, 2}}},
  };
  for (const Case& c : cases) {
    ConvexList pieces = SplitPath(c.path);
    double total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
      EXPECT_LE(pieces[i].size(), 8u) << c.name;
      EXPECT_TRUE(IsConvexPolygon(pieces[i])) << c.name;
      // With convex counter-clockwise pieces each area counts as positive, so an overlap raises
      // the total and a gap lowers it. The U, for instance, must come to 9 - 2 = 7.
      total += PolygonArea(pieces[i]);
    }
    // The clockwise circle has a negative area of its own, hence the absolute values; the
    // allowance is a thousandth of the area.
    EXPECT_NEAR(total, std::fabs(PolygonArea(c.path)), 1e-3 * std::fabs(PolygonArea(c.path)))
        << c.name;
  }
}

class PhysicsShapes : public test::PhysicsTest {};

TEST_F(PhysicsShapes, AConcaveUCollidesOnItsInside) {
  auto* cup = Spawn("Cup", {0, 0})->AddComponent<PolygonCollider2D>();
  cup->SetPath(
      {{-2, 0}, {2, 0}, {2, 3}, {1.5f, 3}, {1.5f, 0.5f}, {-1.5f, 0.5f}, {-1.5f, 3}, {-2, 3}});
  Rigidbody2D* ball = Ball("Ball", {0, 4}, 0.4f);
  h.Step(150);
  // The inner floor is at 0.5 and the radius is 0.4, so the ball rests at 0.9. Were the cup filled
  // up to its convex hull, the ball would stop near 3.4.
  EXPECT_NEAR(ball->position().y, 0.9f, 0.03f);
  EXPECT_NEAR(ball->position().x, 0, 0.05f);
}

// One bad input: the points go in as a polygon path and, unless edges is false, also as an edge
// polyline on a second body.
struct DegenerateShape {
  const char* name;
  std::vector<Vec2> points;
  Vec3 scale{1, 1, 1};
  /// Also as an edge polyline (crossing thousands of long edges only costs time).
  bool edges = true;
};

std::vector<DegenerateShape> DegenerateShapes() {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  std::vector<Vec2> longStroke, jagged, spiral;
  for (int i = 0; i < 10000; ++i)
    longStroke.push_back({0.001f * static_cast<float>(i), std::sin(static_cast<float>(i) * 0.05f)});
  // A fixed seed gives the same scribble on every run, so a failure can be repeated.
  Random::Seed(7);
  for (int i = 0; i < 10000; ++i)
    jagged.push_back({static_cast<float>(Random::Range(0, 1000)) / 250.0f,
                      static_cast<float>(Random::Range(0, 1000)) / 250.0f});
  for (int i = 0; i < 200; ++i) {
    float a = static_cast<float>(i) * 0.3f, r = 0.01f * static_cast<float>(i);
    spiral.push_back({r * std::cos(a), r * std::sin(a)});
  }
  // Long strokes that turn back almost onto themselves, much closer together than the width they
  // are given below, so neighbouring quads overlap heavily.
  std::vector<Vec2> tight = {{0, 0}, {1, 0}, {0.02f, 0.01f}, {1, 0.02f}, {0, 0.03f}};
  return {
      {"empty", {}},
      {"one point", {{1, 1}}},
      {"two points", {{0, 0}, {1, 0}}},
      {"repeated point", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}},
      {"nearly repeated", {{0, 0}, {1e-4f, 0}, {1e-4f, 1e-4f}, {0, 1e-4f}}},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {1.5f, 0}}},
      {"nearly collinear", {{0, 0}, {1, 1e-6f}, {2, 0}, {3, 2e-6f}}},
      {"zero width stroke", test::StrokeOutline({{0, 0}, {1, 0}, {2, 1}}, 0, 0)},
      {"hair-thin stroke", test::StrokeOutline({{0, 0}, {1, 0}, {2, 1}}, 0.004f, 0.004f)},
      {"stroke doubling back",
       test::StrokeOutline({{0, 0}, {1, 0}, {0, 0.001f}, {1, 0}}, 0.3f, 0.3f)},
      {"tight zigzag stroke", test::StrokeOutline(tight, 0.5f, 0.1f)},
      // Some twenty screen heights of scribble at the game's point spacing: a longer one only
      // adds more of the same slivers, and time.
      {"stroke of 2 000 points",
       test::StrokeOutline({longStroke.begin(), longStroke.begin() + 2000}, 0.2f, 0.05f),
       {1, 1, 1},
       false},
      {"polyline of 10 000 points", longStroke},
      {"10 000 random points", jagged, {1, 1, 1}, false},
      {"spiral crossing itself", spiral},
      {"bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}},
      {"not a number", {{0, 0}, {nan, 1}, {1, 1}, {1, 0}}},
      {"infinite", {{0, 0}, {inf, 1}, {1, 1}, {-inf, 0}}},
      {"far away", {{1e7f, 1e7f}, {1e7f + 1, 1e7f}, {1e7f + 1, 1e7f + 1}}},
      {"squashed flat", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1, 0, 1}},
      {"tiny scale", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1e-6f, 1e-6f, 1}},
      {"huge scale", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {1e6f, 1e6f, 1}},
  };
}

bool FiniteVec(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

TEST_F(PhysicsShapes, DegenerateOutlinesAndPolylinesNeverBreakTheWorld) {
  // The capture has to be open before the colliders are given their points, or the message looked
  // for at the end could be missed.
  Log::Capture capture;
  // Reaches from x = -50 to 650 with its top at -1.5. The 22 shapes make 42 bodies, 15 units
  // apart, so the last one stands at 630; adding many more shapes calls for a wider ground.
  Ground("Ground", {300, -2}, {700, 1});
  std::vector<std::pair<const char*, Rigidbody2D*>> bodies;
  float x = 0;
  for (const DegenerateShape& d : DegenerateShapes()) {
    for (bool edge : {false, true}) {
      // Skipped before x is advanced, so a shape without an edge version leaves no empty place in
      // the row.
      if (edge && !d.edges)
        continue;
      GameObject* go = Spawn(d.name, {x += 15, 0});
      go->transform().SetLocalScale(d.scale);
      Rigidbody2D* rb = AddBody(go);
      if (edge)
        go->AddComponent<EdgeCollider2D>()->SetPoints(d.points);
      else
        go->AddComponent<PolygonCollider2D>()->SetPath(d.points);
      bodies.push_back({d.name, rb});
    }
  }
  // Reshape them while they fall and collide, as strokes are reshaped while drawn.
  h.Step(5);
  // Bodies that carry an edge collider have no polygon to find and are passed over.
  for (auto& [name, rb] : bodies)
    if (auto* poly = rb->gameObject()->GetComponent<PolygonCollider2D>())
      poly->SetPath(poly->path());
  h.Step(55);
  for (auto& [name, rb] : bodies) {
    EXPECT_TRUE(FiniteVec(rb->position()) && FiniteVec(rb->velocity())) << name;
    EXPECT_TRUE(std::isfinite(rb->transform().eulerAngles().z)) << name;
  }
  // A null collider asks for the pieces of all colliders, so the ground is checked along with the
  // odd shapes.
  for (const test::ShapeCopy& s : test::ShapesOf(nullptr)) {
    EXPECT_TRUE(FiniteVec(s.center) && std::isfinite(s.radius));
    for (Vec2 p : s.points)
      EXPECT_TRUE(FiniteVec(p));
  }
  // The NaN and infinite inputs must be reported, not just survived.
  EXPECT_TRUE(capture.Contains("not numbers"));
}

TEST_F(PhysicsShapes, EdgesArePolylinesOfTwoSidedPieces) {
  auto* floor = Spawn("Floor", {0, 0})->AddComponent<EdgeCollider2D>();
  floor->SetPoints({{-5, 0}, {0, 0}, {5, 0}});
  auto* single = Spawn("Dot", {0, 5})->AddComponent<EdgeCollider2D>();
  single->SetPoints({{0, 0}});
  Rigidbody2D* below = Ball("Below", {2, -3}, 0.3f);
  below->SetGravityScale(-1);  // rises into the underside of the floor
  Rigidbody2D* above = Ball("Above", {-2, 6}, 0.3f);
  h.Step(120);
  // Three points make two pieces, while a single point makes none.
  EXPECT_EQ(test::ShapesOf(floor).size(), 2u);
  EXPECT_TRUE(test::ShapesOf(single).empty());
  // Both sides are solid: one ball is held underneath, the other rests on top.
  EXPECT_NEAR(below->position().y, -0.3f, 0.02f);
  // The balls are four units apart in x, so neither can disturb the other; each ends one radius
  // from the line.
  EXPECT_NEAR(above->position().y, 0.3f, 0.02f);
}

// No step is run here, so the probe has to answer from the colliders as they stand, including the
// layer, trigger and enabled changes just made.
TEST_F(PhysicsShapes, PointProbeFindsTheFirstColliderOnTheMask) {
  constexpr int kWall = 12;
  BoxCollider2D* first = Ground("First", {0, 0}, {2, 2});
  BoxCollider2D* second = Ground("Second", {0.5f, 0}, {2, 2});
  second->SetTrigger(true);
  first->gameObject()->SetLayer(kWall);
  Ground("Far", {10, 0}, {1, 1});
  auto* edge = Spawn("Edge", {0, 5})->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{-1, 0}, {1, 0}});
  // The point lies in both boxes, First covering x from -1 to 1 and Second from -0.5 to 1.5; the
  // one created earlier wins.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), first);
  // Clearing the bit of layer 12 hides First, and Second is found even though it is a trigger.
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, ~(1u << kWall)), second);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}, 1u << 3), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 0}), second);
  EXPECT_EQ(Physics2D::OverlapPoint({5, 0}), nullptr);
  // The point is exactly on the edge collider, but a line has no inside to be in.
  EXPECT_EQ(Physics2D::OverlapPoint({0, 5}), nullptr);
  first->SetEnabled(false);
  EXPECT_EQ(Physics2D::OverlapPoint({0.2f, 0}), second);
}

}  // namespace
}  // namespace ink
