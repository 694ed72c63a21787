/*
 * Checks ambient motion in two ways. Positions and glint visibility are asked of the component for
 * a given time, with no frame run; then a twinkling star is stepped through real frames to see its
 * child's renderer switched off and on. Each case builds its own object, so no motion carries over
 * to the next.
 */
#include "screens/ambient_motion.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/render/sprite_renderer.h"

namespace ink {
namespace {

TEST(AmbientMotion, DriftAndFallGoRoundTheirTrackAndSwayStaysWithinItsReach) {
  Harness h;
  struct Case {
    const char* what;
    AmbientMotion::Kind kind;
    Vec3 start;
    float seconds;
    Vec3 at;
  };
  // With speed 0.25 and span 14 the track runs from -7 to 7. Drift from 6.8 reaches 7.05 after a
  // second and re-enters at -6.95; fall from -6.9 reaches -7.4 after two and re-enters at 6.6.
  const Case cases[] = {
      {"drift on the track", AmbientMotion::Kind::kDrift, {1, 2, 0}, 2, {1.5f, 2, 0}},
      {"drift past the right end", AmbientMotion::Kind::kDrift, {6.8f, 2, 0}, 1, {-6.95f, 2, 0}},
      {"sway a quarter period on", AmbientMotion::Kind::kSway, {1, 2, 0}, 1, {1.1f, 2, 0}},
      {"sway half a period on", AmbientMotion::Kind::kSway, {1, 2, 0}, 2, {1, 2, 0}},
      {"fall below the bottom", AmbientMotion::Kind::kFall, {0, -6.9f, 0}, 2, {0, 6.6f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = GameObject::Create("Moving");
    go->transform().SetLocalPosition(c.start);
    auto* m = go->AddComponent<AmbientMotion>();
    m->kind = c.kind;
    m->speed = 0.25f;
    m->amplitude = 0.1f;
    m->period = 4;
    m->span = 14;
    Vec3 p = m->PositionAt(c.seconds);
    EXPECT_NEAR(p.x, c.at.x, 1e-4);
    EXPECT_NEAR(p.y, c.at.y, 1e-4);
  }
}

TEST(AmbientMotion, ATwinklingStarShowsItsGlintForItsPartOfEachPeriod) {
  Harness h;
  GameObject* star = GameObject::Create("Star");
  GameObject* glintObject = GameObject::Create("Glint");
  glintObject->transform().SetParent(&star->transform(), false);
  auto* glint = glintObject->AddComponent<SpriteRenderer>();
  auto* m = star->AddComponent<AmbientMotion>();
  m->kind = AmbientMotion::Kind::kTwinkle;
  m->period = 2;
  m->shownPart = 0.5f;
  // The glint shows for the first 1 s of each 2 s period, so 2.1 s counts as 0.1 s into the
  // second.
  const struct {
    float seconds;
    bool shown;
  } cases[] = {{0.2f, true}, {0.9f, true}, {1.1f, false}, {1.9f, false}, {2.1f, true}};
  for (const auto& c : cases)
    EXPECT_EQ(m->ShownAt(c.seconds), c.shown) << c.seconds;
  // Run for a little more than half a period: the glint is hidden, the star itself stays;
  // a period later it is back.
  h.Step(70);
  // Hiding turns off the renderer only; the glint's object stays active.
  EXPECT_FALSE(glint->enabled());
  EXPECT_TRUE(glintObject->activeSelf());
  h.Step(60);
  EXPECT_TRUE(glint->enabled());
  EXPECT_EQ(star->transform().localPosition().x, 0) << "a twinkle never moves";
}

}  // namespace
}  // namespace ink
