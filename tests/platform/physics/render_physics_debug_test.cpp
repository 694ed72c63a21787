#include <gtest/gtest.h>

#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_debug_draw.h"
#include "platform/render/camera.h"
#include "platform/render/offscreen.h"

namespace ink {
namespace {

TEST(PhysicsDebugDraw, OutlinesEveryColliderOnlyWhileAsked) {
  Harness h;
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  auto* camera = cam->AddComponent<Camera>();
  camera->orthographicSize = 5;
  camera->backgroundColor = {0, 0, 0, 1};
  // A static 4×2 box at the origin and a trigger circle of radius 1 at (0, 3).
  GameObject* box = GameObject::Create("Box");
  box->AddComponent<BoxCollider2D>()->SetSize({4, 2});
  GameObject* ring = GameObject::Create("Ring");
  ring->transform().SetPosition({0, 3, 0});
  auto* circle = ring->AddComponent<CircleCollider2D>();
  circle->SetRadius(1);
  circle->SetTrigger(true);

  OffscreenTarget target(200, 400);  // 40 pixels a unit, the origin at (100, 200)
  auto edgeOfBox = [&] { return target.Pixel(100 + 80, 200); };
  auto edgeOfRing = [&] { return target.Pixel(100, 200 - 120 - 40); };
  h.Step();
  EXPECT_EQ(edgeOfBox()[1], 0);
  {
    ScopedPhysicsDebugDraw debug(true);
    h.Step();
    EXPECT_GT(edgeOfBox()[1], 100);   // grey outline of a static collider
    EXPECT_GT(edgeOfRing()[0], 150);  // yellow: a trigger
    EXPECT_LT(edgeOfRing()[2], 100);
    EXPECT_LT(target.Pixel(100, 200)[1], 100);  // the inside is only tinted
    EXPECT_GT(target.Pixel(100, 200)[1], 10);
  }
  h.Step();
  EXPECT_EQ(edgeOfBox()[1], 0);
}

}  // namespace
}  // namespace ink
