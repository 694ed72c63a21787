/*
 * Tests which collision and trigger callbacks objects receive, how often and in what order.
 * Recorders attached to objects write lines such as "ground:enter:Ball" to one shared log and keep
 * their own counts and the last event. The log grows through a test, so a later expectation
 * repeats the earlier lines. Most tests let a contact form, then change shape, type, layer,
 * activity or existence of an object and check what the open contact reports. Callbacks may
 * themselves destroy or retype the objects involved.
 */
#include "platform/core/engine.h"
#include "platform/physics/physics_test_util.h"

namespace ink {
namespace {

using test::AddBody;
using test::Ball;
using test::ContactLog;
using test::ContactRecorder;
using test::Ground;
using test::Record;
using test::Spawn;
using Events = std::vector<std::string>;

class PhysicsContacts : public test::PhysicsTest {};

TEST_F(PhysicsContacts, CollisionBeginsAndEndsOncePerSide) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {10, 1});
  Rigidbody2D* ball = Ball("Ball", {0, 1}, 0.5f);
  ContactRecorder* groundLog = Record(ground->gameObject(), "ground");
  ContactRecorder* ballLog = Record(ball->gameObject(), "ball");
  h.Step(60);
  // The ball lands early in the 60 steps and then rests; staying in touch must add no further
  // lines.
  EXPECT_EQ(ContactLog(), (Events{"ground:enter:Ball", "ball:enter:Ground"}));
  // The ground is told about the ball's collider and body; the ball, having hit scenery
  // without a body, about the ground's collider and its object.
  EXPECT_EQ(groundLog->lastCollision.collider, ball->gameObject()->GetComponent<Collider2D>());
  EXPECT_EQ(groundLog->lastCollision.rigidbody, ball);
  // Collider and rigidbody name the party that was hit; the fields starting with "other" name the
  // receiver's own side.
  EXPECT_EQ(groundLog->lastCollision.otherCollider, ground);
  EXPECT_FALSE(groundLog->lastCollision.otherRigidbody);
  EXPECT_EQ(ballLog->lastCollision.collider, ground);
  EXPECT_FALSE(ballLog->lastCollision.rigidbody);
  EXPECT_EQ(ballLog->lastCollision.gameObject, ground->gameObject());

  ball->SetVelocity({0, 8});
  // After 0.2 s at up to 8 units per second the ball is still in the air, so exactly one exit per
  // side is due.
  h.Step(10);
  EXPECT_EQ(ContactLog(), (Events{"ground:enter:Ball", "ball:enter:Ground", "ground:exit:Ball",
                                  "ball:exit:Ground"}));
}

TEST_F(PhysicsContacts, ChildColliderAndItsBodyBothHearAndTheOtherSideSeesTheBody) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {10, 1});
  GameObject* protector = Spawn("Protector", {0, 2});
  AddBody(protector);
  GameObject* hitBox = Spawn("BoxProtector", {0, 0});
  hitBox->transform().SetParent(&protector->transform(), false);
  // The child has a collider but no body, so its box belongs to the body of Protector.
  hitBox->AddComponent<BoxCollider2D>();
  Record(protector, "body");
  Record(hitBox, "box");
  ContactRecorder* groundLog = Record(ground->gameObject(), "ground");
  h.Step(100);
  // One contact reaches two objects on this side, the collider's own first and then the body's.
  // The ground hears of it once, under the name of the body's object.
  EXPECT_EQ(ContactLog(),
            (Events{"ground:enter:Protector", "box:enter:Ground", "body:enter:Ground"}));
  // The child can still be found through the collider, even though the event names the body's
  // object.
  EXPECT_EQ(groundLog->lastCollision.collider->gameObject(), hitBox);
}

// Returns segments + 1 evenly spaced points centred on x = 0: 40 segments of total length 8 give
// 41 points from -4 to 4, 0.2 apart. It divides by segments, which must be at least 1.
std::vector<Vec2> StraightStroke(int segments, float length, float y) {
  std::vector<Vec2> points;
  for (int i = 0; i <= segments; ++i)
    points.push_back({-length / 2 + length * static_cast<float>(i) / segments, y});
  return points;
}

