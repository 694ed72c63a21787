/*
 * Steps two kinds of shooter through game frames. PlayAnimObj fires when its skeleton raises
 * events, while ObjectSpawnOtherObject fires on a timer as it travels along its waypoints. Both
 * take an inactive template from myLink and leave the newest copy in bulllet. Tests count shots
 * either by watching that reference change or with CountLive, which skips the template because it
 * is inactive.
 */
#include <gtest/gtest.h>

#include "actors/object_spawn_other_object.h"
#include "actors/play_anim_obj.h"
#include "platform/animation/skeleton_player.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"
#include "support/fixtures.h"

namespace ink {
namespace {

class Shooters : public ::testing::Test {
 protected:
  Harness h{test::FixtureOptions()};
};

TEST_F(Shooters, AnAnimatedShooterPlaysShootOnceAndFiresAtEveryEventOfIt) {
  GameObject* go = GameObject::Create("Cannon");
  go->SetActive(false);
  auto* sa = go->AddComponent<SkeletonPlayer>();
  sa->skeleton = "skeletons/Shooter";
  auto* shooter = go->AddComponent<PlayAnimObj>();
  shooter->type = ObjectController::TYPE::PLAYANIM;
  shooter->sa = sa;
  shooter->nameIdle = "idle";
  BulletObj* bullet = test::MakeBullet();
  shooter->myLink = bullet;
  GameObject* muzzle = GameObject::Create("Muzzle");
  muzzle->transform().SetPosition({1, 2, 0});
  muzzle->transform().SetEulerAngles({0, 0, 90});
  shooter->spawmPoint = muzzle;
  // Activated only now, so that the skeleton, the template and the muzzle are in place before the
  // shooter comes alive.
  go->SetActive(true);

  shooter->OnStart();
  EXPECT_EQ(sa->CurrentAnimation(0), "idle");
  h.StepSeconds(1);
  EXPECT_EQ(test::CountLive("Bullet"), 0) << "idle fires nothing";

  shooter->ActiveMe();
  // The repeated release must not add another play: the clip has two events, so a second play
  // would bring the total above the two bullets expected at the end.
  shooter->ActiveMe();
  EXPECT_TRUE(shooter->canActive);
  EXPECT_EQ(sa->CurrentAnimation(0), "Shoot");
  // This stops between the two events of the clip, so the first bullet can be examined alone.
  h.StepSeconds(0.2);
  EXPECT_EQ(test::CountLive("Bullet"), 1) << "the first event";
  auto* shot = dynamic_cast<BulletObj*>(shooter->bulllet.get());
  ASSERT_NE(shot, nullptr);
  EXPECT_NE(shot, bullet);
  // The muzzle is turned 90 degrees about z, which points its up along -x. At a speed of 2 that
  // gives a velocity of -2 in x.
  EXPECT_NEAR(shot->rid->velocity().x, -2, 1e-4f) << "along the muzzle's up";
  h.StepSeconds(1);
  EXPECT_EQ(test::CountLive("Bullet"), 2) << "the second event, of another name; one play only";
  EXPECT_FALSE(bullet->gameObject()->activeSelf()) << "the template waits";
}

TEST_F(Shooters, AnAnimatedShooterWithoutATemplateFiresNothing) {
  GameObject* go = GameObject::Create("Cannon");
  auto* sa = go->AddComponent<SkeletonPlayer>();
  sa->skeleton = "skeletons/Shooter";
  auto* shooter = go->AddComponent<PlayAnimObj>();
  // myLink stays unset, so the events of the clip arrive with nothing to copy.
  shooter->sa = sa;
  shooter->OnStart();
  shooter->ActiveMe();
  h.StepSeconds(1);
  EXPECT_EQ(shooter->bulllet.get(), nullptr);
}

struct Spawner {
  /// A spawner at the origin with waypoints 1, 2 and 3 units to its right, on children.
  explicit Spawner(bool withTemplate = true) {
    GameObject* go = GameObject::Create("Spawner");
    spawner = go->AddComponent<ObjectSpawnOtherObject>();
    spawner->type = ObjectController::TYPE::SPAWNOTHEROBJECT;
    // As children the waypoints would move along with the spawner and never be reached, so the
    // release has to detach them.
    for (float x : {1.0f, 2.0f, 3.0f}) {
      GameObject* point = GameObject::Create("Point");
      point->transform().SetParent(&go->transform());
      point->transform().SetPosition({x, 0, 0});
      spawner->points.emplace_back(point);
    }
    if (withTemplate)
      spawner->myLink = test::MakeBullet();
  }
  ObjectSpawnOtherObject* spawner = nullptr;
};

TEST_F(Shooters, ASpawnerFiresAtTheReleaseThenEverySecondUntilItsLastWaypoint) {
  Spawner s;
  s.spawner->ActiveMe();
  for (const Ref<GameObject>& point : s.spawner->points)
    EXPECT_EQ(point->transform().parent(), nullptr) << "waypoints stay behind";

  std::vector<double> shotTimes;
  ObjectController* last = nullptr;
  double stoppedAt = -1;
  // 240 frames are 4 seconds, well beyond the trip of 1.5 seconds, so the loop would also catch
  // shots fired after the stop.
  for (int frame = 1; frame <= 240; ++frame) {
    h.Step();
    // Each shot puts a new copy in bulllet, so a changed pointer marks the frame of a shot.
    if (s.spawner->bulllet.get() != last) {
      last = s.spawner->bulllet.get();
      shotTimes.push_back(frame / 60.0);
    }
    if (stoppedAt < 0 && !s.spawner->canActive)
      stoppedAt = frame / 60.0;
  }
  // The shots fall at about 0.02 and 1.02 seconds. A third would be due near 2.02, but the spawner
  // has stopped at about 1.5.
  ASSERT_EQ(shotTimes.size(), 2u);
  EXPECT_NEAR(shotTimes[0], 1 / 60.0, 1e-9) << "the first frame after the release";
  EXPECT_NEAR(shotTimes[1] - shotTimes[0], 1.0, 1.5 / 60);
  // Float steps may need one more frame to land on each waypoint.
  EXPECT_NEAR(stoppedAt, 1.5, 3.5 / 60) << "3 units at 2 units a second";
  EXPECT_EQ(s.spawner->transform().position(), (Vec3{3, 0, 0})) << "exactly on the last";
  // The index ends one past the last of the three waypoints, whose indices are 0 to 2.
  EXPECT_EQ(s.spawner->currentPoint, 3);
  EXPECT_EQ(s.spawner->points[0]->transform().position(), (Vec3{1, 0, 0}));
}

TEST_F(Shooters, ASpawnerWithoutATemplateTravelsAndOneWithoutWaypointsFiresOn) {
  Spawner empty(false);
  empty.spawner->ActiveMe();
  h.StepSeconds(2);
  EXPECT_EQ(empty.spawner->transform().position(), (Vec3{3, 0, 0}));
  EXPECT_EQ(empty.spawner->bulllet.get(), nullptr);

  Spawner still;
  still.spawner->points.clear();
  still.spawner->ActiveMe();
  // Counted after the release, which itself fires nothing: the first shot comes with the first
  // frame.
  int before = test::CountLive("Bullet");
  // Shots come at about 0, 1, 2 and 3 seconds, which makes four. Ending at 3.5 keeps the count
  // clear of a shot that falls a frame early or late.
  h.StepSeconds(3.5);
  EXPECT_EQ(test::CountLive("Bullet") - before, 4);
  EXPECT_TRUE(still.spawner->canActive);
  EXPECT_EQ(still.spawner->transform().position(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace ink
