/*
 * Checks how a PortalObject moves rocks, bullets and strokes to the exit of the portal it is
 * linked to, and how a Teleport shifts whatever enters it. In the portal tests Touch() calls the
 * collision handler directly, so the body need not be near the entry. The handler follows myLink
 * to the second portal and uses the first of its points as the exit. What happens to the velocity
 * depends on the visitor: rocks and strokes are stopped, while bullets are launched again. The
 * teleport test uses a real trigger and a physics step instead.
 */
#include <gtest/gtest.h>

#include "actors/portal_object.h"
#include "actors/shooters.h"
#include "actors/teleport.h"
#include "drawing/destroy_path.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using TYPEMOVE = BulletObj::TYPEMOVE;

/// A portal at the origin linked to another whose exit point is at (4, 3), turned by
/// `exitEuler`.
struct LinkedPortals {
  explicit LinkedPortals(Vec3 exitEuler) {
    GameObject* entryObject = GameObject::Create("Portal");
    entryObject->AddComponent<BoxCollider2D>();
    entry = entryObject->AddComponent<PortalObject>();
    entry->type = ObjectController::TYPE::PORTAL;
    entry->canActive = true;
    GameObject* exitObject = GameObject::Create("Portal (1)");
    exitObject->transform().SetPosition({4, 2, 0});
    auto* link = exitObject->AddComponent<PortalObject>();
    exit = GameObject::Create("Exit");
    // The exit is parented first and then placed in world coordinates, so it ends at (4, 3)
    // although its portal stands at (4, 2).
    exit->transform().SetParent(&exitObject->transform());
    exit->transform().SetPosition({4, 3, 0});
    exit->transform().SetEulerAngles(exitEuler);
    // The exit belongs to the linked portal's points, not to the entry, so clearing that list
    // leaves the entry linked but without a way out.
    link->points.emplace_back(exit);
    entry->myLink = link;
  }

  void Touch(GameObject* other) const {
    Collision2D c;
    c.gameObject = other;
    // The handler receives the body along with the object; this is null for an object that has no
    // Rigidbody2D of its own.
    c.rigidbody = other->GetComponent<Rigidbody2D>();
    entry->OnCollisionEnter2D(c);
  }

  PortalObject* entry = nullptr;
  GameObject* exit = nullptr;
};

/// A floating body named `name` at (-2, 0), moving.
Rigidbody2D* MovingBody(const std::string& name, Vec2 velocity = {3, -1}) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition({-2, 0, 0});
  auto* body = go->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  go->AddComponent<CircleCollider2D>();
  body->SetVelocity(velocity);
  return body;
}

class Portal : public ::testing::Test {
 protected:
  // One physics step a frame.
  Harness h{test::FixtureOptions(0.02)};
};

TEST_F(Portal, ARockLeavesTheExitAtRestAndIsPushedOnlyAlongTheExitsUp) {
  LinkedPortals portal({0, 0, 90});
  // On a portal these two fields act on the visitor. massWhenActive becomes its gravity scale, as
  // the stroke test shows with 0.5, and gravityWhenActive is the strength of the push along the
  // exit's up axis.
  portal.entry->massWhenActive = 0;
  portal.entry->gravityWhenActive = 50;
  // The object's name helps decide whether it may pass: these two are let through, while
  // "Protector" is turned away in a later test.
  for (const char* name : {"Rock(Clone)", "Couple"}) {
    Rigidbody2D* body = MovingBody(name);
    auto* actor = body->gameObject()->AddComponent<ObjectController>();
    actor->rid = body;
    // Set to 1 so that the 0 found afterwards must have come from the portal.
    body->SetGravityScale(1);
    portal.Touch(body->gameObject());
    EXPECT_EQ(body->gameObject()->transform().position(), (Vec3{4, 3, 0})) << name;
    EXPECT_EQ(body->velocity(), (Vec2{0, 0})) << name;
    EXPECT_EQ(body->gravityScale(), 0.0f) << name;
    h.Step();
    EXPECT_LT(body->velocity().x, 0) << name << ": the exit's up points to -x";
    // Turned by 90 degrees, the exit's up axis is -x. Only the sign is checked, as the push
    // strength of 50 is not the subject here.
    EXPECT_NEAR(body->velocity().y, 0, 1e-5f) << name << ": floats without gravity";
    Destroy(body->gameObject());
    h.Step();
  }
}

