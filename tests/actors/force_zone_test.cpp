/*
 * Checks the zones that push, kick, turn or judge whatever enters them: fans, bouncers, turn
 * zones, kill borders and also seesaws at arming. The zones' trigger handlers are called directly
 * with a collider, and a physics step then turns the applied force into a velocity that can be
 * measured. Three kinds of visitor are used: a protector reached through its hit box, a stroke
 * body that carries DestroyPath, and an actor whose collider sits on a child. Fans and bouncers
 * act only when armed and while the session is in PLAY, so several tests change session->state.
 */
#include <gtest/gtest.h>

#include <string>

#include "actors/force_zones.h"
#include "actors/protector.h"
#include "drawing/destroy_path.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using STATE = GameController::STATE;
using DIR = FanObj::DIR;

/// A place of its own for each body, far enough from every other that none touch.
Vec3 Apart() {
  // The static value keeps growing across calls and across tests in the same run: the first body
  // lands at x = 10, the next at 20, and so on. Tests must therefore not rely on absolute
  // positions.
  static float x = 0;
  x += 10;
  return {x, 0, 0};
}

/// A protector falling freely, with its hit box "BoxProtect" as a child.
struct FallingProtector {
  // The constructor creates scene objects, so a Harness must already exist; the tests build this
  // struct in their bodies, after the fixture.
  FallingProtector() {
    GameObject* figure = GameObject::Create("Protector");
    figure->transform().SetPosition(Apart());
    body = figure->AddComponent<Rigidbody2D>();
    figure->AddComponent<CircleCollider2D>();
    auto* sa = figure->AddComponent<SkeletonPlayer>();
    sa->skeleton = "skeletons/protector";
    protector = figure->AddComponent<Protector>();
    protector->sa = sa;
    protector->rid = body;
    // Fans respect this flag, so it is switched on here and a test that wants a protector to
    // ignore fans clears it again.
    protector->canDectectFan = true;
    hitBox = GameObject::Create("BoxProtect");
    hitBox->transform().SetParent(&figure->transform());
    box = hitBox->AddComponent<BoxCollider2D>();
    // Gives the hit box its way back to the protector. The tests hand this box to the zones, not
    // the circle on the figure itself.
    hitBox->AddComponent<BoxProtector>()->myProtector = protector;
  }

  Protector* protector = nullptr;
  Rigidbody2D* body = nullptr;
  GameObject* hitBox = nullptr;
  BoxCollider2D* box = nullptr;
};

/// A released stroke body that falls.
struct StrokeBody {
  StrokeBody() {
    go = GameObject::Create("Drawing0");
    go->transform().SetPosition(Apart());
    // The layer marks the stroke as released; the tag "OnDraw" stays on it even so. Collider, body
    // and DestroyPath all sit on the same object, unlike an actor, whose collider is on a child.
    go->SetLayer(Layers::kDrawing);
    go->SetTag("OnDraw");
    body = go->AddComponent<Rigidbody2D>();
    collider = go->AddComponent<CircleCollider2D>();
    path = go->AddComponent<DestroyPath>();
  }

  GameObject* go = nullptr;
  Rigidbody2D* body = nullptr;
  CircleCollider2D* collider = nullptr;
  DestroyPath* path = nullptr;
};

class ForceZone : public ::testing::Test {
 protected:
  /// An armed fan blowing `dir`, and its zone.
  FanDir* AddFan(DIR dir, float speed = 400) {
    GameObject* fanObject = GameObject::Create("Fan");
    fanObject->SetLayer(Layers::kStandby);
    auto* fan = fanObject->AddComponent<FanObj>();
    fan->type = ObjectController::TYPE::FAN;
    fan->dir = dir;
    fan->speedMove = speed;
    // ActiveMe() leaves the fan armed, so a test that needs an unarmed fan has to clear canActive
    // afterwards.
    fan->ActiveMe();
    GameObject* zone = GameObject::Create("FanZone");
    zone->transform().SetParent(&fanObject->transform());
    auto* fanDir = zone->AddComponent<FanDir>();
    fanDir->myFan = fan;
    return fanDir;
  }

