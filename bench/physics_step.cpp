// Cost of the game's physics layer: the same worlds stepped through the components (sync,
// contact table, delivery, poses written back) and by the bare physics library, alternating.
// Prints one ratio per world, the large world's last, as "ratio <number>".
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"

namespace ink {
namespace {

constexpr int kSteps = 2000;
constexpr int kRounds = 5;
constexpr int kTurn = 100;
constexpr float kDt = 0.02f;

/// Gives every moving object a receiver of its contacts, as the game's actors have.
class ContactCounter : public Component {
  INK_COMPONENT(ContactCounter)
 public:
  static inline long events = 0;
  void OnCollisionEnter2D(const Collision2D& c) override { events += c.gameObject ? 1 : 0; }
  void OnCollisionExit2D(const Collision2D&) override { ++events; }
  void OnTriggerEnter2D(Collider2D*) override { ++events; }
};
INK_REGISTER_COMPONENT(ContactCounter);

GameObject* Spawn(const char* name, Vec2 at) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetPosition({at.x, at.y, 0});
  return go;
}

Rigidbody2D* Body(GameObject* go, RigidbodyType2D type = RigidbodyType2D::Dynamic) {
  auto* rb = go->AddComponent<Rigidbody2D>();
  rb->SetBodyType(type);
  go->AddComponent<ContactCounter>();
  return rb;
}

std::vector<Vec2> Outline(float x, float y, int segments, float width) {
  std::vector<Vec2> left, right;
  for (int i = 0; i <= segments; ++i) {
    Vec2 p{x + 0.15f * static_cast<float>(i), y + 0.3f * std::sin(static_cast<float>(i) * 0.4f)};
    Vec2 q{x + 0.15f * static_cast<float>(i + 1),
           y + 0.3f * std::sin(static_cast<float>(i + 1) * 0.4f)};
    Vec2 n = Vec2{p.y - q.y, q.x - p.x}.Normalized() * (width / 2);
    left.insert(left.begin(), p - n);
    right.push_back(p + n);
  }
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

/// What moves the level every step: the finger pulling the pointer, and two paddles going to
/// and fro.
struct Drivers {
  TargetJoint2D* pointer = nullptr;
  std::vector<Rigidbody2D*> paddles;
};

// One level-sized block of about 60 bodies: floor, walls, rocks, crates, strokes, fans,
// seesaws, a pointer on a target joint and two kinematic paddles.
void BuildBlock(float x0, PhysicsMaterial2D* bouncy, Drivers& drivers) {
  auto* floor = Spawn("Floor", {x0, -5})->AddComponent<EdgeCollider2D>();
  floor->SetPoints({{-9, 0}, {-3, -0.5f}, {3, -0.5f}, {9, 0}});
  for (float side : {-9.0f, 9.0f})
    Spawn("Wall", {x0 + side, 0})->AddComponent<BoxCollider2D>()->SetSize({0.5f, 10});
  for (int i = 0; i < 4; ++i) {
    auto* fan =
        Spawn("Fan", {x0 - 6 + 4 * static_cast<float>(i), -2})->AddComponent<BoxCollider2D>();
    fan->SetSize({1.5f, 2});
    fan->SetTrigger(true);
  }
  for (int i = 0; i < 20; ++i) {
    GameObject* rock =
        Spawn("Rock", {x0 - 7 + 0.7f * static_cast<float>(i), 3.0f + static_cast<float>(i % 3)});
    Body(rock);
    auto* c = rock->AddComponent<CircleCollider2D>();
    c->SetRadius(0.25f);
    if (i % 2 == 0)
      c->SetSharedMaterial(bouncy);
  }
  for (int i = 0; i < 15; ++i) {
    GameObject* crate = Spawn("Crate", {x0 - 6 + 0.8f * static_cast<float>(i), 1});
    Body(crate);
    crate->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
  }
  for (int i = 0; i < 10; ++i) {
    GameObject* stroke = Spawn("Drawing", {0, 0});
    Rigidbody2D* rb = Body(stroke);
    float sx = x0 - 7 + 1.4f * static_cast<float>(i % 5), sy = 5 + 1.5f * static_cast<float>(i / 5);
    stroke->AddComponent<PolygonCollider2D>()->SetPath(Outline(sx, sy, 12, 0.15f));
    rb->SetCenterOfMass({sx + 0.9f, sy});
  }
  for (int i = 0; i < 3; ++i) {
    GameObject* board = Spawn("Seesaw", {x0 - 4 + 4 * static_cast<float>(i), -1});
    Body(board);
    board->AddComponent<BoxCollider2D>()->SetSize({2.5f, 0.15f});
    auto* hinge = board->AddComponent<HingeJoint2D>();
    hinge->SetUseLimits(true);
    hinge->SetLimits({-25, 25});
  }
  GameObject* pointer = Spawn("MousePointer", {x0, 0});
  Body(pointer)->SetGravityScale(0);
  pointer->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
  drivers.pointer = pointer->AddComponent<TargetJoint2D>();
  for (int i = 0; i < 2; ++i) {
    GameObject* paddle = Spawn("Paddle", {x0 - 3 + 6 * static_cast<float>(i), -3.5f});
    drivers.paddles.push_back(Body(paddle, RigidbodyType2D::Kinematic));
    paddle->AddComponent<BoxCollider2D>()->SetSize({2, 0.3f});
  }
}

Vec2 FingerAt(int step, float x0) {
  float t = static_cast<float>(step) * kDt;
  return {x0 + 5 * std::cos(t), 1 + 3 * std::sin(1.3f * t)};
}

Vec2 PaddleVelocity(int step) {
  return {(step / 100) % 2 ? -3.0f : 3.0f, 0};
}

template <class T>
std::vector<T*> Oldest(T* newest) {
  std::vector<T*> items;
  for (T* i = newest; i; i = i->GetNext())
    items.push_back(i);
  std::reverse(items.begin(), items.end());
  return items;
}

// The thinnest solid piece of a body, for the continuous-collision rule the game uses.
float Thickness(const b2Body& b) {
  float thinnest = 1e30f;
  for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
    const b2Shape* shape = f->GetShape();
    if (f->IsSensor())
      continue;
    if (shape->GetType() == b2Shape::e_circle) {
      thinnest = std::min(thinnest, 2 * shape->m_radius);
    } else if (shape->GetType() == b2Shape::e_polygon) {
      auto* p = static_cast<const b2PolygonShape*>(shape);
      b2MassData area;
      p->ComputeMass(&area, 1);
      float longest = 0;
      for (int i = 0; i < p->m_count; ++i)
        longest =
            std::max(longest, b2Distance(p->m_vertices[i], p->m_vertices[(i + 1) % p->m_count]));
      thinnest = std::min(thinnest, area.mass / longest);
    } else {
      thinnest = 0;
    }
  }
  return thinnest;
}

/// The same world without the game's layer: bodies, pieces, mass data and joints copied, with
/// the same settings (no sleep, the same continuous-collision rule).
struct BareWorld {
  b2World world{b2Vec2(0.0f, -9.81f)};
  std::vector<std::pair<b2MouseJoint*, float>> pointers;
  std::vector<b2Body*> paddles;
  std::vector<std::pair<b2Body*, float>> moving;

