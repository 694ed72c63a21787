/*
 * Tests how bodies, colliders, joints and materials behave once the world is stepped. Each test
 * builds objects with the shared helpers, advances time through the harness `h`, and reads back
 * poses, velocities or point queries. The expected numbers rest on a step of 0.02 s, so 50 steps
 * make one second. Many tests change a setting between two steps, because a change must also reach
 * a body that is already being simulated, perhaps at rest. The last ones take their objects from
 * scene data, carry a body across a scene load, and run the game binary as a separate process.
 */
#include "platform/physics/physics_test_util.h"

namespace ink {
namespace {

using test::AddBody;
using test::Ball;
using test::Ground;
using test::Record;
using test::Spawn;

class PhysicsBody : public test::PhysicsTest {};

// Gives the turn about z with a sign, so clockwise reads as negative: 330 becomes -30, while 180
// stays 180. It expects eulerAngles to report 0 to 360.
float SignedZ(const Rigidbody2D* rb) {
  float z = rb->transform().eulerAngles().z;
  return z > 180 ? z - 360 : z;
}

TEST_F(PhysicsBody, FallsAndLandsOnAStaticBox) {
  Ground("Ground", {0, -0.5f}, {10, 1});
  GameObject* crate = Spawn("Crate", {0, 5});
  Rigidbody2D* rb = AddBody(crate);
  crate->AddComponent<BoxCollider2D>();
  h.Step(10);
  EXPECT_LT(rb->position().y, 5 - 0.05f);
  EXPECT_LT(rb->velocity().y, -1);
  // The ground's top is at -0.5 + 0.5 = 0, so a crate one unit high comes to rest with its centre
  // at 0.5.
  h.Step(150);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(rb->velocity().Length(), 0, 0.05f);
  // The step has to write the body's pose back to the transform, or the object would be drawn away
  // from where it collides.
  EXPECT_NEAR(crate->transform().position().y, rb->position().y, 1e-6f);
}

TEST_F(PhysicsBody, GravityScaleZeroFloatsUntilItBecomesOne) {
  Rigidbody2D* rb = Ball("Float", {0, 3}, 0.5f);
  rb->SetGravityScale(0);
  h.Step(100);  // far longer than any time to fall asleep
  EXPECT_FLOAT_EQ(rb->position().y, 3);
  // The new scale must take effect on a body that has been motionless for 100 steps; if it stayed
  // asleep, the ball would hang at 3.
  rb->SetGravityScale(1);
  h.Step(25);
  EXPECT_LT(rb->position().y, 2.5f);
}

TEST_F(PhysicsBody, KinematicBodiesIgnoreGravityAndMoveByTheirVelocity) {
  Rigidbody2D* rb = Ball("Platform", {0, 2}, 0.5f, RigidbodyType2D::Kinematic);
  h.Step(50);
  EXPECT_FLOAT_EQ(rb->position().y, 2);
  rb->SetVelocity({1, 0});
  h.Step(50);
  // One unit per second for 50 steps of 0.02 s is one unit.
  EXPECT_NEAR(rb->position().x, 1, 1e-3f);
  EXPECT_FLOAT_EQ(rb->position().y, 2);
}

TEST_F(PhysicsBody, StaticBodiesNeverMoveAndReadNoVelocity) {
  Rigidbody2D* rb = Ball("Post", {1, 1}, 0.5f, RigidbodyType2D::Static);
  // Neither a set velocity nor an impulse may leave a trace on a static body, so the velocity
  // reads zero afterwards and not {3, 3}.
  rb->SetVelocity({3, 3});
  rb->AddForce({0, 100}, ForceMode2D::Impulse);
  h.Step(20);
  EXPECT_EQ(rb->position(), (Vec2{1, 1}));
  EXPECT_EQ(rb->velocity(), (Vec2{}));
}

TEST_F(PhysicsBody, ForceActsOverOneStepAndImpulseAtOnce) {
  Rigidbody2D* pushed = Ball("Pushed", {0, 0}, 0.5f);
  Rigidbody2D* kicked = Ball("Kicked", {5, 0}, 0.5f);
  for (Rigidbody2D* rb : {pushed, kicked}) {
    rb->SetGravityScale(0);
    rb->SetMass(2);
  }
  h.Step();
  pushed->AddForce({10, 0});
  kicked->AddForce({10, 0}, ForceMode2D::Impulse);
  // An impulse changes the velocity at once, before another step: 10 / 2 = 5.
  EXPECT_FLOAT_EQ(kicked->velocity().x, 5);
  h.Step();
  // A plain force is spread over the step: 10 / 2 gives an acceleration of 5, and 0.02 s of it
  // gives 0.1.
  EXPECT_NEAR(pushed->velocity().x, 10 / 2.0f * 0.02f, 1e-5f);
  EXPECT_NEAR(kicked->velocity().x, 5, 1e-5f);
  // The force is used up by the step that applied it. If it lingered, five more steps would bring
  // the speed to 0.6.
  h.Step(5);
  EXPECT_NEAR(pushed->velocity().x, 0.1f, 1e-5f);
}

// A body hinged to the world at its origin turns clockwise when its centre of mass lies to
// the right of the hinge, and counter-clockwise when it lies to the left.
Rigidbody2D* HingedBox(const std::string& name, Vec2 at) {
  GameObject* go = Spawn(name, at);
  Rigidbody2D* rb = AddBody(go);
  go->AddComponent<BoxCollider2D>()->SetSize({1, 1});
  // While the centre of mass sits on the hinge, the weight has no lever arm and the box does not
  // swing, so each test moves the centre to one side first.
  go->AddComponent<HingeJoint2D>();
  return rb;
}

TEST_F(PhysicsBody, ExplicitMassAndCentreSurviveAddingACollider) {
  Rigidbody2D* swing = HingedBox("Swing", {0, 0});
  swing->SetCenterOfMass({2, 0});
  Rigidbody2D* free = Ball("Free", {10, 0}, 0.5f);
  free->SetGravityScale(0);
  free->SetMass(4);
  // Stepping here means the colliders below are added to bodies that are already simulated with
  // their explicit mass and centre.
  h.Step();
  // Both colliders lie far on the left: a centre taken from them would swing the other way.
  auto* left = swing->gameObject()->AddComponent<CircleCollider2D>();
  left->SetOffset({-4, 0});
  free->gameObject()->AddComponent<BoxCollider2D>()->SetSize({3, 3});
  h.Step();
  free->AddForce({4, 0}, ForceMode2D::Impulse);
  h.Step(40);
  // The impulse of 4 on a mass of 4 gives a speed of 1. A mass recomputed after adding the 3 by 3
  // box would give another value.
  EXPECT_NEAR(free->velocity().x, 1, 1e-4f);
  // Negative means clockwise, so the centre still lies to the right of the hinge.
  EXPECT_LT(SignedZ(swing), -10);
  EXPECT_EQ(swing->centerOfMass(), (Vec2{2, 0}));
}

TEST_F(PhysicsBody, MassSetWhileKinematicHoldsOnceDynamic) {
  Rigidbody2D* swing = HingedBox("Swing", {0, 0});
  Rigidbody2D* free = Ball("Free", {10, 0}, 0.5f, RigidbodyType2D::Kinematic);
  for (Rigidbody2D* rb : {swing, free}) {
    // The type is set before mass and centre so that both setters run on a kinematic body. The
    // values have no visible effect yet and must be kept for the switch to dynamic.
    rb->SetBodyType(RigidbodyType2D::Kinematic);
    rb->SetMass(7);
    rb->SetCenterOfMass({2, 0});
  }
  h.Step(5);
  // A kinematic body does not swing under gravity, even with its centre two units from the hinge.
  EXPECT_FLOAT_EQ(SignedZ(swing), 0);
  for (Rigidbody2D* rb : {swing, free})
    rb->SetBodyType(RigidbodyType2D::Dynamic);
  free->SetGravityScale(0);
  // 7 / 7 = 1, which holds only if the mass set while kinematic is the one in use now.
  free->AddForce({7, 0}, ForceMode2D::Impulse);
  h.Step(20);
  EXPECT_NEAR(free->velocity().x, 1, 1e-4f);
  EXPECT_LT(SignedZ(swing), -10);
}

TEST_F(PhysicsBody, CentreOfMassDefaultsToTheCollidersCentroid) {
  Rigidbody2D* swing = HingedBox("Swing", {0, 0});
  // No centre is set here, so it has to come from the box. Moved two units to the left of the
  // hinge, the box swings counter-clockwise, which reads as a positive angle.
  swing->gameObject()->GetComponent<BoxCollider2D>()->SetOffset({-2, 0});
  h.Step(20);
  EXPECT_GT(SignedZ(swing), 10);
  // The centre is given in the body's own space: it still reads -2 although the body has turned by
  // more than 10 degrees.
  EXPECT_NEAR(swing->centerOfMass().x, -2, 1e-4f);
}

TEST_F(PhysicsBody, FreezeAllHoldsTheBodyButKeepsItsContacts) {
  Rigidbody2D* shelf = AddBody(Spawn("Shelf", {0, 0}));
  shelf->gameObject()->AddComponent<BoxCollider2D>();
  Rigidbody2D* post = AddBody(Spawn("Post", {10, 0}));
  post->gameObject()->AddComponent<BoxCollider2D>();
  for (Rigidbody2D* rb : {shelf, post})
    rb->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  test::ContactRecorder* shelfLog = Record(shelf->gameObject(), "shelf");
  test::ContactRecorder* postLog = Record(post->gameObject(), "post");
  Rigidbody2D* rock = AddBody(Spawn("Rock", {0, 3}));
  // The shelf's top is at 0.5 and half the rock is 0.25, which gives the resting height of 0.75
  // checked below.
  rock->gameObject()->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  Rigidbody2D* pusher = Ball("Pusher", {7, 0}, 0.3f, RigidbodyType2D::Kinematic);
  // Two units per second for 100 steps moves the pusher from 7 to 11. With radius 0.3 it meets the
  // post, which spans 9.5 to 10.5, at x = 9.2 and leaves it at 10.8, hence one enter and one exit.
  pusher->SetVelocity({2, 0});
  h.Step(100);
  for (Rigidbody2D* rb : {shelf, post}) {
    EXPECT_FLOAT_EQ(SignedZ(rb), 0);
    // Freezing must not show up as a change of type: callers still read Dynamic.
    EXPECT_EQ(rb->bodyType(), RigidbodyType2D::Dynamic);
  }
  EXPECT_EQ(shelf->position(), (Vec2{0, 0}));
  EXPECT_EQ(post->position(), (Vec2{10, 0}));
  // The rock rests on the frozen shelf; the kinematic body touches the frozen post.
  EXPECT_NEAR(rock->position().y, 0.75f, 0.03f);
  EXPECT_EQ(shelfLog->enters, 1);
  EXPECT_EQ(postLog->enters, 1);
  EXPECT_EQ(postLog->exits, 1);
  EXPECT_NEAR(pusher->position().x, 11, 1e-3f);

  // Lifting the constraints must set the resting shelf free without any other push.
  shelf->SetConstraints(RigidbodyConstraints2D::None);
  h.Step(20);
  EXPECT_LT(shelf->position().y, -0.2f);
}

TEST_F(PhysicsBody, FreezeRotationKeepsTheAngle) {
  Ground("Ramp", {0, -1}, {10, 1})->transform().SetEulerAngles({0, 0, -30});
  GameObject* go = Spawn("Crate", {0, 1});
  Rigidbody2D* rb = AddBody(go);
  go->AddComponent<BoxCollider2D>()->SetOffset({0.4f, 0});
  // An upright box meets the 30 degree slope with one corner first, which would turn it if
  // rotation were free.
  rb->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  h.Step(60);
  EXPECT_FLOAT_EQ(SignedZ(rb), 0);
  // Only the angle is held; the crate still falls and slides down the ramp.
  EXPECT_LT(rb->position().y, 0.5f);
}

TEST_F(PhysicsBody, ChangingASharedMaterialChangesTouchingContacts) {
  Ground("Ramp", {0, 0}, {20, 1})->transform().SetEulerAngles({0, 0, -20});
  auto* grip = GameObject::Create("Grip")->AddComponent<PhysicsMaterial2D>();
  grip->friction = 1;
  // Measured across the slope, the two half heights add up to 1, so the crate touches at y = 1 /
  // cos 20 = 1.064. Starting at 1.1 leaves a short drop.
  GameObject* crate = Spawn("Crate", {0, 1.1f});
  crate->transform().SetEulerAngles({0, 0, -20});
  Rigidbody2D* rb = AddBody(crate);
  crate->AddComponent<BoxCollider2D>()->SetSharedMaterial(grip);
  // The first 50 steps let the crate settle, so that the next 50 measure only creep.
  h.Step(50);
  Vec2 held = rb->position();
  h.Step(50);
  EXPECT_LT(Vec2::Distance(rb->position(), held), 0.01f);
  // This writes a plain field and calls nothing on the collider, yet the contact that already
  // exists must lose its grip.
  grip->friction = 0;
  h.Step(50);
  EXPECT_GT(Vec2::Distance(rb->position(), held), 0.5f);
}

TEST_F(PhysicsBody, MovingTheTransformMovesTheBody) {
  Rigidbody2D* rb = Ball("Ball", {0, 0}, 0.5f);
  rb->SetGravityScale(0);
  rb->SetVelocity({1, 0});
  h.Step(10);
  // The move goes through the transform, not the body. The next step must start from there and
  // keep the velocity: 5 + 1 * 0.02 = 5.02.
  rb->gameObject()->transform().SetPosition({5, 5, 0});
  h.Step();
  EXPECT_NEAR(rb->position().x, 5.02f, 1e-4f);
  EXPECT_NEAR(rb->position().y, 5, 1e-5f);
  // The point is 0.4 above the new centre, inside the radius of 0.5, so queries see the shape at
  // its new place.
  EXPECT_EQ(Physics2D::OverlapPoint({5.02f, 5.4f}), rb->gameObject()->GetComponent<Collider2D>());
}

TEST_F(PhysicsBody, TurningTheBodyTurnsItsShapes) {
  GameObject* go = Spawn("Bar", {0, 0});
  Rigidbody2D* rb = AddBody(go, RigidbodyType2D::Kinematic);
  go->AddComponent<BoxCollider2D>()->SetSize({4, 0.2f});
  // The half length is 2 and the half thickness 0.1. After the quarter turn the bar covers (0,
  // 1.8) and no longer (1.8, 0).
  rb->SetRotation(90);
  h.Step();
  EXPECT_NEAR(rb->rotation(), 90, 1e-3f);
  EXPECT_NE(Physics2D::OverlapPoint({0, 1.8f}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({1.8f, 0}), nullptr);
}

TEST_F(PhysicsBody, ChildCollidersBelongToTheNearestBodyAndFollowTheirParent) {
  Ground("Ground", {0, -0.5f}, {10, 1});
  GameObject* parent = Spawn("Walker", {0, 3});
  Rigidbody2D* rb = AddBody(parent);
  GameObject* feet = Spawn("Feet", {0, 0});
  feet->transform().SetParent(&parent->transform(), false);
  feet->transform().SetLocalPosition({0, -1, 0});
  // Feet has no body of its own, so the box attaches to the parent's body.
  auto* box = feet->AddComponent<BoxCollider2D>();
  h.Step(120);
  EXPECT_EQ(box->attachedRigidbody(), rb);
  // The box hangs one unit below the parent and is half a unit deep under its centre, so the
  // parent rests at 1.5.
  EXPECT_NEAR(rb->position().y, 1.5f, 0.03f);
}

TEST_F(PhysicsBody, ShapesFollowScaleAndTheMirrorOfATurnAboutY) {
  GameObject* go = Spawn("Facing", {0, 0});
  AddBody(go, RigidbodyType2D::Kinematic);
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetOffset({1, 0});
  box->SetSize({0.5f, 0.5f});
  h.Step();
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), box);
  // A half turn about y maps x to -x, which a 2D angle cannot express, so the shape itself has to
  // be mirrored: 0.75..1.25 becomes -1.25..-0.75.
  go->transform().SetEulerAngles({0, 180, 0});
  h.Step();
  EXPECT_EQ(Physics2D::OverlapPoint({1, 0}), nullptr);
  EXPECT_EQ(Physics2D::OverlapPoint({-1, 0}), box);
  go->transform().SetLocalScale({2, 2, 1});
  h.Step();
  // Scale 2 doubles offset and size, so the box covers x from -2.5 to -1.5 and y from -0.5 to 0.5.
  EXPECT_EQ(Physics2D::OverlapPoint({-2.4f, 0.4f}), box);
  EXPECT_EQ(Physics2D::OverlapPoint({-1, 0}), nullptr);
}

TEST_F(PhysicsBody, WrittenBackPoseKeepsTheMirror) {
  Ground("Ground", {0, -0.5f}, {10, 1});
  GameObject* go = Spawn("Protector", {0, 2});
  go->transform().SetEulerAngles({0, 180, 0});
  Rigidbody2D* rb = AddBody(go);
  auto* box = go->AddComponent<BoxCollider2D>();
  box->SetOffset({0.5f, 0});
  rb->SetConstraints(RigidbodyConstraints2D::FreezeRotation);
  h.Step(100);
  // Writing the fallen body's pose back must keep the turn about y; rebuilding the rotation from
  // the 2D angle alone would flip right() back to +1.
  EXPECT_NEAR(go->transform().right().x, -1, 1e-4f);
  EXPECT_NEAR(rb->position().y, 0.5f, 0.03f);
  EXPECT_EQ(Physics2D::OverlapPoint({-0.5f, 0.5f}), box);
}

TEST_F(PhysicsBody, ARockDroppedFastOntoTheThinnestStrokeDoesNotPassThrough) {
  for (RigidbodyType2D strokeType : {RigidbodyType2D::Dynamic, RigidbodyType2D::Kinematic}) {
    GameObject* stroke = Spawn("Drawing0", {0, 0});
    Rigidbody2D* body = AddBody(stroke, strokeType);
    body->SetGravityScale(0);
    body->SetMass(50);
    std::vector<Vec2> line;
    for (int i = 0; i <= 20; ++i)
      line.push_back({-1 + 0.1f * static_cast<float>(i), 0});
    stroke->AddComponent<PolygonCollider2D>()->SetPath(test::StrokeOutline(line, 0.01f, 0.01f));
    Rigidbody2D* rock = Ball("Rock", {0.03f, 1}, 0.04f);
    // At this speed the rock moves 0.2 per step, more than its own diameter of 0.08, so testing
    // only the end positions of a step could miss the stroke.
    rock->SetVelocity({0, -10});
    h.Step(60);
    // Compared with the stroke's current height and not with 0, since the rock may push the
    // dynamic stroke down.
    EXPECT_GT(rock->position().y, stroke->transform().position().y)
        << "stroke type " << static_cast<int>(strokeType);
    // Both go at once, so the second pass starts without leftovers from the first.
    DestroyImmediate(stroke);
    DestroyImmediate(rock->gameObject());
  }
}

TEST_F(PhysicsBody, ComponentsComeFromSceneJson) {
  ASSERT_TRUE(h.Boot("Drop"));
  auto* ball = h.Find("Ball")->GetComponent<Rigidbody2D>();
  auto* lift = h.Find("Lift")->GetComponent<Rigidbody2D>();
  auto* gate = h.Find("Gate")->GetComponent<BoxCollider2D>();
  ASSERT_TRUE(ball && lift && gate);
  EXPECT_EQ(lift->bodyType(), RigidbodyType2D::Kinematic);
  EXPECT_EQ(ball->constraints(), RigidbodyConstraints2D::FreezeRotation);
  EXPECT_FLOAT_EQ(ball->mass(), 2);
  EXPECT_TRUE(gate->isTrigger());
  ASSERT_NE(ball->gameObject()->GetComponent<CircleCollider2D>()->sharedMaterial(), nullptr);
  // The bouncy material throws the ball back up after it lands.
  float lowest = 10, highestAfter = -10;
  // Each new minimum lowers `lowest`; heights count as a bounce only after the ball has been below
  // 1, so the height it starts from cannot pass for one.
  for (int i = 0; i < 150; ++i) {
    h.Step();
    float y = ball->position().y;
    if (y < lowest)
      lowest = y;
    else if (lowest < 1)
      highestAfter = std::max(highestAfter, y);
  }
  EXPECT_LT(lowest, 0.6f);
  EXPECT_GT(highestAfter, 2);
  EXPECT_FLOAT_EQ(lift->position().y, 1);
}

TEST_F(PhysicsBody, KeptObjectsMoveIntoTheNextScenesWorld) {
  ASSERT_TRUE(h.Boot("Drop"));
  Rigidbody2D* kept = Ball("Kept", {3, 5}, 0.5f);
  // Without this the scene load below would destroy the ball and leave `kept` dangling.
  DontDestroyOnLoad(kept->gameObject());
  h.Step(100);
  EXPECT_NEAR(kept->position().y, 1.6f, 0.05f);  // resting on the kinematic lift
  ASSERT_TRUE(h.engine().LoadScene("Lower"));
  h.Step(150);
  EXPECT_EQ(h.engine().activeScene().name(), "Lower");
  // The ball had come to rest on the lift, so it must wake in the new world and fall on to a floor
  // whose top is at -20.
  EXPECT_NEAR(kept->position().y, -19.5f, 0.05f);
}

TEST_F(PhysicsBody, TheGameBinaryRunsAPhysicsScene) {
  // INK_TEST_FIXTURES is joined to its neighbours as adjacent literals, so it must be defined as a
  // string literal.
  std::string cmd = std::string(INK_BINARY) + " --headless --data-dir " + h.dataDir().string() +
                    " --resources " INK_TEST_FIXTURES "/physics --scene Drop --frames 200";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
}

}  // namespace
}  // namespace ink