  /// A dynamic actor whose collider sits on a child, as actors' colliders do.
  ObjectController* AddActor(const std::string& name) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(Apart());
    auto* actor = go->AddComponent<ObjectController>();
    actor->rid = go->AddComponent<Rigidbody2D>();
    actor->canActive = true;
    actor->canDectectFan = true;
    GameObject* part = GameObject::Create(name + "Shape");
    part->transform().SetParent(&go->transform());
    actor->collider = part->AddComponent<CircleCollider2D>();
    return actor;
  }

  /// The velocity after one physics step, less what gravity added in it.
  Vec2 PushedBy(Rigidbody2D* body, float gravityScaleBefore) {
    h.Step();
    Vec2 v = body->velocity();
    v.y += 9.81f * 0.02f * gravityScaleBefore;
    return v;
  }

  // One physics step a frame.
  Harness h{test::FixtureOptions(0.02)};
  test::PlayingLevel stage;
  GameController* session = stage.session;
  LevelController* level = stage.level;
};

TEST_F(ForceZone, AFanPushesAProtectorOnceAlongItsAxisAndOnlyRightKeepsGravity) {
  struct Case {
    DIR dir;
    Vec2 way;
  };
  for (Case c : {Case{DIR::UP, {0, 1}}, Case{DIR::DOWN, {0, -1}}, Case{DIR::LEFT, {-1, 0}},
                 Case{DIR::RIGHT, {1, 0}}}) {
    FallingProtector p;
    FanDir* zone = AddFan(c.dir);
    // Turning the fan must change nothing: the push follows the dir value in world axes. If
    // rotation counted, a fan blowing UP would push to the left here.
    zone->myFan->transform().SetEulerAngles({0, 0, 90});
    zone->OnTriggerEnter2D(p.box);
    // For a protector, UP, DOWN and LEFT all switch gravity off and RIGHT alone leaves it at 1. A
    // stroke body follows a different rule, tested further down.
    bool floats = c.dir != DIR::RIGHT;
    EXPECT_EQ(p.body->gravityScale(), floats ? 0.0f : 1.0f) << int(c.dir);
    Vec2 v = PushedBy(p.body, p.body->gravityScale());
    // A force of 400 on a body of mass 1 for one 0.02 s step: 8 units per second.
    EXPECT_NEAR(v.x, 8 * c.way.x, 0.3f) << int(c.dir) << " the fan's rotation does not turn it";
    EXPECT_NEAR(v.y, 8 * c.way.y, 0.3f) << int(c.dir);
    // A force repeated in each step would bring the speed to about 6 * 8 = 48 by now. Only x is
    // checked because under RIGHT the protector goes on falling.
    h.Step(5);
    EXPECT_NEAR(p.body->velocity().x, 8 * c.way.x, 0.3f) << "pushed once, not every step";
    Destroy(p.protector->gameObject());
  }
}

TEST_F(ForceZone, AFanLeavesAProtectorThatIgnoresFansAndBlowsNothingUnarmedOrOutOfPlay) {
  struct Case {
    const char* what;
    bool detects;
    bool armed;
    STATE state;
  };
  // Each row breaks one condition and keeps the others good, so it tests that condition by itself.
  for (Case c : {Case{"ignores fans", false, true, STATE::PLAY},
                 Case{"fan unarmed", true, false, STATE::PLAY},
                 Case{"before play", true, true, STATE::BEGIN},
                 Case{"after the result", true, true, STATE::RESULT}}) {
    FallingProtector p;
    p.protector->canDectectFan = c.detects;
    FanDir* zone = AddFan(DIR::LEFT);
    zone->myFan->canActive = c.armed;
    session->state = c.state;
    zone->OnTriggerEnter2D(p.box);
    EXPECT_EQ(p.body->gravityScale(), 1.0f) << c.what;
    // Gravity is still at scale 1 in these cases, so that value is passed in. Only the sideways
    // speed is checked, since the fan blows LEFT.
    EXPECT_NEAR(PushedBy(p.body, 1).x, 0, 0.01f) << c.what;
    Destroy(p.protector->gameObject());
  }
}