TEST_F(PhysicsContacts, AStrokeOfManyPiecesTouchesOnceAndRebuildingItDeliversNothing) {
  Ground("Ground", {0, -0.5f}, {20, 1});
  Rigidbody2D* crate = AddBody(Spawn("Crate", {0, 0.5f}));
  // The crate is 12 wide so that the stroke still lies fully on it after growing to x = 4.2.
  crate->gameObject()->AddComponent<BoxCollider2D>()->SetSize({12, 1});
  GameObject* stroke = Spawn("Drawing0", {0, 0});
  Rigidbody2D* body = AddBody(stroke);
  auto* outline = stroke->AddComponent<PolygonCollider2D>();
  std::vector<Vec2> points = StraightStroke(40, 8, 1.2f);
  outline->SetPath(test::StrokeOutline(points, 0.2f, 0.2f));
  ContactRecorder* log = Record(stroke, "stroke");
  h.Step(60);
  // Each segment between two points becomes one shape, 40 here and 41 after the added point.
  EXPECT_EQ(test::ShapesOf(outline).size(), 40u);
  // Forty shapes touch the crate, but events are counted per pair of colliders, so there is one
  // enter.
  EXPECT_EQ(ContactLog(), (Events{"stroke:enter:Crate"}));

  // Redraw it longer and retype it while it rests on the crate.
  points.push_back({4.2f, 1.2f});
  outline->SetPath(test::StrokeOutline(points, 0.2f, 0.2f));
  body->SetCenterOfMass({0, 1.2f});
  h.Step(2);
  // A kinematic stroke and the dynamic crate may still touch, so the contact has no reason to end
  // at either change of type.
  body->SetBodyType(RigidbodyType2D::Kinematic);
  h.Step(2);
  body->SetBodyType(RigidbodyType2D::Dynamic);
  h.Step(60);
  EXPECT_EQ(test::ShapesOf(outline).size(), 41u);
  EXPECT_EQ(log->enters, 1);
  // Replacing the shapes breaks the contacts underneath. An exit here would mean that this showed
  // through to the callbacks.
  EXPECT_EQ(log->exits, 0);
}

TEST_F(PhysicsContacts, AStrokeGrownAtItsEndMatchesOneBuiltWholeAndStillHoldsWhatFallsOnIt) {
  // A wavy stroke drawn point by point on a still kinematic body, as the drawing manager does.
  GameObject* drawn = Spawn("Drawing0", {0, 0});
  AddBody(drawn, RigidbodyType2D::Kinematic);
  auto* grown = drawn->AddComponent<PolygonCollider2D>();
  ContactRecorder* log = Record(drawn, "stroke");
  std::vector<Vec2> points{{-3, 0}};
  for (int i = 1; i <= 60; ++i) {
    float x = -3 + 0.1f * static_cast<float>(i);
    points.push_back({x, 0.3f * std::sin(x * 2)});
    if (i % 20 == 0)
      points.push_back(points.back());  // a repeated point makes a rung that is skipped
    // The second argument is the index of the last point but one, where the change begins: 0 on
    // the first pass with two points, 1 on the next. Repeated points count as well.
    grown->SetStrokePath(test::StrokeOutline(points, 0.2f, 0.2f), points.size() - 2);
    h.Step();
  }
  GameObject* whole = Spawn("Whole", {0, 0});
  AddBody(whole, RigidbodyType2D::Kinematic);
  auto* built = whole->AddComponent<PolygonCollider2D>();
  built->SetPath(grown->path());
  h.Step();
  auto a = test::ShapesOf(grown), b = test::ShapesOf(built);
  // Must stop the test on a mismatch, because the loop below indexes both lists with the same i.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i)
    EXPECT_EQ(a[i].points, b[i].points) << "piece " << i;
  // Whole lies exactly on the drawn stroke and would hold the ball up by itself, hiding a gap in
  // the grown one.
  whole->SetActive(false);

  // The stroke lies still, so it sleeps between the steps in which something touches it.
  Rigidbody2D* ball = Ball("Ball", {0, 2}, 0.2f);
  h.Step(100);
  // The wave dips to -0.3 and the ball's radius is 0.2, so a ball that is held stays above -0.1;
  // one that fell through would be far lower after two seconds.
  EXPECT_GT(ball->position().y, -0.2f) << "the ball rests on the stroke";
  // Not exactly one, since the ball may bounce or roll and touch again.
  EXPECT_GE(log->enters, 1);
}