TEST_F(Portal, WithoutPushOrGravityARockStaysOnTheExit) {
  LinkedPortals portal({0, 0, 0});
  portal.entry->massWhenActive = 0;
  portal.entry->gravityWhenActive = 0;
  Rigidbody2D* body = MovingBody("Rock");
  body->gameObject()->AddComponent<ObjectController>()->rid = body;
  portal.Touch(body->gameObject());
  h.StepSeconds(1);
  // Exact equality holds only if velocity, push and gravity are all zero; any of them left over
  // would move the rock within the second.
  EXPECT_EQ(body->position(), (Vec2{4, 3}));
}

TEST_F(Portal, AnArcingBulletLeavesWithItsLaunchVelocityAStraightOneAlongTheExit) {
  LinkedPortals portal({0, 0, -90});
  BulletObj* arcing = test::MakeBullet();
  arcing->typeMove = TYPEMOVE::PARABOl;
  arcing->gameObject()->SetActive(true);
  arcing->ActiveMe();
  // The flight is disturbed first, so that getting (-2.02, 2) back shows the bullet returned to
  // its launch velocity, which it keeps in dir. The exit's rotation has no influence on an arcing
  // bullet.
  arcing->rid->SetVelocity({0.5f, -7});
  portal.Touch(arcing->gameObject());
  EXPECT_EQ(arcing->transform().position(), (Vec3{4, 3, 0}));
  EXPECT_NEAR(arcing->rid->velocity().x, -2.02f, 1e-5f);
  EXPECT_NEAR(arcing->rid->velocity().y, 2, 1e-5f);

  BulletObj* straight = test::MakeBullet("Bullet (1)");
  straight->speedMove = 5;
  straight->gameObject()->SetActive(true);
  straight->ActiveMe();
  portal.Touch(straight->gameObject());
  EXPECT_NEAR(straight->rid->velocity().x, 5, 1e-4f) << "the exit's up points to +x";
  EXPECT_NEAR(straight->rid->velocity().y, 0, 1e-4f);
  // The straight bullet takes over the exit's rotation, and -90 degrees reads back as 270. Its
  // speed of 5 then follows the new up axis to +x.
  EXPECT_NEAR(straight->transform().eulerAngles().z, 270, 1e-3f);
}

TEST_F(Portal, AStrokeBodyGoesThroughOnlyWithDetectDraw) {
  for (bool detectDraw : {false, true}) {
    LinkedPortals portal({0, 0, 0});
    portal.entry->detectDraw = detectDraw;
    portal.entry->massWhenActive = 0.5f;
    Rigidbody2D* body = MovingBody("Drawing0");
    body->gameObject()->SetLayer(Layers::kDrawing);
    auto* stroke = body->gameObject()->AddComponent<DestroyPath>();
    // The line's points are in world units around the body's origin, as a drawn stroke's are.
    body->SetCenterOfMass({1, -1});
    Vec3 before = body->gameObject()->transform().position();
    Log::Capture log;
    portal.Touch(body->gameObject());
    // The flag on DestroyPath records the passage, so it is set exactly when the stroke was let
    // through.
    EXPECT_EQ(stroke->portal, detectDraw);
    if (!detectDraw) {
      EXPECT_EQ(body->gameObject()->transform().position(), before);
      EXPECT_EQ(body->velocity(), (Vec2{3, -1}));
      continue;
    }
    Vec3 centre = body->gameObject()->transform().TransformPoint(Vec3(body->centerOfMass(), 0));
    EXPECT_NEAR(centre.x, 4, 1e-5f);
    EXPECT_NEAR(centre.y, 3, 1e-5f);
    EXPECT_EQ(body->velocity(), (Vec2{0, 0}));
    EXPECT_EQ(body->gravityScale(), 0.5f);
    // The portal logs the exit's coordinates when a stroke passes.
    EXPECT_TRUE(log.Contains("4 3"));
  }
}

