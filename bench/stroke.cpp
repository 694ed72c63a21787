// Cost of drawing a stroke point by point in polygon mode, through the real drawing manager,
// pointer and physics, at 50, 500 and 5 000 points; and the cost of releasing a 5 000-point
// stroke beside bare Box2D building the same quads.
//
// With equal start and end widths only the last rung of the outline moves when a point is
// added, so the cost per point should hardly grow with the stroke's length (goal: the per-point
// cost at 5 000 points at most 3 times that at 50). With unequal widths every rung moves at
// every point; that case is printed for comparison.

#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "drawing/drawing_manager.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

namespace ink {
namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

class BenchDriver : public Component {
  INK_COMPONENT(BenchDriver)
 public:
  DrawingManager* manager = nullptr;
  void Update() override { manager->OnUpdate(); }
};

/// The finger's path: a serpentine of rows 12 units long, 0.6 apart, walked 0.15 per frame.
Vec2 FingerAt(int frame) {
  constexpr float kStep = 0.15f, kRow = 12.0f, kRowGap = 0.6f;
  float along = kStep * static_cast<float>(frame);
  int row = static_cast<int>(along / kRow);
  float x = along - kRow * static_cast<float>(row);
  if (row % 2 == 1)
    x = kRow - x;
  return {x - kRow * 0.5f, -10.0f + kRowGap * static_cast<float>(row)};
}

struct StrokeRun {
  double secondsPerPoint = 0;
  double releaseSeconds = 0;
  std::vector<Vec2> outline;
};

/// Draws one stroke of `points` points and releases it.
StrokeRun DrawStroke(int points, float widthStart, float widthEnd) {
  HarnessOptions options;
  options.frameSeconds = 0.02;
  Harness harness(options);
  harness.SetFrameSeconds(0.02);
  GameObject* camera = GameObject::Create("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 0, -10});
  camera->AddComponent<Camera>()->orthographicSize = 12;
  Instantiate(Resources::LoadTemplate("Drawing/MousePointer"), Vec3{}, Quat{})->name =
      "MousePointer";
  GameObject* holder =
      Instantiate(Resources::LoadTemplate("Drawing/DrawingManager"), Vec3{}, Quat{});
  holder->name = "DrawingManager";
  auto* manager = holder->GetComponent<DrawingManager>();
  manager->widthStart = widthStart;
  manager->widthEnd = widthEnd;
  manager->overlapHandling = DrawingManager::overlapHandlingChoices::None;
  manager->verticesDistance = 0.1f;
  GameObject::Create("Driver")->AddComponent<BenchDriver>()->manager = manager;
  harness.Step();

  auto screen = [](Vec2 world) { return Camera::main()->WorldToScreenPoint(Vec3(world)).xy(); };
  harness.TouchDown(screen(FingerAt(0)));
  harness.Step();
  int frame = 0;
  auto start = Clock::now();
  while (static_cast<int>(manager->newVerticies.size()) < points && frame < points * 4) {
    ++frame;
    harness.TouchMove(screen(FingerAt(frame)));
    harness.Step();
  }
  StrokeRun run;
  run.secondsPerPoint = Seconds(Clock::now() - start) / static_cast<double>(points - 1);

  auto releaseStart = Clock::now();
  manager->EndDrawing();
  PhysicsWorld::Current()->Sync();
  run.releaseSeconds = Seconds(Clock::now() - releaseStart);
  run.outline = manager->newVerticies2;
  if (static_cast<int>(manager->newVerticies.size()) - 1 != points)
    std::printf("warning: asked for %d points, drew %zu\n", points,
                manager->newVerticies.size() - 1);
  return run;
}

/// Bare Box2D building the quads of `outline` (L(n) ... L(0), R(0) ... R(n)) on one body.
double BareBox2dBuild(const std::vector<Vec2>& outline) {
  auto start = Clock::now();
  b2World world(b2Vec2(0, -9.81f));
  // Built while not dynamic and turned dynamic once, as the stroke is: a dynamic body would
  // recompute its mass over all its fixtures at every fixture added.
  b2BodyDef def;
  def.type = b2_kinematicBody;
  b2Body* body = world.CreateBody(&def);
  size_t n = outline.size() / 2 - 1;
  for (size_t i = 0; i < n; ++i) {
    const Vec2 quad[4] = {outline[n - i], outline[n - i - 1], outline[n + 2 + i],
                          outline[n + 1 + i]};
    b2Vec2 v[4];
    for (int k = 0; k < 4; ++k)
      v[k].Set(quad[k].x, quad[k].y);
    b2PolygonShape shape;
    shape.Set(v, 4);
    b2FixtureDef fixture;
    fixture.shape = &shape;
    fixture.density = 1;
    body->CreateFixture(&fixture);
  }
  body->SetType(b2_dynamicBody);
  return Seconds(Clock::now() - start);
}

double BestPerPoint(int points, float widthStart, float widthEnd, int repeats,
                    StrokeRun* last = nullptr) {
  double best = 1e30;
  for (int r = 0; r < repeats; ++r) {
    StrokeRun run = DrawStroke(points, widthStart, widthEnd);
    best = std::min(best, run.secondsPerPoint);
    if (last && (r == 0 || run.releaseSeconds < last->releaseSeconds))
      *last = std::move(run);
  }
  return best;
}

}  // namespace
}  // namespace ink

int main() {
  using namespace ink;
  const int lengths[] = {50, 500, 5000};
  double equal[3], unequal[3];
  StrokeRun longest;
  for (int i = 0; i < 3; ++i) {
    // Short strokes are over in a moment: more runs give a steadier best.
    int repeats = lengths[i] == 50 ? 20 : lengths[i] == 500 ? 5 : 3;
    equal[i] = BestPerPoint(lengths[i], 0.2f, 0.2f, repeats, i == 2 ? &longest : nullptr);
    std::printf("equal widths   %5d points: %8.2f us per point\n", lengths[i], equal[i] * 1e6);
  }
  for (int i = 0; i < 3; ++i) {
    unequal[i] = BestPerPoint(lengths[i], 0.3f, 0.1f, 1);
    std::printf("unequal widths %5d points: %8.2f us per point\n", lengths[i], unequal[i] * 1e6);
  }
  double bare = 1e30;
  for (int r = 0; r < 5; ++r)
    bare = std::min(bare, BareBox2dBuild(longest.outline));
  std::printf("release of 5000 points: %.3f ms (bare Box2D building the same quads: %.3f ms)\n",
              longest.releaseSeconds * 1e3, bare * 1e3);
  std::printf("unequal widths ratio %.2f\n", unequal[2] / unequal[0]);
  std::printf("ratio %.2f\n", equal[2] / equal[0]);
  return 0;
}