TEST_F(ForceZone, AFanBlowsAStrokeBodyMarksItAndOnlyAnUpFanHoldsItUp) {
  for (DIR dir : {DIR::UP, DIR::DOWN, DIR::LEFT, DIR::RIGHT}) {
    StrokeBody stroke;
    FanDir* zone = AddFan(dir);
    zone->OnTriggerEnter2D(stroke.collider);
    EXPECT_TRUE(stroke.path->fan) << int(dir);
    // For a stroke, gravity is switched off by UP alone, while DOWN and LEFT, which make a
    // protector float, leave it falling.
    EXPECT_EQ(stroke.body->gravityScale(), dir == DIR::UP ? 0.0f : 1.0f) << int(dir);
    Vec2 v = PushedBy(stroke.body, stroke.body->gravityScale());
    // The length is compared rather than the components, so the same check covers the four
    // directions: 400 * 0.02 on mass 1 is 8 whichever way the fan blows.
    EXPECT_NEAR(v.Length(), 8, 0.3f) << int(dir);
    Destroy(stroke.go);
  }
}

TEST_F(ForceZone, ALinkedProtectorShootsWhenAStrokeWithoutABodyEnters) {
  FallingProtector p;
  FanDir* zone = AddFan(DIR::UP);
  zone->protector = p.protector;
  // This stroke has the tag and DestroyPath but no Rigidbody2D, so there is nothing to push. The
  // zone still marks it as blown and makes the linked protector play "Shoot".
  GameObject* line = GameObject::Create("Drawing0");
  line->SetTag("OnDraw");
  auto* path = line->AddComponent<DestroyPath>();
  zone->OnTriggerEnter2D(line->AddComponent<CircleCollider2D>());
  EXPECT_TRUE(path->fan);
  EXPECT_EQ(p.protector->sa->CurrentAnimation(0), "Shoot");
}

TEST_F(ForceZone, AFanBlowsAnActorThroughItsParentAndItLeavesItsRules) {
  ObjectController* actor = AddActor("Ball");
  FanDir* zone = AddFan(DIR::DOWN);
  zone->OnTriggerEnter2D(actor->collider.get());
  // The fan takes over the actor's motion: it clears canActive and sets gravity to 0, even though
  // it blows DOWN. An actor that ignores fans keeps canActive, as checked below.
  EXPECT_FALSE(actor->canActive);
  EXPECT_EQ(actor->rid->gravityScale(), 0.0f);
  EXPECT_NEAR(PushedBy(actor->rid.get(), 0).y, -8, 0.3f);

  ObjectController* deaf = AddActor("Crate");
  deaf->canDectectFan = false;
  zone->OnTriggerEnter2D(deaf->collider.get());
  EXPECT_TRUE(deaf->canActive);
  GameObject* loose = GameObject::Create("Pebble");
  // The pebble has no parent, no actor and no body. There is nothing to compare afterwards; the
  // test only needs the handler to return normally.
  zone->OnTriggerEnter2D(loose->AddComponent<CircleCollider2D>());
}

TEST_F(ForceZone, ABouncerKicksAlongItsOwnUpAndStopsAStrokeFirst) {
  GameObject* pad = GameObject::Create("Spring");
  pad->transform().SetEulerAngles({0, 0, -90});
  auto* bouncer = pad->AddComponent<BoucingObj>();
  bouncer->type = ObjectController::TYPE::BOUCING;
  bouncer->canActive = true;
  bouncer->speedMove = 200;

  FallingProtector p;
  // Gravity is off and the starting speed lies at right angles to the kick, so x shows the kick
  // alone and y shows whether the old motion was kept or cleared.
  p.body->SetGravityScale(0);
  p.body->SetVelocity({0, -3});
  bouncer->OnTriggerEnter2D(p.box);
  h.Step();
  // Turned a quarter clockwise, its up is +x: 200 for 0.02 s on mass 1 adds 4.
  EXPECT_NEAR(p.body->velocity().x, 4, 0.05f);
  EXPECT_NEAR(p.body->velocity().y, -3, 0.05f) << "a protector keeps its velocity";

  StrokeBody stroke;
  stroke.body->SetGravityScale(0);
  stroke.body->SetVelocity({0, -3});
  bouncer->OnTriggerEnter2D(stroke.collider);
  h.Step();
  EXPECT_NEAR(stroke.body->velocity().x, 4, 0.05f);
  EXPECT_NEAR(stroke.body->velocity().y, 0, 0.05f) << "a stroke body is stopped first";

  ObjectController* actor = AddActor("Ball");
  actor->rid->SetGravityScale(0);
  actor->rid->SetVelocity({0, -3});
  bouncer->OnTriggerEnter2D(actor->collider.get());
  h.Step();
  EXPECT_NEAR(actor->rid->velocity().x, 4, 0.05f) << "an actor through its parent";
  EXPECT_NEAR(actor->rid->velocity().y, -3, 0.05f);
}

