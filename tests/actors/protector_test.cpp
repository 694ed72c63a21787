/*
 * Drives a Protector through start, release, result and shooting with a real scene, physics body
 * and skeleton player. Figure builds and wires the objects, and stepping the harness moves the
 * physics and the animation on. The tests call OnStart, ActiveMe, OnWaitResult or PlayAnim
 * directly, then read the outcome from the body, the hit box, the transform and the animation on
 * track 0. OnStart comes first where a test depends on the idle animation or on the remembered
 * starting place.
 */
#include <gtest/gtest.h>

#include "actors/protector.h"
#include "data/data_param.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "session/object_controller.h"
#include "support/fixtures.h"

namespace ink {
namespace {

/// A protector with the shipped figure, a floating body (gravity 0) and a hit box on a child,
/// both on a layer of their own until the release.
struct Figure {
  // The object stays inactive while its components are added and wired, and is activated last, so
  // whatever runs on activation finds the skeleton name and the references already set.
  Figure() {
    figure = GameObject::Create("Protector");
    figure->SetActive(false);
    figure->SetLayer(3);
    body = figure->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    figure->AddComponent<CircleCollider2D>();
    sa = figure->AddComponent<SkeletonPlayer>();
    sa->skeleton = "skeletons/protector";
    protector = figure->AddComponent<Protector>();
    GameObject* hitBox = GameObject::Create("BoxProtect");
    hitBox->SetLayer(3);
    hitBox->transform().SetParent(&figure->transform());
    box = hitBox->AddComponent<BoxCollider2D>();
    hitBox->AddComponent<BoxProtector>()->myProtector = protector;

    protector->rid = body;
    protector->box = box;
    protector->sa = sa;
    protector->nameIdle = "idle";
    protector->nameFall = "fall";
    protector->nameMove = "move";
    protector->nameWin = "win";
    protector->nameLose = "lose";
    protector->nameLose2 = "lose2";
    figure->SetActive(true);
  }

  std::string Playing() const { return sa->CurrentAnimation(0); }

