/*
 * Checks how world units, canvas units and screen pixels map onto each other. Each test sets up a
 * small scene inside a Harness and compares positions and sizes with values worked out by hand.
 * The camera and canvas tests fix the screen size first, because the expected numbers follow from
 * it. Where a canvas is involved, a frame is stepped before layout results are read, and again
 * after a transform or the screen has changed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/host/harness.h"
#include "platform/render/camera.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui.h"

namespace ink {
namespace {

// The half height is in world units, so 6.4 shows 12.8 units from bottom to top, and the width
// follows from the screen's aspect. The camera stands at z -10, off the z = 0 plane where the
// tests place their content.
Camera* MakeCamera(const std::string& name, Vec2 at, float halfHeight, bool main) {
  GameObject* go = GameObject::Create(name);
  if (main)
    go->SetTag("MainCamera");
  go->transform().SetPosition({at.x, at.y, -10});
  auto* cam = go->AddComponent<Camera>();
  cam->orthographicSize = halfHeight;
  return cam;
}

TEST(Camera, ScreenAndWorldPointsConvertBothWays) {
  Harness h;
  Screen::SetSize(540, 960);
  // Created first and left untagged, so the check on main() shows that the tag decides, not the
  // order of creation.
  MakeCamera("Side", {50, 50}, 1, false);
  Camera* cam = MakeCamera("Main", {1, 2}, 6.4f, true);
  ASSERT_EQ(Camera::main(), cam);
  // 960 pixels show 12.8 units: 75 pixels a unit, the view 7.2 units wide.
  struct Case {
    Vec2 screen, world;
  };
  // Screen y grows upwards from the bottom edge. In the last case 345 - 270 = 75 pixels is one
  // unit right of the camera, and 405 - 480 = -75 is one unit below it, giving (2, 1).
  const Case cases[] = {{{270, 480}, {1, 2}},
                        {{0, 0}, {1 - 3.6f, 2 - 6.4f}},
                        {{540, 960}, {1 + 3.6f, 2 + 6.4f}},
                        {{345, 405}, {2, 1}}};
  for (const Case& c : cases) {
    Vec3 w = cam->ScreenToWorldPoint(Vec3(c.screen));
    EXPECT_NEAR(w.x, c.world.x, 1e-4);
    EXPECT_NEAR(w.y, c.world.y, 1e-4);
    Vec3 s = cam->WorldToScreenPoint(Vec3(c.world));
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
  }
  // With the tagged camera inactive, main() falls back to the untagged one that is still active.
  cam->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main()->gameObject()->name, "Side");
}

TEST(SpriteRenderer, BoundsFollowTheSpriteBoxAndTheTransform) {
  Harness h;
  GameObject* go = GameObject::Create("Bg");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->sprite.shape = ShapeKind::kBox;
  sr->sprite.size = {2, 1};
  go->transform().SetPosition({3, -1, 0});
  go->transform().SetLocalScale({3.6f, 12.8f, 1});
  // Size is the sprite size times the scale: 2 × 3.6 = 7.2 wide and 1 × 12.8 high, centred on the
  // position while the pivot has its default.
  Bounds b = sr->bounds();
  EXPECT_NEAR(b.size.x, 7.2f, 1e-4);
  EXPECT_NEAR(b.size.y, 12.8f, 1e-4);
  EXPECT_NEAR(b.center.x, 3, 1e-4);
  EXPECT_NEAR(b.center.y, -1, 1e-4);
  // A pivot of (0, 0) puts the box's lower left corner at the position, so its left edge moves
  // from 3 - 3.6 = -0.6 to 3.
  sr->sprite.pivot = {0, 0};
  EXPECT_NEAR(sr->bounds().min().x, 3, 1e-4);
}

// The canvas fits the screen: its width, its height or a log-average blend of both matches
// the reference resolution.
TEST(Canvas, ScalesToTheScreenByItsMatchWeight) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Expected scale is (w / 1080)^(1 - match) × (h / 1920)^match. At 1080x2400 the width ratio is
  // 1, which leaves 1.25^0.2, about 1.046. At 540x960 both ratios are 0.5, so any weight would
  // give 0.5.
  const Case cases[] = {
      {1080, 2400, 0.2f, std::pow(2400.0f / 1920.0f, 0.2f)},  // aspect 0.45
      {1080, 1920, 0.5f, 1.0f},                               // aspect 0.5625
      {1440, 1920, 1.0f, 1.0f},                               // aspect 0.75: height matches
      {1440, 1920, 0.0f, 1440.0f / 1080.0f},                  // ... or width
      {540, 960, 0.5f, 0.5f},
  };
  for (const Case& c : cases) {
    Harness h;
    Screen::SetSize(c.w, c.h);
    MakeCamera("Main", {0, 0}, 6.4f, true);
    GameObject* canvasGo = GameObject::Create("Canvas");
    auto* canvas = canvasGo->AddComponent<Canvas>();
    auto* scaler = canvasGo->AddComponent<CanvasScaler>();
    scaler->matchWidthOrHeight = c.match;
    GameObject* full = GameObject::Create("Full");
    full->transform().SetParent(&canvasGo->transform(), false);
    auto* rt = full->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    // With the anchors on opposite corners the size delta is added to the parent's size, so zero
    // means exactly as large as the canvas: 540 / 0.5 = 1080 units wide.
    rt->SetSizeDelta({0, 0});
    GameObject* corner = GameObject::Create("Corner");
    corner->transform().SetParent(&canvasGo->transform(), false);
    auto* crt = corner->AddComponent<RectTransform>();
    // Anchor and pivot share the top-left corner, so the square hangs right and down from it
    // without a position being set.
    crt->SetAnchors({0, 1}, {0, 1});
    crt->SetPivot({0, 1});
    crt->SetSizeDelta({100, 100});
    h.Step();

    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(rt->size().x, c.w / c.scale, 1e-2);
    EXPECT_NEAR(rt->size().y, c.h / c.scale, 1e-2);
    // A stretched rectangle covers exactly the camera's view.
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    // Half the view's width is its half height times the aspect: 6.4 × 540 / 960 = 3.6.
    float halfWidth = 6.4f * c.w / c.h;
    EXPECT_NEAR(corners[0].x, -halfWidth, 1e-3);
    EXPECT_NEAR(corners[0].y, -6.4f, 1e-3);
    EXPECT_NEAR(corners[2].x, halfWidth, 1e-3);
    EXPECT_NEAR(corners[2].y, 6.4f, 1e-3);
    // A 100-unit square in the top-left corner is 100 × scale pixels on screen.
    Vec2 center = crt->ScreenCenter();
    // The centre lies 50 units in from both edges. At scale 0.5 that is 25 pixels from the left
    // and, with y up, 960 - 25 = 935.
    EXPECT_NEAR(center.x, 50 * c.scale, 1e-2);
    EXPECT_NEAR(center.y, c.h - 50 * c.scale, 1e-2);
  }
}

TEST(RectTransform, OffsetsAnchorsAndPositionsAgree) {
  Harness h;
  Screen::SetSize(1080, 1920);
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  GameObject* panel = GameObject::Create("Panel");
  panel->transform().SetParent(&canvasGo->transform(), false);
  auto* rt = panel->AddComponent<RectTransform>();
  h.Step();
  // Stretched over the parent with 10 units of margin left and bottom, 20 right and top.
  rt->SetAnchors({0, 0}, {1, 1});
  rt->SetPivot({0.5f, 0.5f});
  rt->SetOffsetMin({10, 10});
  // The upper offset is measured from the top-right anchor, so a margin there is negative. The
  // width becomes 1080 - 20 - 10 = 1050, and the centred pivot sits midway between the offsets, at
  // (10 - 20) / 2 = -5.
  rt->SetOffsetMax({-20, -20});
  EXPECT_NEAR(rt->size().x, 1080 - 30, 1e-3);
  EXPECT_NEAR(rt->size().y, 1920 - 30, 1e-3);
  EXPECT_NEAR(rt->anchoredPosition().x, -5, 1e-3);
  EXPECT_NEAR(rt->offsetMin().x, 10, 1e-3);
  EXPECT_NEAR(rt->offsetMax().y, -20, 1e-3);
  // Game code may move the transform itself; the anchored position follows.
  panel->transform().SetLocalPosition({0, 0, 0});
  // The local origin is the parent's centre here, so the anchored x goes from -5 to 0 once the
  // frame has picked up the move.
  h.Step();
  EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3);
  // When the screen changes, the anchored position is kept.
  Screen::SetSize(1080, 2400);
  h.Step();
  EXPECT_NEAR(rt->anchoredPosition().x, 0, 1e-3);
  // The size delta of -30 outlasts both the move and the resize, so the height follows the new
  // screen to 2370.
  EXPECT_NEAR(rt->size().y, 2400 - 30, 1e-2);
}

}  // namespace
}  // namespace ink