// Shows that the fan flag on DestroyPath is shared between the two zones: a fan sets it and a
// bouncer with boucingAfterFan reads it. Both strokes start with the same velocity (1, -3), so any
// difference afterwards comes from that flag.
TEST_F(ForceZone, ABouncerAfterAFanKicksOnlyStrokesAFanHasPushed) {
  GameObject* pad = GameObject::Create("Spring");
  auto* bouncer = pad->AddComponent<BoucingObj>();
  bouncer->canActive = true;
  bouncer->boucingAfterFan = true;
  StrokeBody plain, blown;
  for (StrokeBody* s : {&plain, &blown}) {
    s->body->SetGravityScale(0);
    s->body->SetVelocity({1, -3});
  }
  // A fan of speed 0 marks the stroke without adding a push, and RIGHT leaves the gravity scale
  // alone, so the motion measured later belongs to the bouncer.
  AddFan(DIR::RIGHT, 0)->OnTriggerEnter2D(blown.collider);
  bouncer->OnTriggerEnter2D(plain.collider);
  bouncer->OnTriggerEnter2D(blown.collider);
  h.Step();
  EXPECT_NEAR(plain.body->velocity().y, -3, 0.05f) << "never met a fan";
  // The old velocity is cleared and the kick goes along the pad's unturned up axis. Since
  // speedMove was not set, reaching 4 in one step of 0.02 s on mass 1 means the default force is
  // 200.
  EXPECT_NEAR(blown.body->velocity().y, 4, 0.05f);
  EXPECT_NEAR(blown.body->velocity().x, 0, 0.05f);
}

TEST_F(ForceZone, AnUnarmedOrOutOfPlayBouncerKicksNothing) {
  for (bool armed : {false, true}) {
    auto* bouncer = GameObject::Create("Spring")->AddComponent<BoucingObj>();
    bouncer->canActive = armed;
    // The first round pairs an unarmed bouncer with PLAY, the second an armed one with RESULT, so
    // each round breaks just one of the two conditions.
    session->state = armed ? STATE::RESULT : STATE::PLAY;
    FallingProtector p;
    p.body->SetGravityScale(0);
    bouncer->OnTriggerEnter2D(p.box);
    h.Step();
    EXPECT_NEAR(p.body->velocity().y, 0, 1e-4f) << armed;
    Destroy(p.protector->gameObject());
  }
}

TEST_F(ForceZone, ATurnZoneTurnsTheProtectorSoThatItWalksBackAndResetsItsTilt) {
  FallingProtector p;
  p.body->SetGravityScale(0);
  p.protector->activeMove = 1;
  p.protector->transform().SetLocalEulerAngles({10, 0, 25});
  auto* turn = GameObject::Create("TurnZone")->AddComponent<ChangeDirProtector>();
  turn->rot = 180;
  // Unlike fans and bouncers, a turn zone works outside PLAY: the protector is turned although
  // play has not begun.
  session->state = STATE::BEGIN;
  turn->OnTriggerEnter2D(p.box);
  Vec3 angles = p.protector->transform().localEulerAngles();
  // The x angle of 10 is kept, y is replaced by rot and the z tilt of 25 is cleared. rotateTemp
  // holds the kept x and the new y, hence (10, 180).
  EXPECT_NEAR(angles.x, 10, 1e-3f);
  EXPECT_NEAR(angles.y, 180, 1e-3f);
  EXPECT_NEAR(angles.z, 0, 1e-3f);
  EXPECT_EQ(turn->rotateTemp, (Vec2{10, 180}));
  h.Step();
  // activeMove is still 1; the half turn around y is what makes his forward direction point to -x.
  EXPECT_LT(p.body->velocity().x, 0) << "he walks the other way";
  turn->OnTriggerEnter2D(GameObject::Create("Rock")->AddComponent<CircleCollider2D>());
  EXPECT_EQ(session->state, STATE::BEGIN) << "a turn zone never judges";
}