TEST_F(Portal, AnUnarmedOrUnlinkedPortalAndOtherNamesMoveNothing) {
  // Three portals share the scene: one unarmed, one whose link has no exit point, and one that
  // works. The rock has a name that may pass, so only the state of the first two holds it back;
  // the protector is refused by the working one.
  LinkedPortals off({0, 0, 0});
  off.entry->canActive = false;
  LinkedPortals noExit({0, 0, 0});
  noExit.entry->myLink->points.clear();
  LinkedPortals on({0, 0, 0});
  Rigidbody2D* rock = MovingBody("Rock");
  rock->gameObject()->AddComponent<ObjectController>()->rid = rock;
  Rigidbody2D* protector = MovingBody("Protector");
  protector->gameObject()->AddComponent<ObjectController>()->rid = protector;
  Log::Capture log;
  off.Touch(rock->gameObject());
  noExit.Touch(rock->gameObject());
  on.Touch(protector->gameObject());
  EXPECT_EQ(rock->position(), (Vec2{-2, 0}));
  EXPECT_EQ(protector->position(), (Vec2{-2, 0}));
  // A missing exit is reported in the log, and the visitor stays where it is.
  EXPECT_TRUE(log.Contains("has no exit point"));
}

TEST_F(Portal, ATeleportMovesWhatEntersByItsOffsetAndKeepsItsMotion) {
  GameObject* pad = GameObject::Create("Teleport");
  pad->transform().SetPosition({-1, -2, 0});
  auto* trigger = pad->AddComponent<BoxCollider2D>();
  trigger->SetSize({1, 3});
  trigger->SetTrigger(true);
  auto* teleport = pad->AddComponent<Teleport>();
  teleport->endPos = GameObject::Create("End");
  // The shift is the end position minus the pad's position: (4, -2) - (-1, -2) = (5, 0). The rock
  // at (-1, -1) therefore goes to (4, -1), plus 0.01 of its own upward motion in the step.
  teleport->endPos->transform().SetPosition({4, -2, 0});
  teleport->carrier = GameObject::Create("Carrier");

  GameObject* rock = GameObject::Create("Rock");
  // The trigger covers x from -1.5 to -0.5 and y from -3.5 to -0.5, so the rock starts inside it
  // and one physics step is enough to report the entry.
  rock->transform().SetPosition({-1, -1, 0});
  rock->transform().SetEulerAngles({0, 0, 30});
  auto* body = rock->AddComponent<Rigidbody2D>();
  body->SetGravityScale(0);
  GameObject* piece = GameObject::Create("Piece");
  // The collider is on a child, so the trigger meets the piece, yet the whole rock has to be
  // moved. Passing false keeps the piece's local position at zero, in the middle of the rock.
  piece->transform().SetParent(&rock->transform(), false);
  piece->AddComponent<CircleCollider2D>()->SetRadius(0.2f);
  body->SetVelocity({0, 0.5f});
  h.Step();
  EXPECT_NEAR(body->position().x, 4, 1e-4f) << "5 units to the right";
  EXPECT_NEAR(body->position().y, -1 + 0.5f * 0.02f, 1e-3f) << "still 1 unit above the pad";
  EXPECT_EQ(body->velocity(), (Vec2{0, 0.5f}));
  EXPECT_NEAR(rock->transform().eulerAngles().z, 30, 1e-3f);
  // Whatever use is made of the carrier, the rock must not be left attached to it or to any other
  // parent.
  EXPECT_EQ(rock->transform().parent(), nullptr);
}

}  // namespace
}  // namespace ink
