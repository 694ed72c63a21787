/*
 * Checks that PlayerMovement turns the A and D keys into horizontal speed on a Rigidbody2D and
 * leaves the vertical speed to physics. Keys are set on the Harness, read in one frame's update
 * and felt in the next physics step, so each test steps past that delay before it measures. The
 * last test repeats the walk in the Showcase scene.
 */
#include <gtest/gtest.h>

#include "actors/player_movement.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "support/fixtures.h"

namespace ink {
namespace {

class Walker : public ::testing::Test {
 protected:
  Rigidbody2D* Make(RigidbodyType2D type) {
    GameObject* go = GameObject::Create("Walker");
    auto* body = go->AddComponent<Rigidbody2D>();
    body->SetBodyType(type);
    go->AddComponent<BoxCollider2D>();
    auto* walker = go->AddComponent<PlayerMovement>();
    // This value is overwritten when the component starts, which is why the tests expect a speed
    // of 5.
    walker->Speed = 1;
    return body;
  }
  Harness h{test::FixtureOptions(0.02)};
};

TEST_F(Walker, AWinsOverDAndEitherReplacesOnlyTheHorizontalSpeed) {
  Rigidbody2D* body = Make(RigidbodyType2D::Dynamic);
  struct Case {
    bool a, d;
    float vx;
  };
  for (Case c :
       {Case{true, true, -5}, Case{false, true, 5}, Case{true, false, -5}, Case{false, false, 0}}) {
    c.a ? h.KeyDown(KeyCode::kA) : h.KeyUp(KeyCode::kA);
    c.d ? h.KeyDown(KeyCode::kD) : h.KeyUp(KeyCode::kD);
    // The keys are read in the frame's update; the next frame's physics step applies them.
    h.Step(2);
    EXPECT_NEAR(body->velocity().x, c.vx, 1e-5f) << c.a << c.d << ": Speed is 5 from the start";
    // Two steps of gravity alone give about -0.39, so a walker that reset its vertical speed along
    // with the horizontal one would fail here.
    EXPECT_LT(body->velocity().y, -0.3f) << "it keeps falling";
  }
}

TEST_F(Walker, AStaticBodyStaysAKinematicOneWalks) {
  Rigidbody2D* still = Make(RigidbodyType2D::Static);
  still->gameObject()->transform().SetPosition({-3, 0, 0});
  Rigidbody2D* moved = Make(RigidbodyType2D::Kinematic);
  moved->gameObject()->transform().SetPosition({3, 0, 0});
  h.KeyDown(KeyCode::kD);
  // The first frame only reads the key. The other 50 steps move 5 * 0.02 = 0.1 each, so the body
  // goes from 3 to 8, with one step of tolerance.
  h.Step(51);
  EXPECT_EQ(still->position(), (Vec2{-3, 0}));
  EXPECT_NEAR(moved->position().x, 8, 0.11f);
  EXPECT_EQ(moved->position().y, 0);
}

TEST(ShowcaseWalker, TheKeysWalkTheFigureOfTheShowcaseScene) {
  Harness h;
  ASSERT_TRUE(h.Boot("Showcase"));
  // Gives the figure time to come to rest before its starting position is read.
  h.StepSeconds(0.5);
  GameObject* walker = GameObject::Find("Walker");
  ASSERT_NE(walker, nullptr);
  auto* body = walker->GetComponent<Rigidbody2D>();
  float standing = body->position().x;
  h.KeyDown(KeyCode::kD);
  h.StepSeconds(0.4);
  h.KeyUp(KeyCode::kD);
  // The release also needs a frame to reach physics, so the stop is checked a little later.
  h.StepSeconds(0.1);
  EXPECT_NEAR(body->position().x - standing, 5 * 0.4f, 0.15f);
  EXPECT_EQ(body->velocity().x, 0.0f) << "stops when the key is released";
}

}  // namespace
}  // namespace ink
