/*
 * Checks how ObjectFollowPath moves the actor it controls, either from waypoint to waypoint or in
 * a circle. The follower and its ObjectChildOfObjectFollowPath point at each other, and the
 * waypoints, taken from the children of allPoint by Load(), are stored on the moved object.
 * Movement begins in OnStart() if canActive is already set, or in Active() if dontactiveagain has
 * been turned off. The tests then step frame by frame and read the position or velocity of the
 * kinematic body.
 */
#include <gtest/gtest.h>

#include <vector>

#include "actors/object_follow_path.h"
#include "platform/base/layers.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "support/fixtures.h"

namespace ink {
namespace {

/// A follower moving a kinematic saw along waypoints made under `allPoint`.
class FollowPath : public ::testing::Test {
 protected:
  // The body of this constructor runs after the members are initialised, so the Harness h already
  // exists when the objects are created.
  FollowPath() {
    GameObject* sawObject = GameObject::Create("Saw");
    body = sawObject->AddComponent<Rigidbody2D>();
    // A kinematic body is not moved by gravity or contacts, so any motion seen in these tests
    // comes from the follower.
    body->SetBodyType(RigidbodyType2D::Kinematic);
    sawObject->AddComponent<CircleCollider2D>();
    saw = sawObject->AddComponent<ObjectChildOfObjectFollowPath>();
    saw->rid = body;

    GameObject* followerObject = GameObject::Create("FollowPath");
    follower = followerObject->AddComponent<ObjectFollowPath>();
    follower->objectController = saw;
    saw->myObjectFollowPath = follower;
    GameObject* all = GameObject::Create("AllPoint");
    all->transform().SetParent(&followerObject->transform());
    follower->allPoint = all;
  }

  // The list must not be empty, since its first entry gives the body's starting position. Load()
  // has to come after the loop, or the new points would be missing from saw->points.
  void Waypoints(std::initializer_list<Vec2> positions) {
    for (Vec2 p : positions) {
      GameObject* point = GameObject::Create("Point");
      point->transform().SetParent(&follower->allPoint->transform());
      point->transform().SetPosition({p.x, p.y, 0});
    }
    follower->Load();
    body->SetPosition(positions.begin()[0]);
  }

  /// Runs `frames` frames and lists the waypoints the saw stood on, one entry per arrival.
  std::vector<int> Visits(int frames) {
    std::vector<int> visits;
    bool onPoint = false;
    for (int i = 0; i < frames; ++i) {
      // Positions are compared exactly, which works because the follower puts the body right on
      // the waypoint on arrival rather than merely near it.
      h.Step();
      int at = -1;
      for (size_t w = 0; w < saw->points.size(); ++w)
        if (body->position() == saw->points[w]->transform().position().xy())
          at = static_cast<int>(w);
      // Several frames spent on one point count as one visit, while leaving it and coming back
      // counts again. visits.back() is read only if the last frame was on a point, so the list
      // cannot be empty there.
      if (at >= 0 && (!onPoint || visits.back() != at))
        visits.push_back(at);
      onPoint = at >= 0;
    }
    return visits;
  }

