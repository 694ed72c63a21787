#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/base/random.h"
#include "platform/physics/physics_shapes.h"
#include "platform/physics/physics_test_util.h"

namespace ink {
namespace {

using physics::ConvexList;

constexpr float kTolerance = 0.01f;
// Rounding of body-space coordinates of this size, well under the tolerance.
constexpr float kSlack = 1e-4f;

float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float length2 = Vec2::Dot(ab, ab);
  float t = length2 > 0 ? std::clamp(Vec2::Dot(p - a, ab) / length2, 0.0f, 1.0f) : 0.0f;
  return Vec2::Distance(p, a + ab * t);
}

// Distance from `p` to the union of convex counter-clockwise polygons: 0 inside one.
float DistanceToPieces(Vec2 p, const ConvexList& pieces) {
  float best = std::numeric_limits<float>::max();
  for (size_t i = 0; i < pieces.size(); ++i) {
    std::span<const Vec2> poly = pieces[i];
    bool inside = true;
    for (size_t k = 0; k < poly.size(); ++k) {
      Vec2 a = poly[k], b = poly[(k + 1) % poly.size()];
      if (Vec2::Cross(b - a, p - a) < 0)
        inside = false;
      best = std::min(best, SegmentDistance(p, a, b));
    }
    if (inside)
      return 0;
  }
  return best;
}

// The pieces as the physics gets them: each one checked and made a hull.
ConvexList Checked(const ConvexList& raw) {
  ConvexList out;
  physics::Piece piece;
  for (size_t i = 0; i < raw.size(); ++i)
    if (physics::MakeConvex(raw[i], piece))
      out.Add({piece.v, static_cast<size_t>(piece.count)});
  return out;
}

struct StrokeCase {
  const char* name;
  std::vector<Vec2> points;
  float w0, w1;
  /// At most this many pieces once simplified (one per segment before).
  size_t mostPieces;
};

std::vector<StrokeCase> Strokes() {
  std::vector<Vec2> line, arc, scribble, jitter, fold;
  for (int i = 0; i < 600; ++i)
    line.push_back({0.1f * static_cast<float>(i) - 30, 2});
  for (int i = 0; i < 400; ++i) {
    float a = 0.02f * static_cast<float>(i);
    arc.push_back({5 * std::cos(a), 5 * std::sin(a)});
  }
  for (int i = 0; i < 800; ++i) {
    float x = 0.08f * static_cast<float>(i);
    scribble.push_back({x - 30, std::sin(x * 3) + 0.4f * std::sin(x * 7.3f)});
  }
  Random::Seed(3);
  for (int i = 0; i < 500; ++i)
    jitter.push_back({0.1f * static_cast<float>(i),
                      0.003f * static_cast<float>(Random::Range(-100, 100)) / 100.0f});
  // Back and forth over itself, each pass 0.06 above the last.
  for (int pass = 0; pass < 6; ++pass)
    for (int i = 0; i < 30; ++i) {
      float x = 0.1f * static_cast<float>(pass % 2 ? 29 - i : i);
      fold.push_back({x, 0.06f * static_cast<float>(pass) + 0.002f * static_cast<float>(i)});
    }
  // A finger rubbing back and forth over a short path in a tight zigzag, as if shading it in:
  // every spot of ink is covered many times over.
  std::vector<Vec2> rubbed;
  for (int frame = 0; rubbed.size() < 1500; ++frame) {
    float along = std::fmod(0.03f * static_cast<float>(frame), 6.0f);
    along = along > 3 ? 6 - along : along;
    const int phase = frame % 12;
    const float across = 0.4f * static_cast<float>(phase < 6 ? phase - 3 : 9 - phase) / 3;
    const Vec2 p{along, across};
    if (rubbed.empty() || Vec2::Distance(p, rubbed.back()) >= 0.1f)
      rubbed.push_back(p);
  }
  return {
      {"straight line", line, 0.2f, 0.2f, 6},
      {"rubbed over itself", rubbed, 0.2f, 0.2f, 600},
      {"arc", arc, 0.2f, 0.2f, 100},
      {"scribble", scribble, 0.25f, 0.25f, 600},
      {"hand jitter on a line", jitter, 0.15f, 0.15f, 10},
      {"widening line", line, 0.05f, 0.4f, 6},
      {"folding back on itself", fold, 0.3f, 0.3f, 60},
  };
}

TEST(StrokePieces, AFinishedStrokeHasFewPiecesThatStayWithinTheToleranceOfItsOutline) {
  for (const StrokeCase& c : Strokes()) {
    SCOPED_TRACE(c.name);
    std::vector<Vec2> outline = test::StrokeOutline(c.points, c.w0, c.w1);
    ASSERT_TRUE(physics::IsStrokeOutline(outline));
    ConvexList drawn, raw;
    physics::SplitOutline(outline, outline, drawn);
    drawn = Checked(drawn);
    physics::SplitStrokeSimplified(outline, physics::Affine2{}, {}, kTolerance, raw);
    ConvexList pieces = Checked(raw);
    ASSERT_EQ(pieces.size(), raw.size()) << "every piece is one the library accepts";
    EXPECT_GE(pieces.size(), 1u);
    EXPECT_LE(pieces.size(), c.mostPieces);
    EXPECT_LT(pieces.size(), drawn.size());

    for (Vec2 p : outline)
      ASSERT_LE(DistanceToPieces(p, pieces), kTolerance + kSlack) << p.x << ", " << p.y;
    for (size_t i = 0; i < pieces.size(); ++i) {
      std::span<const Vec2> poly = pieces[i];
      ASSERT_LE(poly.size(), static_cast<size_t>(physics::kMaxPieceVertices));
      for (size_t k = 0; k < poly.size(); ++k)
        for (int s = 0; s < 8; ++s) {
          Vec2 p = poly[k] + (poly[(k + 1) % poly.size()] - poly[k]) * (static_cast<float>(s) / 8);
          ASSERT_LE(DistanceToPieces(p, drawn), kTolerance + kSlack)
              << "piece " << i << " at " << p.x << ", " << p.y;
        }
    }
  }
}

ConvexList Boxes(std::initializer_list<std::array<float, 4>> boxes) {
  ConvexList out;
  for (const auto& [x0, y0, x1, y1] : boxes) {
    const Vec2 corners[] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    out.Add(corners);
  }
  return out;
}

// Each piece left out is covered by the others: what a body of the pieces kept holds differs
// by at most the tolerance from what all of them held.
TEST(StrokePieces, OnlyPiecesThatTheOthersCoverAreLeftOut) {
  const struct {
    const char* name;
    ConvexList pieces;
    size_t kept;
  } cases[] = {
      {"a piece twice", Boxes({{0, 0, 1, 1}, {0, 0, 1, 1}}), 1},
      {"a piece under two that overlap",
       Boxes({{0.2f, 0, 0.8f, 1}, {0, 0, 0.6f, 1}, {0.4f, 0, 1, 1}}), 2},
      {"pieces side by side", Boxes({{0, 0, 1, 1}, {1, 0, 2, 1}, {2, 0, 3, 1}}), 3},
      {"a piece sticking out a little more than the tolerance",
       Boxes({{0, 0, 1, 1}, {0.5f, 0, 1.012f, 1}}), 2},
      {"a piece sticking out a little less", Boxes({{0, 0, 1, 1}, {0.5f, 0, 1.004f, 1}}), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConvexList kept = c.pieces;
    physics::DropCoveredPieces(kept, kTolerance);
    EXPECT_EQ(kept.size(), c.kept);
    Random::Seed(11);
    for (size_t i = 0; i < c.pieces.size(); ++i)
      for (int sample = 0; sample < 200; ++sample) {
        std::span<const Vec2> poly = c.pieces[i];
        Vec2 p = poly[0] + (poly[1] - poly[0]) * Random::Range(0.0f, 1.0f) +
                 (poly[3] - poly[0]) * Random::Range(0.0f, 1.0f);
        ASSERT_LE(DistanceToPieces(p, kept), kTolerance + kSlack) << p.x << ", " << p.y;
      }
  }
}

TEST(StrokePieces, AShortOrZeroToleranceStrokeKeepsItsQuads) {
  std::vector<Vec2> zigzag;
  for (int i = 0; i < 12; ++i)
    zigzag.push_back({0.3f * static_cast<float>(i), i % 2 ? 0.5f : 0.0f});
  std::vector<Vec2> outline = test::StrokeOutline(zigzag, 0.1f, 0.1f);
  ConvexList pieces;
  physics::SplitStrokeSimplified(outline, physics::Affine2{}, {}, 0, pieces);
  EXPECT_EQ(pieces.size(), 11u);

  std::vector<Vec2> two = test::StrokeOutline({{0, 0}, {1, 0}}, 0.2f, 0.2f);
  physics::SplitStrokeSimplified(two, physics::Affine2{}, {}, kTolerance, pieces);
  EXPECT_EQ(pieces.size(), 1u);
  physics::SplitStrokeSimplified(std::vector<Vec2>{{0, 0}, {1, 0}}, physics::Affine2{}, {},
                                 kTolerance, pieces);
  EXPECT_EQ(pieces.size(), 0u);
}

class StrokeBody : public test::PhysicsTest {};

float Wave(float x) {
  return 0.15f * std::sin(x * 1.5f);
}

// A gently wavy stroke of 300 points as scenery, finished or still being drawn.
PolygonCollider2D* WavyStroke(bool finished) {
  std::vector<Vec2> points;
  for (int i = 0; i < 300; ++i) {
    float x = 0.04f * static_cast<float>(i) - 6;
    points.push_back({x, Wave(x)});
  }
  auto* stroke = test::Spawn("Stroke", {0, 0})->AddComponent<PolygonCollider2D>();
  stroke->SetStrokePath(test::StrokeOutline(points, 0.1f, 0.1f), 0);
  if (finished)
    stroke->SimplifyStroke(kTolerance);
  return stroke;
}

TEST_F(StrokeBody, AFinishedStrokeStopsARockDroppedOntoItAtSpeedOnItsTop) {
  // Boxes, which friction holds on the stroke's slopes where a ball would roll on, dropped on
  // a valley, a crest and a slope at the speed of a fall from some ten units up.
  struct Drop {
    float x, size;
  };
  const Drop drops[] = {{-1.05f, 0.4f}, {1.05f, 0.2f}, {3.14f, 0.1f}, {-3, 0.3f}};
  for (bool finished : {false, true}) {
    for (const Drop& d : drops) {
      SCOPED_TRACE(testing::Message() << "at " << d.x << ", finished " << finished);
      PolygonCollider2D* stroke = WavyStroke(finished);
      GameObject* go = test::Spawn("Rock", {d.x, 3});
      Rigidbody2D* rock = test::AddBody(go);
      go->AddComponent<BoxCollider2D>()->SetSize({d.size, d.size});
      rock->SetVelocity({0, -15});
      h.Step(150);
      Vec2 at = rock->position();
      EXPECT_LT(rock->velocity().Length(), 0.05f);
      // Its centre half its size above the stroke's top, give or take the skin the library
      // keeps around both shapes, its tilt on a slope and a valley's curve under its corners.
      float top = Wave(at.x) + 0.05f;
      EXPECT_NEAR(at.y - top, d.size * 0.5f, kTolerance + 0.025f);
      Destroy(go);
      Destroy(stroke->gameObject());
      h.Step();
    }
  }
}

}  // namespace
}  // namespace ink