  explicit BareWorld(b2World& from) {
    world.SetAllowSleeping(false);
    std::unordered_map<const b2Body*, b2Body*> copies;
    std::vector<b2Fixture*> fixtures;
    // The library lists bodies, fixtures and joints newest first; copying them oldest first
    // keeps its order, so that both worlds solve the same islands the same way.
    for (b2Body* b : Oldest(from.GetBodyList())) {
      b2BodyDef def;
      def.type = b->GetType();
      def.position = b->GetPosition();
      def.angle = b->GetAngle();
      def.linearVelocity = b->GetLinearVelocity();
      def.gravityScale = b->GetGravityScale();
      def.linearDamping = b->GetLinearDamping();
      def.angularDamping = b->GetAngularDamping();
      def.bullet = b->IsBullet();
      def.allowSleep = false;
      b2Body* copy = world.CreateBody(&def);
      for (b2Fixture* f : Oldest(b->GetFixtureList()))
        fixtures.push_back(f);
      copies[b] = copy;
      if (b->GetType() == b2_kinematicBody)
        paddles.push_back(copy);
      if (b->GetType() == b2_dynamicBody)
        moving.push_back({copy, Thickness(*b)});
    }
    // Pieces in the order the game made them (by collider), so that the broad-phase trees
    // match too.
    std::stable_sort(fixtures.begin(), fixtures.end(), [](b2Fixture* a, b2Fixture* b) {
      return a->GetUserData().pointer < b->GetUserData().pointer;
    });
    for (b2Fixture* f : fixtures) {
      b2FixtureDef fd;
      fd.shape = f->GetShape();
      fd.friction = f->GetFriction();
      fd.restitution = f->GetRestitution();
      fd.isSensor = f->IsSensor();
      copies[f->GetBody()]->CreateFixture(&fd);
    }
    for (auto& [original, copy] : copies) {
      // Reading mass data back rounds the inertia again: both worlds take the same rounding.
      b2MassData mass;
      original->GetMassData(&mass);
      const_cast<b2Body*>(original)->SetMassData(&mass);
      copy->SetMassData(&mass);
    }
    for (b2Joint* j : Oldest(from.GetJointList())) {
      if (j->GetType() == e_mouseJoint) {
        auto* m = static_cast<b2MouseJoint*>(j);
        b2MouseJointDef def;
        def.bodyA = copies[j->GetBodyA()];
        def.bodyB = copies[j->GetBodyB()];
        def.target = m->GetAnchorB();
        def.maxForce = m->GetMaxForce();
        def.stiffness = m->GetStiffness();
        def.damping = m->GetDamping();
        // The pointer of each block starts at the block's origin.
        pointers.push_back(
            {static_cast<b2MouseJoint*>(world.CreateJoint(&def)), j->GetBodyB()->GetPosition().x});
      } else if (j->GetType() == e_revoluteJoint) {
        auto* r = static_cast<b2RevoluteJoint*>(j);
        b2RevoluteJointDef def;
        def.bodyA = copies[j->GetBodyA()];
        def.bodyB = copies[j->GetBodyB()];
        def.localAnchorA = r->GetLocalAnchorA();
        def.localAnchorB = r->GetLocalAnchorB();
        def.referenceAngle = r->GetReferenceAngle();
        def.enableLimit = r->IsLimitEnabled();
        def.lowerAngle = r->GetLowerLimit();
        def.upperAngle = r->GetUpperLimit();
        world.CreateJoint(&def);
      }
    }
  }
};

struct Scenario {
  const char* name;
  int blocks;
};

struct Built {
  std::unique_ptr<Harness> harness;
  PhysicsWorld* world = nullptr;
  std::vector<Drivers> drivers;
  std::vector<float> origins;
};

Built Build(const Scenario& s) {
  Built b;
  HarnessOptions o;
  o.frameSeconds = kDt;
  b.harness = std::make_unique<Harness>(o);
  auto* material = GameObject::Create("Bouncy")->AddComponent<PhysicsMaterial2D>();
  material->bounciness = 0.8f;
  for (int i = 0; i < s.blocks; ++i) {
    float x0 = 20.0f * static_cast<float>(i);
    b.drivers.emplace_back();
    BuildBlock(x0, material, b.drivers.back());
    b.origins.push_back(x0);
  }
  b.world = b.harness->engine().GetSystem<PhysicsSystem>()->world();
  b.world->Sync();
  return b;
}

// Processor time of this thread: other work on a busy machine does not count.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double RunGame(Built& b, int first, int count) {
  double start = CpuSeconds();
  for (int step = first; step < first + count; ++step) {
    for (size_t i = 0; i < b.drivers.size(); ++i) {
      b.drivers[i].pointer->SetTarget(FingerAt(step, b.origins[i]));
      if (step % 100 == 0)
        for (Rigidbody2D* p : b.drivers[i].paddles)
          p->SetVelocity(PaddleVelocity(step));
    }
    b.world->Step(kDt);
  }
  return CpuSeconds() - start;
}