  Harness h{test::FixtureOptions()};
  Rigidbody2D* body = nullptr;
  ObjectChildOfObjectFollowPath* saw = nullptr;
  ObjectFollowPath* follower = nullptr;
};

TEST_F(FollowPath, LoadTakesEveryChildOfAllPointInOrderInactiveOnesIncluded) {
  Waypoints({{0, 0}, {1, 0}, {2, 0}});
  follower->allPoint->transform().GetChild(1)->gameObject()->SetActive(false);
  // Waypoints() has already loaded the points once, so they are cleared to make sure the three
  // found below come from this Load().
  saw->points.clear();
  follower->Load();
  ASSERT_EQ(saw->points.size(), 3u);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(saw->points[i].get(), follower->allPoint->transform().GetChild(i)->gameObject());
}

TEST_F(FollowPath, WithTheDefaultsItNeverMoves) {
  Waypoints({{0, 0}, {1, 0}});
  follower->OnStart();
  // By default dontactiveagain holds the follower back, so Active() arms neither it nor the saw,
  // and nothing moves in 60 frames.
  follower->Active();
  h.Step(60);
  EXPECT_FALSE(follower->canActive);
  EXPECT_FALSE(saw->canActive);
  EXPECT_EQ(body->position(), (Vec2{0, 0}));
}

TEST_F(FollowPath, StartedAtTheReleaseItArmsItsActor) {
  Waypoints({{0, 0}, {1, 0}});
  saw->gameObject()->SetLayer(3);
  follower->dontactiveagain = false;
  follower->OnStart();
  // Turning dontactiveagain off does not start anything by itself; follower and saw wait for
  // Active(), which also moves the saw to the default layer.
  EXPECT_FALSE(saw->canActive);
  follower->Active();
  EXPECT_TRUE(follower->canActive);
  EXPECT_TRUE(saw->canActive);
  EXPECT_EQ(saw->gameObject()->layer(), Layers::kDefault);
}

TEST_F(FollowPath, LoopingGoesThereAndBackVisitingEachEndOnce) {
  Waypoints({{0, 0}, {1, 0}, {1, 1}});
  follower->loop = true;
  follower->canActive = true;
  follower->OnStart();
  // Each leg is one unit long and takes about 30 frames at the default speed, so the ten legs
  // between eleven visits need about 300. The spare frames may bring further visits, which the
  // resize cuts off.
  std::vector<int> visits = Visits(400);
  ASSERT_GE(visits.size(), 11u);
  visits.resize(11);
  EXPECT_EQ(visits, (std::vector<int>{0, 1, 2, 1, 0, 1, 2, 1, 0, 1, 2}));
}

TEST_F(FollowPath, WithoutLoopItStopsOnTheLastWaypoint) {
  Waypoints({{0, 0}, {1, 0}, {1, 1}});
  follower->canActive = true;
  follower->OnStart();
  // Two legs need about 60 frames. The many left over show that the saw stays on the last point,
  // since a return would add another entry.
  EXPECT_EQ(Visits(300), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(follower->canActive);
  EXPECT_EQ(body->position(), (Vec2{1, 1}));
}

// With one waypoint there is no next point in either direction, so the step to the following index
// must not leave the list.
TEST_F(FollowPath, ASingleLoopingWaypointHoldsTheBodyOnIt) {
  Waypoints({{2, 3}});
  follower->loop = true;
  follower->canActive = true;
  follower->OnStart();
  h.Step(20);
  EXPECT_EQ(body->position(), (Vec2{2, 3}));
  EXPECT_TRUE(follower->canActive);
}

TEST_F(FollowPath, AtSixtyFramesASecondAWaypointOneUnitAwayIsReachedInTheThirtiethFrame) {
  Waypoints({{0, 0}, {1, 0}});
  // Starting with the target already at point 1 avoids spending a frame on arriving at point 0. At
  // speed 2 and 60 frames a second the body moves 1/30 per frame: 29 frames give 0.9667 and the
  // thirtieth lands on 1.
  follower->currentPoint = 1;
  follower->canActive = true;
  follower->OnStart();
  h.Step(29);
  EXPECT_LT(body->position().x, 1.0f);
  EXPECT_NEAR(body->position().x, 29.0f / 30.0f, 1e-4f);
  EXPECT_EQ(follower->currentPoint, 1);
  h.Step();
  EXPECT_EQ(body->position(), (Vec2{1, 0}));
  EXPECT_FALSE(follower->canActive);
}

TEST_F(FollowPath, CirclingFromTheLeftOfTheCentreMovesStraightUp) {
  follower->transform().SetPosition({3, 2, 0});
  body->SetPosition({2, 2});
  follower->typeMove = ObjectFollowPath::TYPEMOVE::ROTATE;
  follower->speedMove = 1.5f;
  follower->canActive = true;
  follower->OnStart();
  // A follower armed before OnStart() takes its own position as the centre. The body is one unit
  // to the left of it and moves up, so the circle runs clockwise.
  EXPECT_EQ(follower->originPos, (Vec2{3, 2}));
  h.Step();
  EXPECT_NEAR(body->velocity().x, 0.0f, 1e-5f);
  EXPECT_NEAR(body->velocity().y, 1.5f, 1e-5f);
}

TEST_F(FollowPath, CirclingStartedAtTheReleaseTurnsAroundTheWorldOrigin) {
  follower->transform().SetPosition({3, 2, 0});
  body->SetPosition({0, -2});
  follower->typeMove = ObjectFollowPath::TYPEMOVE::ROTATE;
  follower->dontactiveagain = false;
  follower->OnStart();
  // When the start comes from Active(), the follower's position (3, 2) is not used and the centre
  // is (0, 0). From (0, -2), clockwise motion at the default speed of 2 gives (-2, 0).
  follower->Active();
  h.Step();
  EXPECT_NEAR(body->velocity().x, -2.0f, 1e-5f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
  // A quarter turn later (π units at speed 2) it has come round to the left of the origin.
  h.StepSeconds(kPi / 2);
  Vec2 p = body->position();
  // The body moves in short straight pieces rather than along a true arc, so the radius is allowed
  // to drift a little.
  EXPECT_NEAR(p.Length(), 2.0f, 0.2f);
  EXPECT_LT(p.x, -1.5f);
}

}  // namespace
}  // namespace ink