TEST_F(ForceZone, AKillBorderLosesAnUndecidedLevelOnlyAndNotByTheLine) {
  FallingProtector p;
  auto* border = GameObject::Create("KillBorder")->AddComponent<ChangeDirProtector>();
  border->bouderKillProtect = true;
  session->state = STATE::RESULT;
  // The stored win is left true on purpose. The first touch must not overturn it in RESULT, and
  // the second, in PLAY, must clear it rather than find it already false.
  session->win = true;
  border->OnTriggerEnter2D(p.box);
  EXPECT_TRUE(session->win) << "a win already given stands";
  session->state = STATE::PLAY;
  border->OnTriggerEnter2D(p.box);
  EXPECT_EQ(session->state, STATE::RESULT);
  EXPECT_FALSE(session->win);
  // A loss at the border is kept apart from one caused by the drawn line, so lostByDraw has to
  // stay false.
  EXPECT_FALSE(session->lostByDraw);
}

TEST_F(ForceZone, EachSeesawTypeIsFreedAtArmingAsItsTypeSays) {
  using T = ObjectController::TYPE;
  // Type 1 starts with its hinge off and on arming gets hinge, weight, and both board and end as
  // hazards. Type 2 is armed without change: its hinge is on from the start, and weight, layers
  // and tags stay as they were. Type 3 also has its hinge on from the start and gains weight and a
  // hazardous end, but its board stays on standby.
  for (T type : {T::SEESAWTYPE1, T::SEESAWTYPE2, T::SEESAWTYPE3}) {
    GameObject* go = GameObject::Create("Seesaw");
    go->SetLayer(Layers::kStandby);
    auto* body = go->AddComponent<Rigidbody2D>();
    // Starting at scale 0 makes the change to gravityWhenActive visible, and lets type 2 prove
    // that its body was left alone.
    body->SetGravityScale(0);
    auto* seesaw = go->AddComponent<SeeSawObj>();
    seesaw->type = type;
    seesaw->rid = body;
    seesaw->gravityWhenActive = 2;
    seesaw->massWhenActive = 5;
    seesaw->hinge = go->AddComponent<HingeJoint2D>();
    GameObject* boardObject = GameObject::Create("Board");
    boardObject->SetLayer(Layers::kStandby);
    boardObject->transform().SetParent(&go->transform());
    seesaw->board = boardObject->AddComponent<BoxCollider2D>();
    GameObject* end = GameObject::Create("End");
    end->SetLayer(Layers::kStandby);
    end->transform().SetParent(&go->transform());
    seesaw->collider = end->AddComponent<CircleCollider2D>();

    // OnStart() has to run before ActiveMe(), because it is where type 1 has its hinge switched
    // off until the release.
    seesaw->OnStart();
    EXPECT_EQ(seesaw->hinge->enabled(), type != T::SEESAWTYPE1) << int(type);
    seesaw->ActiveMe();
    EXPECT_TRUE(seesaw->hinge->enabled());
    EXPECT_FALSE(seesaw->canActive) << "arming a seesaw leaves canActive alone";
    bool weighs = type != T::SEESAWTYPE2;
    EXPECT_EQ(body->gravityScale(), weighs ? 2.0f : 0.0f) << int(type);
    if (weighs) {
      EXPECT_NEAR(body->mass(), 5, 1e-4f) << int(type);
    }
    EXPECT_EQ(go->layer(), weighs ? 0 : Layers::kStandby) << int(type);
    EXPECT_EQ(end->layer(), weighs ? 0 : Layers::kStandby) << int(type);
    EXPECT_EQ(end->CompareTag("Collision"), weighs) << int(type);
    EXPECT_EQ(boardObject->layer(), type == T::SEESAWTYPE1 ? 0 : Layers::kStandby) << int(type);
    EXPECT_EQ(boardObject->CompareTag("Collision"), type == T::SEESAWTYPE1) << int(type);
  }
}

}  // namespace
}  // namespace ink