  GameObject* figure = nullptr;
  Rigidbody2D* body = nullptr;
  Collider2D* box = nullptr;
  SkeletonPlayer* sa = nullptr;
  Protector* protector = nullptr;
};

// A harness held as a member of the fixture would be constructed after the Figure base, too late
// to provide its scene. Wrapping it in a struct makes it a base that can be listed first.
struct WithHarness {
  Harness h{test::FixtureOptions()};
};

// The harness comes first: the figure is built in its scene.
class ProtectorFigure : public ::testing::Test, protected WithHarness, protected Figure {};

TEST_F(ProtectorFigure, PlayAnimLeavesAnAnimationThatIsAlreadyPlayingRunning) {
  protector->OnStart();
  EXPECT_EQ(Playing(), "idle");
  h.StepSeconds(0.5);
  // The track has to be past 0 before the repeat call, or a restart could not be told from an
  // animation left alone.
  float into = sa->GetCurrent(0)->time;
  ASSERT_GT(into, 0.0f);
  protector->PlayAnim(0, "idle", true);
  EXPECT_EQ(sa->GetCurrent(0)->time, into);
  protector->PlayAnim(0, "", false);
  EXPECT_EQ(Playing(), "idle");
  protector->PlayAnim(0, "win", false);
  EXPECT_EQ(Playing(), "win");
  EXPECT_EQ(sa->GetCurrent(0)->time, 0.0f);

  // Only the protector loses its reference. The fixture keeps its own pointer to the player, so
  // Playing() can still show that the call changed nothing.
  protector->sa = nullptr;
  protector->PlayAnim(0, "lose", false);
  EXPECT_EQ(Playing(), "win");
}

TEST_F(ProtectorFigure, ReleaseWithoutCanActiveOnlyMovesItToTheDefaultLayer) {
  // A full release turns 0 into 1, so starting from 0 makes it visible that this release did not
  // start the walk.
  protector->activeMove = 0;
  protector->OnStart();
  protector->ActiveMe();
  EXPECT_EQ(figure->layer(), Layers::kDefault);
  EXPECT_EQ(box->gameObject()->layer(), Layers::kDefault);
  EXPECT_EQ(body->gravityScale(), 0.0f);
  EXPECT_EQ(protector->activeMove, 0);
  h.StepSeconds(1);
  EXPECT_EQ(Playing(), "idle");
  EXPECT_EQ(body->position(), (Vec2{0, 0}));
}

TEST_F(ProtectorFigure, ReleaseGivesGravityAndTheFallAnimationAndStartsAWalkerOnly) {
  struct Case {
    int activeMoveBefore;
    int activeMoveAfter;
  };
  // A release turns 0 into 1 and leaves -1 and 1 as they are, so a protector at -1 falls without
  // walking.
  for (Case c : {Case{-1, -1}, Case{0, 1}, Case{1, 1}}) {
    protector->activeMove = c.activeMoveBefore;
    protector->canActive = true;
    protector->gravityWhenActive = 0.5f;
    // The cases share one figure. Without clearing gravity and track here, the 0.5 and the fall
    // animation of the previous case would satisfy the checks even if the release did nothing.
    body->SetGravityScale(0);
    sa->ClearTracks();
    protector->ActiveMe();
    EXPECT_EQ(body->gravityScale(), 0.5f);
    EXPECT_EQ(protector->activeMove, c.activeMoveAfter) << c.activeMoveBefore;
    EXPECT_EQ(Playing(), "fall");
  }
}

TEST_F(ProtectorFigure, AWalkerWalksTwoUnitsASecondTowardsItsFacingSide) {
  for (float yaw : {0.0f, 180.0f}) {
    // The second pass reuses the body, which has already walked about 2 units to the right, so
    // place and speed go back to zero first.
    body->SetPosition({0, 0});
    body->SetVelocity({0, 0});
    figure->transform().SetEulerAngles({0, yaw, 0});
    protector->canActive = true;
    protector->activeMove = 0;
    protector->gravityWhenActive = 0;
    protector->ActiveMe();
    h.StepSeconds(1);
    float facing = yaw == 0 ? 1.0f : -1.0f;
    // A yaw of 180 gives facing -1, so the expected speed is -2 and the position after one second
    // is about -2. The tolerance of 0.05 covers one frame of travel, 2 / 60 = 0.033.
    EXPECT_NEAR(body->velocity().x, 2 * facing, 1e-4f) << yaw;
    EXPECT_NEAR(body->position().x, 2 * facing, 0.05f) << yaw;
  }
}

TEST_F(ProtectorFigure, NeverWalksWithTheDefaultWalkingState) {
  // activeMove keeps its default here. With gravity at 0 as well, walking would be the one thing
  // left that could give the body a velocity.
  protector->canActive = true;
  protector->gravityWhenActive = 0;
  protector->ActiveMe();
  h.StepSeconds(1);
  EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
}

TEST(ProtectorResult, FreezesTheBodyStopsWalkingAndPlaysTheResultAnimation) {
  struct Case {
    bool win, loseByDraw;
    std::string nameLose2;
    std::string played;
    bool emoji;
  };
  // loseByDraw matters on a loss when nameLose2 is set: it then selects that animation and raises
  // the emoji flag. With an empty nameLose2 the plain lose animation plays. That last case follows
  // one that raised the flag, so it also shows that the flag does not carry over.
  for (const Case& c :
       {Case{true, false, "lose2", "win", false}, Case{false, false, "lose2", "lose", false},
        Case{false, true, "lose2", "lose2", true}, Case{false, true, "", "lose", false}}) {
    // A result freezes the body and ends the walk, so each case gets a fresh harness and figure.
    Harness h(test::FixtureOptions());
    Figure f;
    f.protector->nameLose2 = c.nameLose2;
    f.protector->activeMove = 1;
    f.protector->OnStart();
    h.Step();
    f.protector->OnWaitResult(c.win, c.loseByDraw);
    EXPECT_EQ(f.Playing(), c.played);
    EXPECT_EQ(DataParam::playSoundEmojiForLose, c.emoji);
    EXPECT_EQ(f.protector->activeMove, -1);
    EXPECT_EQ(f.body->constraints(), RigidbodyConstraints2D::FreezeAll);
    EXPECT_TRUE(f.box->enabled());
  }
}

TEST_F(ProtectorFigure, DisableBoxWhenLoseAlsoDisablesTheHitBoxOnAWin) {
  protector->disableBoxWhenLose = true;
  // The first argument is the win, so the flag takes effect here although its name speaks of
  // losing.
  protector->OnWaitResult(true, false);
  EXPECT_FALSE(box->enabled());
  EXPECT_EQ(Playing(), "win");
}

TEST_F(ProtectorFigure, ResetPosPutsItBackWhereTheLevelStarted) {
  protector->resetPos = true;
  figure->transform().SetPosition({1, 2, 0});
  figure->transform().SetEulerAngles({0, 180, 0});
  // OnStart records the place and rotation to return to, so the transform must be set before it
  // and disturbed after it.
  protector->OnStart();
  figure->transform().SetPosition({4, -3, 0});
  figure->transform().SetEulerAngles({0, 0, 30});
  protector->OnWaitResult(false, false);
  EXPECT_EQ(figure->transform().position(), (Vec3{1, 2, 0}));
  // The 180 degree yaw points right towards -x and leaves up alone. If the later 30 degree roll
  // had survived, up.y would be about 0.87 instead of 1.
  EXPECT_NEAR(figure->transform().right().x, -1.0f, 1e-5f);
  EXPECT_NEAR(figure->transform().up().y, 1.0f, 1e-5f);
}

TEST_F(ProtectorFigure, TheShootEventFiresAnArmedBulletAtTheSpawnPointThenIdleReturns) {
  GameObject* bulletObject = GameObject::Create("Bullet");
  bulletObject->SetLayer(3);
  auto* bulletBody = bulletObject->AddComponent<Rigidbody2D>();
  bulletBody->SetGravityScale(0);
  auto* bulletCollider = bulletObject->AddComponent<CircleCollider2D>();
  auto* bullet = bulletObject->AddComponent<ObjectController>();
  bullet->type = ObjectController::TYPE::BULLET;
  bullet->rid = bulletBody;
  bullet->collider = bulletCollider;
  bullet->gravityWhenActive = 0;
  bulletObject->SetActive(false);
  GameObject* spawn = GameObject::Create("SpawnPoint");
  spawn->transform().SetPosition({2, 1, 0});
  spawn->transform().SetEulerAngles({0, 0, 90});
  protector->bullet = bullet;
  protector->spawnPoint = spawn;

  Log::Capture log;
  protector->OnStart();
  protector->PlayAnim(0, "Shoot", false);
  // Long enough for the event to fire, yet short of the end of the clip, which is why Shoot is
  // still playing below.
  h.StepSeconds(0.25);
  ObjectController* shot = protector->bulletTemp.get();
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(shot, bullet);
  EXPECT_TRUE(log.Contains("Shoot"));
  EXPECT_TRUE(shot->canActive);
  EXPECT_TRUE(shot->gameObject()->activeInHierarchy());
  EXPECT_TRUE(shot->gameObject()->CompareTag("Collision"));
  EXPECT_EQ(shot->gameObject()->layer(), Layers::kDefault);
  EXPECT_EQ(shot->transform().position(), (Vec3{2, 1, 0}));
  // A turn of 90 degrees about z carries up from +y to -x, so the bullet took the rotation of the
  // spawn point as well as its position.
  EXPECT_NEAR(shot->transform().up().x, -1.0f, 1e-5f);
  // The shot is an activated copy. The template has to stay inactive, ready for the next one.
  EXPECT_FALSE(bulletObject->activeSelf());
  EXPECT_EQ(Playing(), "Shoot");

  h.StepSeconds(0.4);
  EXPECT_EQ(Playing(), "idle");
  // bulletTemp holds the bullet that was fired, so finding the same pointer after the clip has
  // ended shows that no second one replaced it.
  EXPECT_EQ(protector->bulletTemp.get(), shot) << "one event, one bullet";
}

TEST_F(ProtectorFigure, WithoutABulletTheShootEventFiresNothing) {
  protector->OnStart();
  protector->PlayAnim(0, "Shoot", false);
  // This runs past both the event and the end of the clip, so the missing bullet is not just a
  // shot still to come, and idle returns all the same.
  h.StepSeconds(0.6);
  EXPECT_EQ(protector->bulletTemp.get(), nullptr);
  EXPECT_EQ(Playing(), "idle");
}

}  // namespace
}  // namespace ink