TEST_F(PhysicsContacts, TriggerEntersOncePerEntry) {
  auto* zone = Ground("Fan", {0, 0}, {2, 2});
  zone->SetTrigger(true);
  ContactRecorder* zoneLog = Record(zone->gameObject(), "fan");
  Rigidbody2D* ball = Ball("Ball", {-3, 0}, 0.25f);
  ContactRecorder* ballLog = Record(ball->gameObject(), "ball");
  ball->SetGravityScale(0);
  // The ball moves 0.1 per step. The zone spans -1 to 1 and the radius is 0.25, so the overlap
  // starts at x = -1.25, during the 18th step.
  ball->SetVelocity({5, 0});
  h.Step(20);  // inside for several steps
  EXPECT_EQ(zoneLog->triggers, 1);
  EXPECT_EQ(ballLog->triggers, 1);
  EXPECT_EQ(ballLog->lastTrigger, zone);
  // A trigger overlap must not be reported as a collision as well.
  EXPECT_EQ(zoneLog->enters + zoneLog->exits, 0);
  h.Step(30);  // out on the other side
  // The ball is at x = 2 by now, clear of the zone. Thirty steps back bring it to -1, so it has
  // entered a second time.
  ball->SetVelocity({-5, 0});
  h.Step(30);  // back through
  EXPECT_EQ(zoneLog->triggers, 2);
  EXPECT_NEAR(ball->position().y, 0, 1e-5f);  // a trigger pushes nothing
}

TEST_F(PhysicsContacts, SwitchingATriggerToSolidWhileOverlappingStartsTheCollision) {
  auto* pointer = Ball("MousePointer", {0, 0}, 0.3f);
  pointer->SetGravityScale(0);
  auto* pointerCollider = pointer->gameObject()->GetComponent<CircleCollider2D>();
  pointerCollider->SetTrigger(true);
  ContactRecorder* log = Record(pointer->gameObject(), "pointer");
  // The wall spans x from 0 to 1 and overlaps the pointer from the start, so the later events come
  // from the switch and not from movement.
  Ground("Wall", {0.5f, 0}, {1, 4});
  h.Step(5);
  EXPECT_EQ(ContactLog(), (Events{"pointer:trigger:Wall"}));
  // The flag must affect a pair that already overlaps: the next steps report a collision enter
  // without the pointer having left the wall.
  pointerCollider->SetTrigger(false);
  h.Step(5);
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->triggers, 1);
  pointerCollider->SetTrigger(true);
  h.Step(5);
  // Going back to a trigger ends the collision with an exit and counts as a fresh trigger entry.
  EXPECT_EQ(log->exits, 1);
  EXPECT_EQ(log->triggers, 2);
}

TEST_F(PhysicsContacts, TheLayerMatrixFiltersPairsAlsoAfterALayerChange) {
  constexpr int kRocks = 10, kFloor = 11;
  BoxCollider2D* floor = Ground("Floor", {0, -0.5f}, {10, 1});
  floor->gameObject()->SetLayer(kFloor);
  Rigidbody2D* rock = Ball("Rock", {0, 0.5f}, 0.5f);
  Rigidbody2D* ghost = Ball("Ghost", {3, 0.5f}, 0.5f);
  ghost->gameObject()->SetLayer(kRocks);
  Physics2D::IgnoreLayerCollision(kRocks, kFloor);
  // Asked with the layers swapped, because ignoring a pair works in both directions.
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(kFloor, kRocks));
  ContactRecorder* log = Record(floor->gameObject(), "floor");
  h.Step(30);
  EXPECT_EQ(ContactLog(), (Events{"floor:enter:Rock"}));
  // The ghost was on the ignored layer from the first step and sinks through without any event.
  EXPECT_LT(ghost->position().y, -0.5f);
  EXPECT_NEAR(rock->position().y, 0.5f, 0.02f);

  // Moved to the ignored layer, the resting rock stops touching and falls through.
  rock->gameObject()->SetLayer(kRocks);
  h.Step(30);
  EXPECT_EQ(log->exits, 1);
  EXPECT_LT(rock->position().y, -0.5f);

  // Allowed again while overlapping the floor, it touches again.
  rock->SetPosition({0, 0.3f});
  // Without gravity and speed the rock stays where it was put, its lowest point at -0.2 and so
  // inside the floor, until the pair is allowed again.
  rock->SetGravityScale(0);
  rock->SetVelocity({});
  Physics2D::IgnoreLayerCollision(kRocks, kFloor, false);
  h.Step(3);
  // The matrix change must reach pairs that already overlap. The ghost has long since fallen
  // clear, so the second enter is the rock's.
  EXPECT_EQ(log->enters, 2);
}

