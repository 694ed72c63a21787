/*
 * Drives BulletObj through its two flight modes and checks velocity, rotation, layer, tag and
 * gravity from outside. A bullet starts flying either when ActiveMe() releases it or, if canActive
 * was set beforehand, already in OnStart(). An arcing bullet takes its velocity from dir and
 * speedMove, a straight one from its own rotation. The tests call these entry points by hand and
 * then step the Harness wherever physics or per-frame turning matters. The last test takes the
 * longer route, in which a Protector's animation spawns the bullet.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "actors/protector.h"
#include "actors/shooters.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using TYPEMOVE = BulletObj::TYPEMOVE;

class Bullet : public ::testing::Test {
 protected:
  // gtest builds a fresh fixture for each TEST_F, so each test gets its own Harness. Loops inside
  // one test share it, and objects from earlier rounds stay unless they are destroyed.
  Harness h{test::FixtureOptions()};
};

// The expected launch is x = speedMove * (dir.x - 0.01) and y = speedMove * dir.y. With speed 2
// and dir (-1, 1) that gives 2 * -1.01 = -2.02 and 2; with speed 10 and dir (0.5, 0.5) it gives 10
// * 0.49 = 4.9 and 5.
TEST_F(Bullet, AnArcingBulletIsLaunchedAlongItsScaledDirection) {
  struct Case {
    float speedMove;
    Vec2 dir;
    Vec2 launched;
  };
  for (Case c : {Case{2, {-1, 1}, {-2.02f, 2}}, Case{10, {0.5f, 0.5f}, {4.9f, 5}}}) {
    BulletObj* bullet = test::MakeBullet();
    bullet->typeMove = TYPEMOVE::PARABOl;
    bullet->speedMove = c.speedMove;
    bullet->dir = c.dir;
    bullet->gameObject()->SetActive(true);
    bullet->ActiveMe();
    EXPECT_NEAR(bullet->rid->velocity().x, c.launched.x, 1e-5f) << c.speedMove;
    EXPECT_NEAR(bullet->rid->velocity().y, c.launched.y, 1e-5f) << c.speedMove;
    EXPECT_EQ(bullet->dir, bullet->rid->velocity()) << "dir keeps the launch velocity";
  }
}

TEST_F(Bullet, AStraightBulletTurnedAQuarterFliesAlongNegativeX) {
  BulletObj* bullet = test::MakeBullet();
  bullet->speedMove = 3;
  // A turn of 90 degrees points the bullet's up axis at -x, so a speed of 3 becomes the velocity
  // (-3, 0) and one second carries it about 3 units to the left.
  bullet->transform().SetEulerAngles({0, 0, 90});
  bullet->gameObject()->SetActive(true);
  bullet->ActiveMe();
  h.StepSeconds(1);
  EXPECT_NEAR(bullet->rid->velocity().x, -3, 1e-4f);
  EXPECT_NEAR(bullet->rid->velocity().y, 0, 1e-4f);
  // The tolerance is wider than for the velocity because the distance depends on how many whole
  // physics steps fit into the second.
  EXPECT_NEAR(bullet->transform().position().x, -3, 0.1f);
  EXPECT_NEAR(bullet->transform().position().y, 0, 1e-4f);
}

TEST_F(Bullet, TheReleaseArmsAndLaunchesAWaitingBullet) {
  BulletObj* bullet = test::MakeBullet();
  bullet->gameObject()->SetLayer(Layers::kStandby);
  bullet->gravityWhenActive = 0.5f;
  bullet->gameObject()->SetActive(true);
  // canActive is still false here, so OnStart() must leave the velocity at zero. Launch, tag,
  // layer and gravity scale all arrive together with ActiveMe() below.
  bullet->OnStart();
  EXPECT_EQ(bullet->rid->velocity(), (Vec2{0, 0})) << "not armed: waits for the release";
  bullet->ActiveMe();
  EXPECT_TRUE(bullet->canActive);
  EXPECT_TRUE(bullet->gameObject()->CompareTag("Collision"));
  EXPECT_EQ(bullet->gameObject()->layer(), Layers::kDefault);
  EXPECT_EQ(bullet->rid->gravityScale(), 0.5f);
  EXPECT_NEAR(bullet->rid->velocity().y, 2, 1e-5f);
}

TEST_F(Bullet, ABulletPlacedArmedFliesFromTheSetUp) {
  BulletObj* bullet = test::MakeBullet();
  // Arming before OnStart() makes the set-up itself launch the bullet, and ActiveMe() is not
  // called at all. The result matches a launch with speed 2 and dir (-1, 1).
  bullet->canActive = true;
  bullet->typeMove = TYPEMOVE::PARABOl;
  bullet->gameObject()->SetActive(true);
  bullet->OnStart();
  EXPECT_NEAR(bullet->rid->velocity().x, -2.02f, 1e-5f);
  EXPECT_NEAR(bullet->rid->velocity().y, 2, 1e-5f);
}

TEST_F(Bullet, DontActiveAgainKeepsAFlyingBulletsVelocityThroughTheRelease) {
  for (TYPEMOVE mode : {TYPEMOVE::PARABOl, TYPEMOVE::MOVESTRAIGHT}) {
    BulletObj* bullet = test::MakeBullet();
    bullet->gameObject()->SetLayer(Layers::kStandby);
    bullet->canActive = true;
    bullet->dontActiveAgain = true;
    bullet->typeMove = mode;
    bullet->gameObject()->SetActive(true);
    bullet->OnStart();
    Vec2 flying = bullet->rid->velocity();
    // Without this check the comparison after ActiveMe() could pass with two zero velocities and
    // prove nothing.
    ASSERT_NE(flying, (Vec2{0, 0}));
    bullet->ActiveMe();
    EXPECT_EQ(bullet->rid->velocity(), flying) << int(mode);
    bool arcing = mode == TYPEMOVE::PARABOl;
    // Only an arcing bullet becomes a hazard on the default layer.
    EXPECT_EQ(bullet->gameObject()->CompareTag("Collision"), arcing);
    EXPECT_EQ(bullet->gameObject()->layer(), arcing ? Layers::kDefault : Layers::kStandby);
  }
}

TEST_F(Bullet, AnArcingBulletTurnsToFaceItsFlightFromTheOrigin) {
  BulletObj* bullet = test::MakeBullet();
  bullet->typeMove = TYPEMOVE::PARABOl;
  bullet->gameObject()->SetActive(true);
  bullet->ActiveMe();
  h.Step();
  Vec2 v = bullet->rid->velocity();
  Vec3 p = bullet->transform().position();
  // The bullet faces along the line from the world origin to a point 100 velocity units ahead of
  // it, not along the velocity alone. Near the origin, with a velocity of about (-2.02, 2), this
  // is atan2(200, -202), roughly 135 degrees.
  float expected = std::atan2(p.y + 100 * v.y, p.x + 100 * v.x) * 57.29578f;
  EXPECT_NEAR(bullet->transform().eulerAngles().z, expected, 1e-3f);
  EXPECT_GT(bullet->transform().eulerAngles().z, 90.0f) << "up and to the left";

  // With lookAt off, the rotation reset to 0 has to survive the next step; with it on, the bullet
  // would turn back towards its flight.
  bullet->lookAt = false;
  bullet->transform().SetEulerAngles({0, 0, 0});
  h.Step();
  EXPECT_EQ(bullet->transform().eulerAngles().z, 0.0f);
}

TEST_F(Bullet, AfterItsFirstCollisionABulletFallsOnlyWhenDownIsSet) {
  for (bool down : {true, false}) {
    BulletObj* bullet = test::MakeBullet();
    bullet->down = down;
    bullet->transform().SetPosition({0, 0, 0});
    bullet->gameObject()->SetActive(true);
    bullet->ActiveMe();
    GameObject* wall = GameObject::Create("Wall");
    // The wall's lower edge is at 1.5 - 0.25 = 1.25. The bullet rises at 2 units per second from y
    // = 0, so it hits well within the one second stepped below.
    wall->transform().SetPosition({0, 1.5f, 0});
    wall->AddComponent<BoxCollider2D>()->SetSize({4, 0.5f});
    h.StepSeconds(1);
    EXPECT_EQ(bullet->rid->gravityScale(), down ? 1.0f : 0.0f) << down;
    // Both objects go before the next round, or the old wall and bullet would stand in the path of
    // the next bullet.
    Destroy(wall);
    Destroy(bullet->gameObject());
    h.Step();
  }
}

TEST_F(Bullet, AProtectorsShootEventFiresABulletThatFlies) {
  GameObject* figure = GameObject::Create("Protector");
  figure->SetActive(false);
  auto* sa = figure->AddComponent<SkeletonPlayer>();
  sa->skeleton = "skeletons/protector";
  auto* protector = figure->AddComponent<Protector>();
  protector->sa = sa;
  protector->nameIdle = "idle";
  BulletObj* bullet = test::MakeBullet();
  bullet->speedMove = 4;
  GameObject* spawn = GameObject::Create("SpawnPoint");
  // Turned by -90 degrees, the spawn point's up axis is +x, so a speed of 4 must come out as the
  // velocity (4, 0).
  spawn->transform().SetEulerAngles({0, 0, -90});
  protector->bullet = bullet;
  protector->spawnPoint = spawn;
  figure->SetActive(true);
  protector->OnStart();
  protector->PlayAnim(0, "Shoot", false);
  // The shot is fired by an event inside the "Shoot" animation, so time has to pass before
  // bulletTemp holds the spawned bullet.
  h.StepSeconds(0.25);
  auto* shot = dynamic_cast<BulletObj*>(protector->bulletTemp.get());
  ASSERT_NE(shot, nullptr);
  EXPECT_NEAR(shot->rid->velocity().x, 4, 1e-4f) << "along the spawn point's up: to the right";
}

}  // namespace
}  // namespace ink