double RunBare(BareWorld& w, int first, int count) {
  double start = CpuSeconds();
  for (int step = first; step < first + count; ++step) {
    for (auto& [joint, origin] : w.pointers)
      joint->SetTarget(physics::ToB2(FingerAt(step, origin)));
    if (step % 100 == 0)
      for (b2Body* p : w.paddles)
        p->SetLinearVelocity(physics::ToB2(PaddleVelocity(step)));
    for (auto& [body, thickness] : w.moving)
      body->SetBullet(body->GetLinearVelocity().Length() * kDt > 0.4f * thickness);
    w.world.Step(kDt, 8, 3);
  }
  return CpuSeconds() - start;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The sum of every body's pose, to tell whether two worlds ended in the same state.
double PoseSum(const b2World& w) {
  double sum = 0;
  for (const b2Body* b = w.GetBodyList(); b; b = b->GetNext())
    sum += double(b->GetPosition().x) + b->GetPosition().y + b->GetAngle();
  return sum;
}

void Measure(const Scenario& s) {
  std::vector<double> ratios;
  double gameTotal = 0, bareTotal = 0;
  int bodies = 0;
  bool same = true;
  for (int round = 0; round < kRounds; ++round) {
    Built built = Build(s);
    BareWorld copy(built.world->box2d());
    bodies = copy.world.GetBodyCount();
    // Both worlds advance in turns of a few steps, each side first in every other turn, so
    // that neither always runs on a warm cache or in a quieter moment of the machine.
    for (int first = 0; first < kSteps; first += kTurn) {
      double g, b;
      if ((first / kTurn + round) % 2 == 0) {
        g = RunGame(built, first, kTurn);
        b = RunBare(copy, first, kTurn);
      } else {
        b = RunBare(copy, first, kTurn);
        g = RunGame(built, first, kTurn);
      }
      gameTotal += g;
      bareTotal += b;
      ratios.push_back(g / b);
    }
    same = same && PoseSum(built.world->box2d()) == PoseSum(copy.world);
  }
  // The median of the turns' ratios: a burst of other work on the machine spoils a few turns,
  // not the figure.
  std::printf("%s: %d bodies, %d steps: game layer %.1f ms, bare library %.1f ms%s\n", s.name,
              bodies, kSteps, gameTotal / kRounds * 1e3, bareTotal / kRounds * 1e3,
              same ? "" : " (the two worlds ended apart: the ratio compares different work)");
  std::printf("ratio %.3f\n", Median(ratios));
  std::fflush(stdout);
}

}  // namespace
}  // namespace ink

int main() {
  ink::Measure({"level-sized world", 1});
  ink::Measure({"large world", 10});
  std::printf("contact events delivered: %ld\n", ink::ContactCounter::events);
  return 0;
}