TEST_F(PhysicsContacts, ACallbackMayDestroyBothObjects) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {10, 1});
  Rigidbody2D* ball = Ball("Ball", {0, 1}, 0.5f);
  Rigidbody2D* other = Ball("Other", {3, 1}, 0.5f);
  // The Refs test false once their object is destroyed, where a raw pointer would dangle.
  Ref<GameObject> groundRef(ground->gameObject()), ballRef(ball->gameObject());
  ContactRecorder* killer = Record(ground->gameObject(), "ground");
  Record(ball->gameObject(), "ball");
  Record(other->gameObject(), "other");
  killer->onEnter = [&](const Collision2D& c) {
    // The ground also hears of Other; only the contact with Ball may trigger the destruction.
    if (c.gameObject != ballRef)
      return;
    // This runs while the ball's own event for the same contact is still to be delivered. Delivery
    // must notice that the receiver is gone, and that the ground follows on the next line.
    DestroyImmediate(ballRef.get());
    DestroyImmediate(groundRef.get());
  };
  h.Step(60);
  EXPECT_FALSE(groundRef);
  EXPECT_FALSE(ballRef);
  // The ball never heard of the contact; the other ball landed first and fell on afterwards.
  EXPECT_EQ(ContactLog(), (Events{"ground:enter:Ball"}));
  EXPECT_LT(other->position().y, -1);
}

TEST_F(PhysicsContacts, DeferredDestructionInACallbackStillTellsBothSides) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {10, 1});
  Rigidbody2D* ball = Ball("Ball", {0, 1}, 0.5f);
  Ref<GameObject> groundRef(ground->gameObject()), ballRef(ball->gameObject());
  Record(ground->gameObject(), "ground")->onEnter = [&](const Collision2D&) {
    // Destroy waits, unlike DestroyImmediate, so both objects still exist when the ball's side is
    // told; they are gone by the end of the steps.
    Destroy(groundRef.get());
    Destroy(ballRef.get());
  };
  Record(ball->gameObject(), "ball");
  h.Step(60);
  EXPECT_FALSE(groundRef);
  EXPECT_FALSE(ballRef);
  EXPECT_EQ(ContactLog(), (Events{"ground:enter:Ball", "ball:enter:Ground"}));
}

TEST_F(PhysicsContacts, EventsOfInactiveObjectsAreDropped) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {10, 1});
  Rigidbody2D* ball = Ball("Ball", {0, 0.5f}, 0.5f);
  ContactRecorder* log = Record(ground->gameObject(), "ground");
  h.Step(5);
  EXPECT_EQ(log->enters, 1);
  ball->gameObject()->SetActive(false);
  h.Step(5);
  // Deactivating an object drops the contact silently, so code that pairs enters with exits cannot
  // count on the exit here.
  EXPECT_EQ(log->exits, 0);
  ball->gameObject()->SetActive(true);
  h.Step(5);
  // Activating the ball again starts a new contact: two enters with no exit between them.
  EXPECT_EQ(log->enters, 2);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsContacts, DisablingAColliderEndsItsContactsAndCallbacksMayRetypeBodies) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {10, 1});
  Rigidbody2D* ball = Ball("Ball", {0, 2}, 0.5f);
  ContactRecorder* log = Record(ball->gameObject(), "ball");
  log->onEnter = [&](const Collision2D&) {
    // Changes the body from inside the delivery of its own contact, which the world has to
    // tolerate.
    ball->SetBodyType(RigidbodyType2D::Kinematic);
    ball->SetVelocity({0, 0});
  };
  h.Step(60);
  // A kinematic body and scenery do not touch: the contact ends with the retyping.
  EXPECT_EQ(log->enters, 1);
  EXPECT_EQ(log->exits, 1);
  // Without clearing the hook the next enter would make the ball kinematic again and it would not
  // fall at the end.
  log->onEnter = nullptr;
  ball->SetBodyType(RigidbodyType2D::Dynamic);
  h.Step(30);
  EXPECT_EQ(log->enters, 2);
  ground->SetEnabled(false);
  h.Step(30);
  // Unlike deactivating an object, disabling a collider does report the exit to the other side.
  EXPECT_EQ(log->exits, 2);
  EXPECT_LT(ball->position().y, 0);
}

TEST_F(PhysicsContacts, DeliveryOrderIsFixedByCreationOrder) {
  BoxCollider2D* ground = Ground("Ground", {0, -0.5f}, {20, 1});
  Record(ground->gameObject(), "ground");
  for (const char* name : {"C", "A", "B"}) {
    // C, A and B land at x = 4, 0 and 2, so neither the names nor the positions are in creation
    // order. Being 2 apart with radius 0.5, the balls do not touch each other.
    float x = static_cast<float>(name[0] - 'A') * 2;
    Record(Ball(name, {x, 0.49f}, 0.5f)->gameObject(), name);
  }
  // At 0.49 each ball already overlaps the ground by 0.01, so all three contacts begin in this one
  // step and only the delivery order can separate them.
  h.Step();
  EXPECT_EQ(ContactLog(), (Events{"ground:enter:C", "C:enter:Ground", "ground:enter:A",
                                  "A:enter:Ground", "ground:enter:B", "B:enter:Ground"}));
}

}  // namespace
}  // namespace ink
