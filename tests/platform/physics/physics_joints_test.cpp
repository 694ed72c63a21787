/*
 * Builds small scenes with joints, steps the harness and reads body positions back to see whether
 * each joint pulls, holds or lets go. Target joints are steered with SetTarget against gravity, a
 * force cap and a wall. Hinge tests mostly start from HingedBoard, and BoardLeftEnd gives the
 * hinged end in world space, so drift from the pivot can be measured. A step lasts 0.02 seconds,
 * so step counts stand for time.
 */
#include "platform/base/log.h"
#include "platform/physics/physics_test_util.h"

namespace ink {
namespace {

using test::AddBody;
using test::Ball;
using test::Ground;
using test::Spawn;

class PhysicsJoints : public test::PhysicsTest {};

TEST_F(PhysicsJoints, ATargetJointPullsItsBodyOntoAMovingTarget) {
  Rigidbody2D* pointer = Ball("MousePointer", {0, 0}, 0.1f);
  auto* joint = pointer->gameObject()->AddComponent<TargetJoint2D>();
  h.Step(30);
  // With the default tuning and nothing asked, the body hangs on its own spot.
  EXPECT_NEAR(pointer->position().y, 0, 0.05f);
  float worst = 0;
  for (int i = 0; i < 150; ++i) {
    float t = static_cast<float>(i) * 0.02f;
    Vec2 finger{3 * std::cos(t), 2 * std::sin(t)};
    joint->SetTarget(finger);
    h.Step();
    // The finger starts at (3, 0), three units from the body, so the lag is only counted once the
    // body has had about 60 steps to catch up.
    if (i > 60)
      worst = std::max(worst, Vec2::Distance(pointer->position(), finger));
  }
  EXPECT_LT(worst, 0.4f);
  joint->SetTarget({5, 5});
  h.Step(60);
  EXPECT_LT(Vec2::Distance(pointer->position(), {5, 5}), 0.05f);
}

TEST_F(PhysicsJoints, ATargetJointPullsNoHarderThanItsMaximumForce) {
  Rigidbody2D* weak = Ball("Weak", {0, 0}, 0.1f);
  auto* joint = weak->gameObject()->AddComponent<TargetJoint2D>();
  joint->SetMaxForce(1);  // less than the ball's weight
  joint->SetTarget({0, 0});
  h.Step(30);
  EXPECT_LT(weak->position().y, -0.5f);
}

TEST_F(PhysicsJoints, TheTargetJointsBodyStillCollidesWithScenery) {
  Ground("Wall", {2, 0}, {1, 4});
  Rigidbody2D* pointer = Ball("MousePointer", {0, 0}, 0.2f);
  pointer->SetGravityScale(0);
  pointer->gameObject()->AddComponent<TargetJoint2D>()->SetTarget({4, 0});
  h.Step(60);
  // The wall's near face is at 2 - 0.5 = 1.5, and the target lies behind it.
  EXPECT_LT(pointer->position().x, 1.5f);
}

// A 2 x 0.2 board hinged at its left end.
Rigidbody2D* HingedBoard(Vec2 pivot) {
  // The centre sits one unit right of the pivot, so the anchor at local x = -1 lands on it.
  GameObject* go = Spawn("Board", pivot + Vec2{1, 0});
  Rigidbody2D* rb = AddBody(go);
  go->AddComponent<BoxCollider2D>()->SetSize({2, 0.2f});
  go->AddComponent<HingeJoint2D>()->SetAnchor({-1, 0});
  return rb;
}

Vec2 BoardLeftEnd(const Rigidbody2D* rb) {
  return rb->transform().TransformPoint({-1, 0, 0}).xy();
}

TEST_F(PhysicsJoints, AHingeHoldsWhileEnabledAndReleasesWhenDisabled) {
  Rigidbody2D* board = HingedBoard({0, 0});
  auto* hinge = board->gameObject()->GetComponent<HingeJoint2D>();
  h.Step(40);
  EXPECT_LT(Vec2::Distance(BoardLeftEnd(board), {0, 0}), 0.02f);
  EXPECT_LT(board->position().y, -0.5f);  // it swung down about the pivot
  hinge->SetEnabled(false);
  h.Step(30);
  EXPECT_LT(BoardLeftEnd(board).y, -1);
  // Switched on again it holds where it is then.
  hinge->SetEnabled(true);
  h.Step();
  Vec2 held = BoardLeftEnd(board);
  h.Step(40);
  EXPECT_LT(Vec2::Distance(BoardLeftEnd(board), held), 0.05f);
}

TEST_F(PhysicsJoints, HingeLimitsBoundTheTurn) {
  Rigidbody2D* board = HingedBoard({0, 0});
  auto* hinge = board->gameObject()->GetComponent<HingeJoint2D>();
  hinge->SetUseLimits(true);
  hinge->SetLimits({-20, 20});
  h.Step(60);
  float z = board->transform().eulerAngles().z;
  // An angle above 180 is read as a negative turn, so 340 becomes -20. The board's weight is right
  // of the pivot and turns it clockwise, onto the lower limit.
  EXPECT_NEAR(z > 180 ? z - 360 : z, -20, 1.5f);
}

TEST_F(PhysicsJoints, AHingeMayConnectTwoBodies) {
  Rigidbody2D* post = Ball("Post", {0, 0}, 0.2f, RigidbodyType2D::Kinematic);
  post->SetVelocity({1, 0});
  Rigidbody2D* board = HingedBoard({0, 0});
  board->gameObject()->GetComponent<HingeJoint2D>()->SetConnectedBody(post);
  h.Step(50);
  EXPECT_LT(Vec2::Distance(BoardLeftEnd(board), post->position()), 0.05f);
  // One unit a second for 50 steps is about one unit, which shows that the board followed a moving
  // post.
  EXPECT_GT(post->position().x, 0.9f);
}

TEST_F(PhysicsJoints, AJointWithoutABodyIsReported) {
  Log::Capture capture;
  Spawn("Loose", {0, 0})->AddComponent<HingeJoint2D>();
  h.Step(3);
  EXPECT_TRUE(capture.Contains("Loose: HingeJoint2D needs an enabled Rigidbody2D"));
  // Three steps ran, yet the message may appear only once.
  EXPECT_EQ(capture.lines().size(), 1u);
}

}  // namespace
}  // namespace ink
