#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/line_renderer.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "support/canvas.h"
#include "support/contact_recorder.h"

namespace ink {
namespace {

constexpr float kBlendPixelsPerUnit = 100;
constexpr int kBlendCanvasPixels = 200;

HarnessOptions BlendOptions(double frameSeconds) {
  HarnessOptions o;
  o.frameSeconds = frameSeconds;
  return o;
}

/// Records the object's pose as each physics step begins: the pose the step before left.
class StepStartLog : public Component {
  INK_COMPONENT(StepStartLog)
 public:
  std::vector<Vec2> positions;
  std::vector<float> angles;
  void FixedUpdate() override {
    positions.push_back(transform().position().xy());
    angles.push_back(transform().eulerAngles().z);
  }
};

/// Remembers the world matrix it was last drawn with.
class DrawnPoseProbe : public Renderer {
  INK_COMPONENT(DrawnPoseProbe)
 public:
  Affine drawn;
  void Draw(DrawList& list) override { drawn = list.motion() * transform().LocalToWorld(); }
};

GameObject* BlendSpawn(const std::string& name, Vec2 at, Transform* parent = nullptr) {
  GameObject* go = GameObject::Create(name);
  if (parent)
    go->transform().SetParent(parent, false);
  go->transform().SetLocalPosition({at.x, at.y, 0});
  return go;
}

Rigidbody2D* BlendBody(GameObject* go, float gravityScale = 1) {
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(gravityScale);
  go->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
  return rb;
}

void BlendDisc(GameObject* go, Color color) {
  auto* sprite = go->AddComponent<SpriteRenderer>();
  sprite->sprite.shape = ShapeKind::kCircle;
  sprite->sprite.size = {0.3f, 0.3f};
  sprite->sprite.fill = color;
}

LineRenderer* BlendSegment(GameObject* go, Vec2 a, Vec2 b, bool worldSpace, Color color) {
  auto* line = go->AddComponent<LineRenderer>();
  line->useWorldSpace = worldSpace;
  line->positions = {Vec3(a), Vec3(b)};
  line->startWidth = line->endWidth = 0.2f;
  line->startColor = line->endColor = color;
  return line;
}

/// The middle of what the scene draws in one colour channel (0 red, 1 green, 2 blue), seen
/// on a 2 × 2 unit canvas around `around`; nullopt when nothing of that colour is there.
std::optional<Vec2> DrawnCentre(Harness& h, Vec2 around, int channel) {
  test::Canvas canvas(kBlendCanvasPixels, kBlendCanvasPixels);
  View view = canvas.PixelView();
  view.pixelsPerUnit = kBlendPixelsPerUnit;
  view.worldToPixels.m[0][0] = kBlendPixelsPerUnit;
  view.worldToPixels.m[1][1] = -kBlendPixelsPerUnit;
  view.worldToPixels.t = {kBlendCanvasPixels / 2 - kBlendPixelsPerUnit * around.x,
                          kBlendCanvasPixels / 2 + kBlendPixelsPerUnit * around.y, 0};
  DrawList list(view);
  BuildDrawList(h.engine(), list);
  list.Flush(canvas.renderer());
  double sum = 0, sx = 0, sy = 0;
  for (int y = 0; y < kBlendCanvasPixels; ++y) {
    for (int x = 0; x < kBlendCanvasPixels; ++x) {
      SDL_Color c = canvas.At(x, y);
      double w = channel == 0 ? c.r : channel == 1 ? c.g : c.b;
      sum += w, sx += w * (x + 0.5), sy += w * (y + 0.5);
    }
  }
  if (sum == 0)
    return std::nullopt;
  return Vec2{around.x + float((sx / sum - kBlendCanvasPixels / 2) / kBlendPixelsPerUnit),
              around.y - float((sy / sum - kBlendCanvasPixels / 2) / kBlendPixelsPerUnit)};
}

float BlendWrapped(float degrees) {
  return std::remainder(degrees, 360.0f);
}

// The sprite under a falling body, the body's own stroke line and a world-space line under it
// are drawn between the body's last two steps, at the fraction of a step that game time has
// gone past the last one: frames shorter than a step, and frames of several steps.
TEST(DrawnBetweenSteps, AFallingBodyAndWhatHangsUnderItAreDrawnAtTheBlendedPose) {
  for (double frame : {0.013, 0.05}) {
    SCOPED_TRACE("frame of " + std::to_string(frame) + " s");
    Harness h(BlendOptions(frame));
    GameObject* rock = BlendSpawn("Rock", {0, 0});
    BlendBody(rock);
    auto* log = rock->AddComponent<StepStartLog>();
    BlendDisc(BlendSpawn("Face", {0.5f, 0}, &rock->transform()), {1, 0, 0, 1});
    BlendSegment(rock, {-0.8f, 0}, {-0.4f, 0}, false, {0, 0, 1, 1});
    GameObject* mark = BlendSpawn("Mark", {0, 0}, &rock->transform());
    BlendSegment(mark, {3, 0}, {3.4f, 0}, true, {0, 1, 0, 1});
    h.StepSeconds(0.5);  // falling fast enough that a step moves it a tenth of a unit
    for (int i = 0; i < 12; ++i) {
      h.Step();
      float fraction = h.engine().fixedStepFraction();
      Vec2 last = rock->transform().position().xy();
      Vec2 before = log->positions.back();
      ASSERT_GT(before.y - last.y, 0.09f);
      Vec2 blended = before + (last - before) * fraction;
      auto face = DrawnCentre(h, blended + Vec2{0.5f, 0}, 0);
      auto line = DrawnCentre(h, blended + Vec2{-0.6f, 0}, 2);
      auto mark = DrawnCentre(h, {3.2f, 0}, 1);
      ASSERT_TRUE(face && line && mark);
      EXPECT_NEAR(face->x, blended.x + 0.5f, 0.01f);
      EXPECT_NEAR(face->y, blended.y, 0.01f) << "fraction " << fraction;
      EXPECT_NEAR(line->x, blended.x - 0.6f, 0.01f);
      EXPECT_NEAR(line->y, blended.y, 0.01f) << "fraction " << fraction;
      EXPECT_NEAR(mark->y, 0, 0.01f) << "world-space points stay put";
    }
  }
}

// At a frame time that does not divide the step, what is drawn moves by the same distance
// every frame, while the transform moves by a whole step or not at all.
TEST(DrawnBetweenSteps, ABodyAtConstantSpeedIsDrawnMovingEvenlyFrameByFrame) {
  constexpr double kFrame = 0.013;
  constexpr float kSpeed = 4;
  Harness h(BlendOptions(kFrame));
  OffscreenTarget target(100, 100);
  GameObject* puck = BlendSpawn("Puck", {0, 0});
  BlendBody(puck, 0)->SetVelocity({kSpeed, 0});
  auto* probe = puck->AddComponent<DrawnPoseProbe>();
  h.Step(3);
  std::ostringstream trace;
  float drawnBefore = 0, heldBefore = 0;
  int stillFrames = 0;
  for (int i = 0; i < 30; ++i) {
    h.Step();
    float drawn = probe->drawn.t.x, held = puck->transform().position().x;
    trace << ' ' << drawn;
    if (i > 0) {
      EXPECT_NEAR(drawn - drawnBefore, kSpeed * kFrame, 1e-4f) << "drawn x so far:" << trace.str();
      stillFrames += held == heldBefore;
    }
    drawnBefore = drawn, heldBefore = held;
  }
  EXPECT_GT(stillFrames, 5) << "some frames run no step";
}

// A body put somewhere by code (a portal, a reset, a new stroke body) is drawn there at once
// and starts its next steps from there, however the physics world learnt of the move.
TEST(DrawnBetweenSteps, ABodyPlacedByCodeIsDrawnWhereItWasPutAtOnce) {
  for (bool queriedSince : {false, true}) {
    SCOPED_TRACE(queriedSince ? "a query synced the move" : "nothing synced the move");
    Harness h(BlendOptions(0.013));
    GameObject* ball = BlendSpawn("Ball", {0, 0});
    BlendBody(ball, 0)->SetVelocity({5, 0});
    BlendDisc(ball, {1, 0, 0, 1});
    h.Step(10);
    while (h.engine().fixedStepFraction() < 0.3f)
      h.Step();
    ball->GetComponent<Rigidbody2D>()->SetPosition({-4, 2});
    if (queriedSince)
      Physics2D::OverlapPoint({9, 9});
    auto at = DrawnCentre(h, {-4, 2}, 0);
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, -4, 0.01f);
    EXPECT_NEAR(at->y, 2, 0.01f);
    for (int i = 0; i < 3; ++i) {
      h.Step();
      float x = ball->transform().position().x;
      at = DrawnCentre(h, {-4, 2}, 0);
      ASSERT_TRUE(at);
      EXPECT_GE(at->x, -4 - 0.01f) << "never drawn on the way from the old place";
      EXPECT_LE(at->x, x + 0.01f);
      EXPECT_NEAR(at->y, 2, 0.01f);
    }
  }
}

// A pendulum swinging through its lowest point turns from just under 180 degrees to just
// over (read as -180 on the way): drawn between, it points down, not up.
TEST(DrawnBetweenSteps, ATurnAcrossHalfARevolutionBlendsTheShortWay) {
  Harness h(BlendOptions(0.013));
  OffscreenTarget target(100, 100);
  GameObject* arm = BlendSpawn("Arm", {0, 0});
  arm->transform().SetLocalEulerAngles({0, 0, 100});
  auto* rb = arm->AddComponent<Rigidbody2D>();
  rb->SetCenterOfMass({0, 1});
  arm->AddComponent<BoxCollider2D>()->SetSize({0.2f, 2});
  arm->AddComponent<HingeJoint2D>();
  auto* log = arm->AddComponent<StepStartLog>();
  auto* probe = arm->AddComponent<DrawnPoseProbe>();
  h.Step(2);
  int checked = 0;
  for (int i = 0; i < 200 && checked < 3; ++i) {
    h.Step();
    float last = BlendWrapped(arm->transform().eulerAngles().z);
    float before = BlendWrapped(log->angles.back());
    float turn = BlendWrapped(last - before);
    if (std::fabs(last) < 170 || before * last > 0 || std::fabs(turn) < 0.5f)
      continue;
    ++checked;
    float fraction = h.engine().fixedStepFraction();
    float expected = before + turn * fraction;
    const Affine& m = probe->drawn;
    float drawn = std::atan2(m.m[0][1], m.m[0][0]) * kRad2Deg;
    EXPECT_NEAR(BlendWrapped(drawn - expected), 0, 0.05f)
        << "from " << before << " to " << last << " at " << fraction;
    EXPECT_NEAR(BlendWrapped(drawn - 180), 0, std::fabs(turn)) << "drawn pointing down";
  }
  EXPECT_EQ(checked, 3) << "the arm swings through its lowest point in view";
}

// Everything gameplay reads (transforms, contacts) comes out the same whether frames are drawn
// between the steps or not drawn at all.
TEST(DrawnBetweenSteps, GameplaySeesThePhysicsStepsWhateverIsDrawn) {
  auto run = [](bool drawn) {
    Harness h(BlendOptions(0.013));
    test::ContactLog().clear();
    std::optional<OffscreenTarget> target;
    if (drawn)
      target.emplace(100, 100);
    BlendSpawn("Ground", {0, -2})->AddComponent<BoxCollider2D>()->SetSize({20, 1});
    std::vector<GameObject*> movers;
    for (int i = 0; i < 4; ++i) {
      GameObject* go = BlendSpawn("Crate" + std::to_string(i), {float(i) - 1.5f, float(i)});
      go->transform().SetLocalEulerAngles({0, 0, 20.0f * float(i)});
      go->AddComponent<Rigidbody2D>();
      go->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.4f});
      BlendDisc(go, {1, 1, 1, 1});
      go->AddComponent<test::ContactRecorder>()->label = go->name;
      movers.push_back(go);
    }
    auto* probe = movers[0]->AddComponent<DrawnPoseProbe>();
    GameObject* paddle = BlendSpawn("Paddle", {-3, -1});
    auto* kinematic = paddle->AddComponent<Rigidbody2D>();
    kinematic->SetBodyType(RigidbodyType2D::Kinematic);
    kinematic->SetVelocity({1.5f, 0});
    paddle->AddComponent<BoxCollider2D>()->SetSize({1, 0.3f});
    BlendDisc(paddle, {1, 1, 1, 1});
    movers.push_back(paddle);
    std::vector<float> poses;
    int drawnElsewhere = 0;
    for (int i = 0; i < 150; ++i) {
      h.Step();
      drawnElsewhere += probe->drawn.t != movers[0]->transform().position();
      for (GameObject* go : movers) {
        const Affine& m = go->transform().LocalToWorld();
        poses.insert(poses.end(), {m.t.x, m.t.y, m.m[0][0], m.m[0][1]});
      }
    }
    if (drawn) {
      EXPECT_GT(drawnElsewhere, 50) << "frames drawn between two steps";
    }
    return std::pair(poses, test::ContactLog());
  };
  auto [drawnPoses, drawnContacts] = run(true);
  auto [plainPoses, plainContacts] = run(false);
  EXPECT_EQ(drawnPoses, plainPoses);
  EXPECT_EQ(drawnContacts, plainContacts);
  EXPECT_FALSE(plainContacts.empty());
}

}  // namespace
}  // namespace ink
