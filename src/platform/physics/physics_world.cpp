/*
 * Mirrors the registered rigid bodies, colliders and joints into a Box2D world, advances it, and
 * carries poses and contact events back to the components. Each step runs in a fixed order: Sync
 * pushes dirty component state into the library, the library steps while its contact callbacks
 * only count touches, WriteBack copies poses to the transforms, and Deliver calls the components.
 * Dirty flags on the components, the slot table behind the fixtures' user data and the pair table
 * are the state these stages share. Point and circle queries sync first too, so they see changes
 * made since the last step. The system at the end holds one world at a time and moves surviving
 * components into the next one.
 */
#include "platform/physics/physics_world.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"

namespace ink {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A frozen body stays dynamic, so that it still touches kinematic and static bodies; this mass
// makes it an immovable obstacle for everything that runs into it.
constexpr float kFrozenMass = 1e9f;
// A body that moves more than this part of its thinnest piece in one step could cross a thin
// moving body (a rock through a stroke) between two steps: it is swept continuously against
// moving bodies too. Slower bodies are not, as sweeping costs time for every contact.
constexpr float kSweptMotion = 0.4f;
// Shape transforms that differ by less than this are the same (the poses written back to
// transforms come back with rounding noise).
constexpr float kPoseTolerance = 1e-4f;
// Turns a speed into the distance covered in one step when SyncBodyState decides on sweeping; the
// step itself uses the dt it is given.
const float kPhysicsStepSeconds = static_cast<float>(TicksToSeconds(kFixedStepTicks));

struct BodyFrame {
  Vec2 p;
  float angle = 0;
};

// The body frame of an object: its world position, and the angle of its y axis (of its x axis
// when y is squashed flat), so that a turn of 180 degrees about y keeps the angle and mirrors
// the shapes instead.
BodyFrame FrameOfObject(const Transform& t) {
  // Rows m[0] and m[1] are the mapped x and y axes. A turn by angle r takes the y axis to (-sin r,
  // cos r), so atan2(-y.x, y.y) gives r back: y = (-1, 0) yields atan2(1, 0), which is 90 degrees.
  // Squared lengths below 1e-12 count as squashed, and with both axes flat the angle stays 0.
  const Affine& m = t.LocalToWorld();
  Vec2 y{m.m[1][0], m.m[1][1]};
  Vec2 x{m.m[0][0], m.m[0][1]};
  float angle = 0;
  if (y.SqrLength() > 1e-12f)
    angle = std::atan2(-y.x, y.y);
  else if (x.SqrLength() > 1e-12f)
    angle = std::atan2(x.y, x.x);
  return {{m.t.x, m.t.y}, angle};
}

BodyFrame FrameOfBody(const b2Body& b) {
  return {physics::FromB2(b.GetPosition()), b.GetAngle()};
}

// The map from an object's local space into a body frame.
physics::Affine2 ToBodyFrame(const BodyFrame& f, const Affine& world) {
  // Multiplies the world matrix by the inverse of the frame's rotation, so turning cancels and
  // scale, shear and mirroring remain. An unscaled object turned by 90 degrees has a = 0, b = 1;
  // in a frame of 90 degrees (c = 0, s = 1) that gives out.a = 1, out.b = 0, the identity. `cc` is
  // the matrix entry, as `c` is the cosine here.
  float c = std::cos(f.angle), s = std::sin(f.angle);
  float a = world.m[0][0], b = world.m[0][1], cc = world.m[1][0], d = world.m[1][1];
  Vec2 t = Vec2{world.t.x, world.t.y} - f.p;
  physics::Affine2 out;
  out.a = c * a + s * b;
  out.b = -s * a + c * b;
  out.c = c * cc + s * d;
  out.d = -s * cc + c * d;
  out.t = {c * t.x + s * t.y, -s * t.x + c * t.y};
  return out;
}

b2BodyType BodyTypeToB2(RigidbodyType2D type) {
  switch (type) {
    case RigidbodyType2D::Kinematic:
      return b2_kinematicBody;
    case RigidbodyType2D::Static:
      return b2_staticBody;
    case RigidbodyType2D::Dynamic:
      break;
  }
  // Dynamic lands here, and so would a value outside the enumeration.
  return b2_dynamicBody;
}

template <class T>
void InsertSortedById(std::vector<T*>& list, T* item) {
  // The binary search relies on the list being in id order already, so nothing may be appended to
  // these lists directly. Sync walks them in this order, which makes its work independent of the
  // order of registration.
  auto it = std::lower_bound(list.begin(), list.end(), item,
                             [](const T* a, const T* b) { return a->id() < b->id(); });
  list.insert(it, item);
}

template <class T>
void EraseFromList(std::vector<T*>& list, T* item) {
  list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

struct Surface {
  float friction = 0.4f;
  float bounciness = 0;
};

// The collider's material as the library takes it; without one, the defaults.
Surface SurfaceOf(const Collider2D& c) {
  Surface s;
  if (const PhysicsMaterial2D* m = c.sharedMaterial()) {
    // Negative values are raised to 0. A friction that is not finite falls back to the default
    // 0.4, such a bounciness to 0.
    s.friction = std::isfinite(m->friction) ? std::max(m->friction, 0.0f) : s.friction;
    s.bounciness = std::isfinite(m->bounciness) ? std::max(m->bounciness, 0.0f) : 0.0f;
  }
  return s;
}

}  // namespace

PhysicsWorld::PhysicsWorld() {
  // Levels are small: without sleep, a body that is changed or moved never has to be woken.
  world_.SetAllowSleeping(false);
  world_.SetContactListener(&listener_);
  world_.SetContactFilter(&filter_);
  b2BodyDef def;
  // A default definition gives a static body at the origin; joints without a connected body are
  // tied to it.
  anchor_ = world_.CreateBody(&def);
  matrixVersion_ = physics::LayerMatrixVersion();
}

PhysicsWorld::~PhysicsWorld() {
  world_.SetContactListener(nullptr);
  // Components can outlive the world when their objects are kept across a scene load. Pointers
  // into the library die with `world_`, so they are cleared here, and the dirty flags are raised
  // so that the next world builds everything anew.
  for (Rigidbody2D* b : bodies_) {
    b->world_ = nullptr;
    b->body_ = nullptr;
    b->colliders_.clear();
    b->settingsDirty_ = b->massDirty_ = b->poseDirty_ = true;
  }
  for (Collider2D* c : colliders_) {
    c->world_ = nullptr;
    c->body_ = nullptr;
    c->staticBody_ = nullptr;
    c->fixtures_.clear();
    c->pieces_.clear();
    c->shapeDirty_ = c->attachDirty_ = c->poseDirty_ = true;
  }
  for (Joint2D* j : joints_) {
    j->world_ = nullptr;
    j->joint_ = nullptr;
    j->dirty_ = true;
  }
}

PhysicsWorld* PhysicsWorld::Current() {
  // Null without a running engine, without the physics system, or between two scenes when the
  // system holds no world.
  Engine* e = Engine::Current();
  PhysicsSystem* s = e ? e->GetSystem<PhysicsSystem>() : nullptr;
  return s ? s->world() : nullptr;
}

std::vector<Ref<Component>> PhysicsWorld::RegisteredOutside(const Scene& scene) const {
  // Collected as bodies, then colliders, then joints, the order in which SceneCreated adds them
  // again.
  std::vector<Ref<Component>> out;
  auto keep = [&](Component* c) {
    if (c->gameObject()->scene() != &scene)
      out.emplace_back(c);
  };
  for (Rigidbody2D* b : bodies_)
    keep(b);
  for (Collider2D* c : colliders_)
    keep(c);
  for (Joint2D* j : joints_)
    keep(j);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Registration

void PhysicsWorld::Add(Rigidbody2D& body) {
  // The library body is not made here; the next SyncBodyPose makes it when it finds none.
  body.world_ = this;
  body.settingsDirty_ = body.massDirty_ = body.poseDirty_ = true;
  InsertSortedById(bodies_, &body);
  // Colliders below that belonged to an outer body, or to none, may belong to this one now.
  for (Collider2D* c : body.gameObject()->GetComponentsInChildren<Collider2D>())
    if (c->world_ == this)
      c->attachDirty_ = true;
}

void PhysicsWorld::Remove(Rigidbody2D& body) {
  // Joints and fixtures go before the body, because the library frees both along with a body and
  // would leave `joint_` and `fixtures_` dangling. `body_` is cleared only after DestroyFixtures,
  // which still reads it.
  DestroyJointsOf(body);
  for (Collider2D* c : body.colliders_) {
    DestroyFixtures(*c);
    c->body_ = nullptr;
    c->attachDirty_ = c->shapeDirty_ = true;
  }
  body.colliders_.clear();
  if (body.body_)
    world_.DestroyBody(body.body_);
  body.body_ = nullptr;
  body.world_ = nullptr;
  EraseFromList(bodies_, &body);
}

void PhysicsWorld::Add(Collider2D& collider) {
  // The slot index is what fixtures carry as user data, so it must stay the same while the
  // collider is registered. Freed slots are reused, which is why contacts are also identified by
  // the collider's id.
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  slots_[slot] = {collider.id(), &collider, collider.gameObject()->layer()};
  collider.world_ = this;
  collider.slot_ = slot;
  collider.shapeDirty_ = collider.attachDirty_ = collider.poseDirty_ = true;
  // No layer is -1, so the next SyncCollider sees a difference and filters the fixtures.
  collider.fixtureLayer_ = -1;
  collider.fixtureTrigger_ = collider.isTrigger_;
  Surface surface = SurfaceOf(collider);
  collider.fixtureFriction_ = surface.friction;
  collider.fixtureBounciness_ = surface.bounciness;
  InsertSortedById(colliders_, &collider);
}

void PhysicsWorld::Remove(Collider2D& collider) {
  // Destroying touching fixtures makes the library report the end of their contacts, and Touched
  // looks up the ids through the slot. The slot is therefore cleared only after DestroyFixtures,
  // and the collider is remembered in `departed_` so that Deliver can still name it in an exit
  // event.
  departed_[collider.id()] = &collider;
  DestroyFixtures(collider);
  if (collider.body_) {
    EraseFromList(collider.body_->colliders_, &collider);
    collider.body_->massDirty_ = true;
  }
  collider.body_ = nullptr;
  if (collider.staticBody_)
    world_.DestroyBody(collider.staticBody_);
  collider.staticBody_ = nullptr;
  slots_[collider.slot_] = {};
  freeSlots_.push_back(collider.slot_);
  collider.world_ = nullptr;
  EraseFromList(colliders_, &collider);
}

void PhysicsWorld::Add(Joint2D& joint) {
  joint.world_ = this;
  joint.dirty_ = true;
  InsertSortedById(joints_, &joint);
}

void PhysicsWorld::Remove(Joint2D& joint) {
  if (joint.joint_)
    world_.DestroyJoint(joint.joint_);
  joint.joint_ = nullptr;
  joint.world_ = nullptr;
  EraseFromList(joints_, &joint);
}

void PhysicsWorld::DestroyJointsOf(const Rigidbody2D& body) {
  for (Joint2D* j : joints_) {
    if (!j->joint_)
      continue;
    // The component stays registered with a null joint, so SyncJoint can create a new one once its
    // bodies are usable again.
    if (j->joint_->GetBodyA() == body.body_ || j->joint_->GetBodyB() == body.body_) {
      world_.DestroyJoint(j->joint_);
      j->joint_ = nullptr;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Contacts as the library reports them: counted, never acted on

bool PhysicsWorld::Filter::ShouldCollide(b2Fixture* a, b2Fixture* b) {
  // Decides by layers alone: the bit of b's layer in the mask of layers that a's layer collides
  // with. The layers are the copies in the slots, which SyncCollider updates before it asks for
  // refiltering.
  const Slot& sa = world_.slots_[a->GetUserData().pointer];
  const Slot& sb = world_.slots_[b->GetUserData().pointer];
  return (physics::CollidingLayers(sa.layer) >> sb.layer) & 1u;
}

// Counts touching fixture pairs per collider pair, since a collider can have many pieces. A stroke
// touching a box with three pieces counts 1, 2, 3 and queues the pair at the first; as they part
// it counts down and queues again at 0.
void PhysicsWorld::Touched(b2Contact* contact, int delta) {
  auto sa = static_cast<uint32_t>(contact->GetFixtureA()->GetUserData().pointer);
  auto sb = static_cast<uint32_t>(contact->GetFixtureB()->GetUserData().pointer);
  uint64_t ia = slots_[sa].id, ib = slots_[sb].id;
  // The smaller id comes first, so that (7, 3) and (3, 7) are one entry; the slots are swapped
  // along with the ids they belong to.
  if (ia > ib) {
    std::swap(ia, ib);
    std::swap(sa, sb);
  }
  PairKey key{ia, ib};
  if (delta > 0) {
    Pair& pair = pairs_[key];
    pair.slotA = sa;
    pair.slotB = sb;
    if (pair.touching++ == 0)
      Queue(key, pair);
    return;
  }
  // An end for an unknown pair, or one whose count is already 0, is ignored, so the count cannot
  // go negative.
  auto it = pairs_.find(key);
  if (it != pairs_.end() && it->second.touching > 0 && --it->second.touching == 0)
    Queue(key, it->second);
}

void PhysicsWorld::Queue(const PairKey& key, Pair& pair) {
  // A pair waits at most once per delivery. If it parts and touches again before Deliver runs,
  // Deliver compares only the final state with the last delivered one and reports nothing.
  if (pair.queued)
    return;
  pair.queued = true;
  changed_.push_back(key);
}

void PhysicsWorld::QueuePairsOf(uint64_t colliderId) {
  for (auto& [key, pair] : pairs_)
    if (key.a == colliderId || key.b == colliderId)
      Queue(key, pair);
}

Collider2D* PhysicsWorld::Resolve(uint64_t id, uint32_t slot) const {
  // The id must match because the slot may have passed to another collider since. Removed
  // colliders are then looked up in the two departed tables; null means that the collider is gone
  // from those too.
  if (slot < slots_.size() && slots_[slot].id == id)
    return slots_[slot].collider;
  for (const auto* departed : {&departed_, &departedBefore_})
    if (auto it = departed->find(id); it != departed->end())
      return it->second.get();
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sync: components to the library

void PhysicsWorld::Sync() {
  uint32_t version = physics::LayerMatrixVersion();
  if (version != matrixVersion_) {
    matrixVersion_ = version;
    for (Collider2D* c : colliders_)
      c->fixtureLayer_ = -1;
  }
  // The order matters. Colliders need the library bodies and their poses to attach and to measure
  // their shapes, the mass in SyncBodyState is summed from the finished pieces, and joints need
  // both bodies and compare the mass version that ApplyMass raises.
  for (Rigidbody2D* b : bodies_)
    SyncBodyPose(*b);
  for (Collider2D* c : colliders_)
    SyncCollider(*c);
  for (Rigidbody2D* b : bodies_)
    SyncBodyState(*b);
  for (Joint2D* j : joints_)
    SyncJoint(*j);
}

void PhysicsWorld::MarkObjectPose(GameObject* go) {
  // The changed bit belongs to the transform and is used up by whoever reads it first, so the
  // reader passes the news to every registered collider on the same object.
  for (const auto& c : go->components())
    if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->world_ == this)
      col->poseDirty_ = true;
}

void PhysicsWorld::SyncBodyPose(Rigidbody2D& rb) {
  Transform& t = rb.transform();
  if (t.ConsumeChanged(Transform::kPhysicsBit)) {
    rb.poseDirty_ = true;
    MarkObjectPose(rb.gameObject());
  }
  if (!rb.body_) {
    b2BodyDef def;
    def.type = BodyTypeToB2(rb.bodyType_);
    def.allowSleep = false;
    rb.body_ = world_.CreateBody(&def);
    rb.poseDirty_ = rb.settingsDirty_ = rb.massDirty_ = true;
  }
  if (!rb.poseDirty_)
    return;
  rb.poseDirty_ = false;
  BodyFrame f = FrameOfObject(t);
  // WriteBack turns this recorded rotation by the change in angle since now, which keeps any tilt
  // out of the plane.
  rb.referenceAngle_ = f.angle;
  rb.referenceRotation_ = t.rotation();
  // The frame sits at the object's own position, so only the linear part matters. ApplyMass maps a
  // centre of mass set by hand through it, hence the new mass when the scale or mirroring changes.
  physics::Affine2 objectToBody = ToBodyFrame(f, t.LocalToWorld());
  objectToBody.t = {};
  if (!objectToBody.NearlyEquals(rb.objectToBody_, kPoseTolerance)) {
    rb.objectToBody_ = objectToBody;
    rb.massDirty_ = true;
  }
  // The frozen pose below is replaced as well; otherwise WriteBack would pull a frozen body back
  // to where it stood before it was placed here.
  rb.body_->SetTransform(physics::ToB2(f.p), f.angle);
  // Placed from outside the step: drawn where it was put, not sliding there.
  rb.lastPosition_ = rb.frozenPosition_ = rb.drawFromPosition_ = f.p;
  rb.lastAngle_ = rb.frozenAngle_ = rb.drawFromAngle_ = f.angle;
}

Rigidbody2D* PhysicsWorld::FindBody(GameObject* go) const {
  // Searches from the object itself upwards, so the nearest body wins. Bodies not registered in
  // this world are passed over, and an outer one is used instead.
  for (const Transform* t = &go->transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->world_ == this && rb->body_)
        return rb;
  return nullptr;
}

void PhysicsWorld::Attach(Collider2D& c, Rigidbody2D* rb) {
  // Runs while `c.body_` is still the old body, whose mass has to be marked dirty as its fixtures
  // go. It also comes before the static body is destroyed, which would free the fixtures with it.
  DestroyFixtures(c);
  if (c.body_)
    EraseFromList(c.body_->colliders_, &c);
  c.body_ = rb;
  if (rb) {
    rb->colliders_.push_back(&c);
    rb->massDirty_ = true;
    if (c.staticBody_)
      world_.DestroyBody(c.staticBody_);
    c.staticBody_ = nullptr;
  } else if (!c.staticBody_) {
    b2BodyDef def;
    c.staticBody_ = world_.CreateBody(&def);
  }
  c.shapeDirty_ = true;
}

void PhysicsWorld::SyncCollider(Collider2D& c) {
  Transform& t = c.transform();
  if (t.ConsumeChanged(Transform::kPhysicsBit))
    MarkObjectPose(c.gameObject());
  if (c.attachDirty_ || c.poseDirty_) {
    Rigidbody2D* rb = FindBody(c.gameObject());
    // A collider without a rigid body gets a static body of its own. The second condition covers a
    // new one: null equals null, yet there is nothing to hold its fixtures.
    if (rb != c.body_ || (!rb && !c.staticBody_))
      Attach(c, rb);
    c.attachDirty_ = false;
  }
  if (c.poseDirty_) {
    c.poseDirty_ = false;
    BodyFrame f;
    if (c.body_) {
      f = FrameOfBody(*c.body_->body_);
    } else {
      f = FrameOfObject(t);
      c.staticBody_->SetTransform(physics::ToB2(f.p), f.angle);
    }
    // For a collider on a body this is its place relative to that body, so one that moves along
    // with it keeps the same map and its fixtures. For a loose collider the frame is its own
    // object: moving or turning it only places the static body, and just a change of scale, shear
    // or mirroring rebuilds the shape.
    physics::Affine2 toBody = ToBodyFrame(f, t.LocalToWorld());
    if (!toBody.NearlyEquals(c.toBody_, kPoseTolerance)) {
      c.toBody_ = toBody;
      c.shapeDirty_ = true;
    }
  }
  if (c.shapeDirty_)
    BuildFixtures(c);

  int layer = c.gameObject()->layer();
  if (layer != c.fixtureLayer_) {
    c.fixtureLayer_ = layer;
    // Written before Refilter, because the library then asks ShouldCollide again, which reads the
    // layer from the slot.
    slots_[c.slot_].layer = layer;
    for (b2Fixture* f : c.fixtures_)
      f->Refilter();
  }
  if (c.isTrigger_ != c.fixtureTrigger_) {
    c.fixtureTrigger_ = c.isTrigger_;
    for (b2Fixture* f : c.fixtures_)
      f->SetSensor(c.isTrigger_);
    // Triggers do not count towards the body's thinnest piece, so ApplyMass has to work that out
    // again.
    if (c.body_)
      c.body_->massDirty_ = true;
    // The pieces keep touching; what changes is how the contact counts.
    QueuePairsOf(c.id());
  }
  Surface surface = SurfaceOf(c);
  if (surface.friction != c.fixtureFriction_ || surface.bounciness != c.fixtureBounciness_) {
    c.fixtureFriction_ = surface.friction;
    c.fixtureBounciness_ = surface.bounciness;
    for (b2Fixture* f : c.fixtures_) {
      f->SetFriction(surface.friction);
      f->SetRestitution(surface.bounciness);
    }
    // Touching contacts mixed the old values when they began.
    b2Body* owner = c.body_ ? c.body_->body_ : c.staticBody_;
    // The list holds the contacts of the whole body, which may carry other colliders, so only
    // those with this collider's slot are reset.
    for (b2ContactEdge* e = owner->GetContactList(); e; e = e->next) {
      if (e->contact->GetFixtureA()->GetUserData().pointer == c.slot_ ||
          e->contact->GetFixtureB()->GetUserData().pointer == c.slot_) {
        e->contact->ResetFriction();
        e->contact->ResetRestitution();
      }
    }
  }
}

void PhysicsWorld::DestroyFixtures(Collider2D& c) {
  // Newest first: the library keeps a body's fixtures newest first and searches that list.
  for (auto it = c.fixtures_.rbegin(); it != c.fixtures_.rend(); ++it)
    (*it)->GetBody()->DestroyFixture(*it);
  if (!c.fixtures_.empty() && c.body_)
    c.body_->massDirty_ = true;
  // `fixtures_[i]` is built from `pieces_[i]`; the two lists are shortened and emptied together to
  // keep that pairing.
  c.fixtures_.clear();
  c.pieces_.clear();
  c.momentsDirty_ = true;
}

namespace {
// Compares exactly, without a tolerance: a piece built again from the same input has the same
// numbers, and a small real change must still reach the library. Vertices beyond `count` are
// ignored.
bool SamePiece(const physics::Piece& a, const physics::Piece& b) {
  if (a.kind != b.kind || a.count != b.count || a.radius != b.radius)
    return false;
  for (int i = 0; i < a.count; ++i)
    if (a.v[i] != b.v[i])
      return false;
  return true;
}
}  // namespace

void PhysicsWorld::BuildFixtures(Collider2D& c) {
  c.shapeDirty_ = false;
  // Capped by the pieces that exist. After DestroyFixtures that is none, so a collider moved to
  // another body takes the full path below.
  size_t reuse = std::min(c.ReusablePieces(c.toBody_), c.pieces_.size());
  if (reuse > 0) {
    // Only the end of a growing stroke is built again; its moments are summed when the mass
    // needs them, which a stroke being drawn does not.
    for (size_t i = c.fixtures_.size(); i-- > reuse;)
      c.fixtures_[i]->GetBody()->DestroyFixture(c.fixtures_[i]);
    c.fixtures_.resize(reuse);
    c.pieces_.resize(reuse);
    c.BuildPieces(c.toBody_, c.pieces_);
    c.momentsDirty_ = true;
    CreateFixtures(c, reuse);
    return;
  }
  std::vector<physics::Piece> pieces;
  c.BuildPieces(c.toBody_, pieces);
  // A stroke grows at its end: the pieces that did not change keep their fixtures, and with
  // them their contacts.
  size_t keep = 0;
  // Only a common beginning is kept. With 4 old and 6 new pieces of which the first 3 agree,
  // `keep` is 3: old fixture 3 is destroyed, and pieces 3, 4 and 5 get new ones.
  while (keep < pieces.size() && keep < c.pieces_.size() &&
         SamePiece(pieces[keep], c.pieces_[keep]))
    ++keep;
  for (size_t i = c.fixtures_.size(); i-- > keep;)
    c.fixtures_[i]->GetBody()->DestroyFixture(c.fixtures_[i]);
  c.fixtures_.resize(keep);
  // Nothing changed at all, so the cached moments and the body's mass stay valid. A list that only
  // became shorter does not stop here, as its mass distribution has changed.
  if (keep == pieces.size() && keep == c.pieces_.size())
    return;
  c.pieces_ = std::move(pieces);
  c.momentsDirty_ = true;
  CreateFixtures(c, keep);
}

void PhysicsWorld::CreateFixtures(Collider2D& c, size_t from) {
  b2Body* target = c.body_ ? c.body_->body_ : c.staticBody_;
  // New pieces take the flags the others have; the checks after the build change them all.
  b2FixtureDef def;
  def.density = 0;  // mass comes from the rigid body, never from the pieces
  def.friction = c.fixtureFriction_;
  def.restitution = c.fixtureBounciness_;
  def.isSensor = c.fixtureTrigger_;
  def.userData.pointer = c.slot_;
  // CreateFixture copies the shape it is given, so one local of each kind serves the whole loop.
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2EdgeShape edge;
  c.fixtures_.reserve(c.pieces_.size());
  for (size_t i = from; i < c.pieces_.size(); ++i) {
    const physics::Piece& p = c.pieces_[i];
    switch (p.kind) {
      case physics::Piece::Kind::Circle:
        circle.m_p = physics::ToB2(p.v[0]);
        circle.m_radius = p.radius;
        def.shape = &circle;
        break;
      case physics::Piece::Kind::Polygon: {
        b2Vec2 v[physics::kMaxPieceVertices];
        for (int k = 0; k < p.count; ++k)
          v[k] = physics::ToB2(p.v[k]);
        polygon.Set(v, p.count);
        def.shape = &polygon;
        break;
      }
      case physics::Piece::Kind::Edge:
        edge.SetTwoSided(physics::ToB2(p.v[0]), physics::ToB2(p.v[1]));
        def.shape = &edge;
        break;
    }
    c.fixtures_.push_back(target->CreateFixture(&def));
  }
  if (c.body_)
    c.body_->massDirty_ = true;
}

const physics::MassMoments& PhysicsWorld::Moments(Collider2D& c) {
  // Summed on demand and kept until the pieces change, so a body with many colliders adds up again
  // only those that were rebuilt.
  if (c.momentsDirty_) {
    c.momentsDirty_ = false;
    c.moments_ = {};
    for (const physics::Piece& p : c.pieces_)
      c.moments_.Add(p);
  }
  return c.moments_;
}

void PhysicsWorld::ApplyMass(Rigidbody2D& rb) {
  physics::MassMoments m;
  rb.minThickness_ = 1e30f;
  for (Collider2D* c : rb.colliders_) {
    const physics::MassMoments& moments = Moments(*c);
    m.Add(moments);
    if (!c->fixtureTrigger_)  // triggers are never swept
      rb.minThickness_ = std::min(rb.minThickness_, moments.minThickness);
  }
  double mass = rb.mass();
  double cx = 0, cy = 0, second = 0, weight = 0;
  // The pieces decide only how the mass is spread; the total is the body's own. Edges count by
  // length only when there is no solid area. Two unit squares centred at (0, 0) and (2, 0) have
  // area 2 and ax = 2, so the centre is x = 1. Without any pieces the centre stays at the origin.
  if (m.area > 1e-12) {
    weight = m.area;
    cx = m.ax / weight;
    cy = m.ay / weight;
    second = m.areaInertia;
  } else if (m.length > 1e-12) {
    weight = m.length;
    cx = m.lx / weight;
    cy = m.ly / weight;
    second = m.lengthInertia;
  }
  Vec2 center{static_cast<float>(cx), static_cast<float>(cy)};
  if (!rb.autoCenterOfMass_)
    center = rb.objectToBody_.ApplyLinear(rb.centerOfMass_);
  rb.appliedCenter_ = center;
  double ccx = center.x, ccy = center.y;
  double offsetSq = ccx * ccx + ccy * ccy;
  // Parallel axis: the pieces' inertia about the chosen centre, scaled to the body's mass.
  double aboutCenter = 0;
  // For those two squares `second` is 1/6 + (1/6 + 4) = 4.333. About x = 1 this leaves 4.333 - 4 +
  // 2 = 2.333, and a mass of 4 over area 2 scales it to 4.667. The formula also holds for a centre
  // set by hand, away from the pieces' own.
  if (weight > 0) {
    double firstX = cx * weight, firstY = cy * weight;
    aboutCenter = mass / weight * (second - 2 * (ccx * firstX + ccy * firstY) + weight * offsetSq);
  }
  // The library takes the inertia about the body origin and subtracts m|c|^2 again in single
  // precision; it aborts unless the difference stays positive.
  aboutCenter = std::max({aboutCenter, mass * 1e-4, mass * offsetSq * 1e-4});
  b2MassData data;
  data.center = physics::ToB2(center);
  if (rb.frozen()) {
    // Zero inertia gives the library a body that cannot be turned, matching the huge mass that
    // keeps it from being pushed.
    data.mass = kFrozenMass;
    data.I = 0;
  } else {
    data.mass = static_cast<float>(mass);
    bool fixedRotation = rb.constraints_ == RigidbodyConstraints2D::FreezeRotation;
    data.I = fixedRotation ? 0.0f : static_cast<float>(aboutCenter + mass * offsetSq);
  }
  rb.body_->SetMassData(&data);
  // Tells SyncJoint that joints on this body must be updated for the new mass.
  ++rb.massVersion_;
}

void PhysicsWorld::SyncBodyState(Rigidbody2D& rb) {
  b2Body* b = rb.body_;
  if (rb.settingsDirty_) {
    rb.settingsDirty_ = false;
    b2BodyType type = BodyTypeToB2(rb.bodyType_);
    // SetType makes the library compute the mass from the fixtures' densities, which are zero
    // here, so the real mass has to be applied again.
    if (b->GetType() != type) {
      b->SetType(type);
      rb.massDirty_ = true;
    }
    b->SetGravityScale(rb.frozen() ? 0.0f : rb.gravityScale_);
    b->SetLinearDamping(std::max(rb.linearDrag_, 0.0f));
    b->SetAngularDamping(std::max(rb.angularDrag_, 0.0f));
    if (rb.frozen() != rb.appliedFrozen_) {
      rb.appliedFrozen_ = rb.frozen();
      // The pose at the moment of freezing is the one WriteBack restores after each step.
      rb.frozenPosition_ = physics::FromB2(b->GetPosition());
      rb.frozenAngle_ = b->GetAngle();
    }
  }
  if (rb.massDirty_) {
    rb.massDirty_ = false;
    if (b->GetType() == b2_dynamicBody)
      ApplyMass(rb);
  }
  bool dynamic = b->GetType() == b2_dynamicBody;
  bool moving = b->GetType() != b2_staticBody && !rb.frozen();
  // A pending velocity replaces the current one and an impulse then adds to it: velocity (2, 0)
  // with impulse (2, 0) on mass 2 gives (3, 0). The speed is read after both, so the sweeping
  // choice covers this step's motion.
  if (rb.hasPendingVelocity_) {
    rb.hasPendingVelocity_ = false;
    if (moving)
      b->SetLinearVelocity(physics::ToB2(rb.pendingVelocity_));
  }
  if (dynamic && moving) {
    if (rb.pendingImpulse_ != Vec2{})
      b->ApplyLinearImpulseToCenter(physics::ToB2(rb.pendingImpulse_), true);
    if (rb.pendingForce_ != Vec2{})
      b->ApplyForceToCenter(physics::ToB2(rb.pendingForce_), true);
    float speed = physics::FromB2(b->GetLinearVelocity()).Length();
    // With a thinnest piece of 0.1, moving more than 0.04 in a step turns sweeping on. An edge has
    // thickness 0, so any motion does; a body without solid pieces has 1e30 and is not swept.
    b->SetBullet(speed * kPhysicsStepSeconds > kSweptMotion * rb.minThickness_);
  }
  // Cleared even when not applied, so that pushes given to a frozen, static or kinematic body do
  // not pile up and act later.
  rb.pendingImpulse_ = rb.pendingForce_ = {};
  if (rb.frozen()) {
    b->SetLinearVelocity({0, 0});
    b->SetAngularVelocity(0);
  }
  // A kinematic body that stands still needs no fixture updates, and one with many pieces (a
  // stroke being drawn) would cost a lot. The library skips a sleeping body until a body
  // touching it wakes it for that step; sleep being off, nothing else puts a body to sleep.
  if (b->GetType() == b2_kinematicBody && b->IsAwake() && b->GetLinearVelocity() == b2Vec2_zero &&
      b->GetAngularVelocity() == 0)
    b->SetAwake(false);
}

void PhysicsWorld::SyncJoint(Joint2D& j) {
  Rigidbody2D* self = nullptr;
  for (const auto& c : j.gameObject()->components())
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->world_ == this && rb->body_)
      self = rb;
  Rigidbody2D* connected = j.connected();
  // No connected body means the anchor, while one that is named but not registered makes the joint
  // invalid until it is. A body joined to itself is refused as well, because the library aborts on
  // it.
  bool connectedReady = !connected || (connected->world_ == this && connected->body_);
  b2Body* other = connected && connectedReady ? connected->body_ : anchor_;
  bool valid = self && connectedReady && other != self->body_;
  // Also rebuilt when either library body is no longer the one the joint was made with.
  if (j.joint_ && (j.recreate_ || !valid || j.joint_->GetBodyA() != other ||
                   j.joint_->GetBodyB() != self->body_)) {
    world_.DestroyJoint(j.joint_);
    j.joint_ = nullptr;
  }
  j.recreate_ = false;
  if (!valid) {
    // Logged once per joint, as Sync comes by on every step. A connected body that is not ready is
    // waited for silently.
    if (!self && !j.reported_) {
      j.reported_ = true;
      LogError("{}: {} needs an enabled Rigidbody2D on its object", j.gameObject()->Path(),
               j.TypeName());
    }
    return;
  }
  if (!j.joint_) {
    j.joint_ = j.Create(*this, *self, other);
  } else if (j.dirty_ || j.massVersion_ != self->massVersion_) {
    j.Update(*j.joint_, *self);
  }
  j.dirty_ = false;
  j.massVersion_ = self->massVersion_;
}

// ---------------------------------------------------------------------------------------------
// The step

void PhysicsWorld::Step(float dt) {
  Sync();
  // A retyped, refiltered or moved body finds its new pairs only at the end of the library's
  // next step; looking now lets a pair that keeps touching touch again within this step, so
  // that the contact table sees no gap.
  const_cast<b2ContactManager&>(world_.GetContactManager()).FindNewContacts();
  world_.Step(dt, kVelocityIterations, kPositionIterations);
  // Poses go out before the events, so callbacks read transforms from this step. Both happen after
  // the library's step because it is locked during that time, and a callback may destroy bodies or
  // fixtures.
  WriteBack();
  Deliver();
}

void PhysicsWorld::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    // Only the last two steps' poses are drawn; the older one is forgotten here. A static body
    // keeps both the same, so that it starts still when it is made to move.
    rb->drawFromPosition_ = rb->lastPosition_;
    rb->drawFromAngle_ = rb->lastAngle_;
    if (b->GetType() == b2_staticBody)
      continue;
    Vec2 p = physics::FromB2(b->GetPosition());
    float angle = b->GetAngle();
    if (rb->frozen()) {
      // Whatever pushed it during the step is undone.
      if (p != rb->frozenPosition_ || angle != rb->frozenAngle_)
        b->SetTransform(physics::ToB2(rb->frozenPosition_), rb->frozenAngle_);
      b->SetLinearVelocity({0, 0});
      b->SetAngularVelocity(0);
      continue;
    }
    // An unmoved body leaves its transform untouched.
    if (p == rb->lastPosition_ && angle == rb->lastAngle_)
      continue;
    rb->lastPosition_ = p;
    rb->lastAngle_ = angle;
    Transform& t = rb->transform();
    const Vec3& euler = t.localEulerAngles();
    // A root object without tilt can take the angle directly. Otherwise the recorded rotation is
    // turned about z: from a reference of 30 degrees to an angle of 90, `half` is 30 degrees, the
    // half angle of a 60 degree turn. Either way the object's z position is kept.
    if (!t.parent() && euler.x == 0 && euler.y == 0) {
      t.SetLocalPosition({p.x, p.y, t.localPosition().z});
      t.SetLocalEulerAngles({0, 0, angle * kRad2Deg});
    } else {
      float half = (angle - rb->referenceAngle_) * 0.5f;
      Quat turn{std::cos(half), 0, 0, std::sin(half)};
      t.SetPosition({p.x, p.y, t.position().z});
      t.SetRotation(turn * rb->referenceRotation_);
    }
    // This write is our own. Left set, the bit would make the next SyncBodyPose treat the body as
    // placed from outside and reset the poses it is drawn between.
    t.ConsumeChanged(Transform::kPhysicsBit);
  }
}

// ---------------------------------------------------------------------------------------------
// Delivery: after the step, in pair order

void PhysicsWorld::Deliver() {
  // Colliders removed since the last delivery move to the older table and can still be resolved
  // below; those removed by a callback go into the emptied one and last through the next delivery.
  // This comes before the early return so that quiet steps let go of them too.
  departedBefore_.clear();
  departedBefore_.swap(departed_);
  if (changed_.empty())
    return;
  std::vector<PairKey> keys;
  // Taken out first, because callbacks can queue further pairs, which then wait for the next
  // delivery. Sorting makes the order of events depend on ids, not on the library's order of
  // contacts.
  keys.swap(changed_);
  std::sort(keys.begin(), keys.end());
  for (const PairKey& key : keys) {
    auto it = pairs_.find(key);
    if (it == pairs_.end() || !it->second.queued)
      continue;
    Pair& pair = it->second;
    pair.queued = false;
    Collider2D* a = Resolve(key.a, pair.slotA);
    Collider2D* b = Resolve(key.b, pair.slotB);
    // The entry is read, updated and perhaps erased before any callback runs, since a callback can
    // change the pair table. From solid to trigger gives an exit and then a trigger event; from
    // trigger to none gives no event.
    Touch was = pair.delivered;
    Touch now = Touch::None;
    if (a && b && pair.touching > 0)
      now = a->fixtureTrigger_ || b->fixtureTrigger_ ? Touch::Trigger : Touch::Solid;
    pair.delivered = now;
    if (now == Touch::None)
      pairs_.erase(it);
    if (now == was || !a || !b)
      continue;
    // Objects that were switched off get no events, though the new state is already recorded.
    if (!a->gameObject()->activeInHierarchy() || !b->gameObject()->activeInHierarchy())
      continue;
    // A callback may destroy either collider, so DeliverSide tests these references again before
    // each call.
    Ref<Collider2D> ra(a), rb(b);
    if (was == Touch::Solid) {
      DeliverSide(Event::Exit, ra, rb);
      DeliverSide(Event::Exit, rb, ra);
    }
    Event enter = now == Touch::Solid ? Event::Enter : Event::Trigger;
    if (now != Touch::None) {
      DeliverSide(enter, ra, rb);
      DeliverSide(enter, rb, ra);
    }
  }
}

void PhysicsWorld::DeliverSide(Event event, const Ref<Collider2D>& self,
                               const Ref<Collider2D>& other) {
  if (!self || !other)
    return;
  Collision2D info;
  // Told from the side of `self`: `collider` is what it ran into and `otherCollider` is itself.
  info.collider = other;
  info.rigidbody = other->body_;
  info.otherCollider = self;
  info.otherRigidbody = self->body_;
  info.gameObject = other->body_ ? other->body_->gameObject() : other->gameObject();
  // A collider on a child of its body reports to both objects, its own first; when they are the
  // same object it is told once.
  Ref<GameObject> receivers[2] = {self->gameObject(), nullptr};
  if (self->body_ && self->body_->gameObject() != self->gameObject())
    receivers[1] = self->body_->gameObject();
  std::vector<Ref<Component>> components;
  for (const Ref<GameObject>& go : receivers) {
    if (!go)
      continue;
    components.clear();
    // Copied first, as a callback may add or remove components while the list is walked.
    for (const auto& c : go->components())
      components.emplace_back(c.get());
    for (const Ref<Component>& rc : components) {
      if (!self || !other)
        return;
      Component* c = rc.get();
      if (!c || !go || !c->isActiveAndEnabled())
        continue;
      switch (event) {
        case Event::Enter:
          c->OnCollisionEnter2D(info);
          break;
        case Event::Exit:
          c->OnCollisionExit2D(info);
          break;
        case Event::Trigger:
          c->OnTriggerEnter2D(other.get());
          break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Queries

Collider2D* PhysicsWorld::OverlapPoint(Vec2 point, uint32_t layerMask) {
  Sync();
  struct Query : b2QueryCallback {
    const PhysicsWorld* world;
    b2Vec2 point;
    uint32_t mask;
    Collider2D* best = nullptr;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = world->slots_[f->GetUserData().pointer].collider;
      // The library offers candidates by bounding box, so the exact test follows. Triggers are
      // found here too, unlike in CircleCast.
      if (!c || !((mask >> c->gameObject()->layer()) & 1u) || !f->TestPoint(point))
        return true;
      // The lowest id wins whatever order the library reports in, so the query returns true each
      // time to go on to the end.
      if (!best || c->id() < best->id())
        best = c;
      return true;
    }
  } query;
  query.world = this;
  query.point = physics::ToB2(point);
  query.mask = layerMask;
  b2AABB box;
  box.lowerBound = query.point - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = query.point + b2Vec2(1e-4f, 1e-4f);
  world_.QueryAABB(&query, box);
  return query.best;
}

float PhysicsWorld::CircleCast(Vec2 from, float radius, Vec2 to, uint32_t layerMask,
                               const Collider2D* ignore) {
  Sync();
  struct Query : b2QueryCallback {
    const PhysicsWorld* world;
    const Collider2D* ignore;
    uint32_t mask;
    b2CircleShape circle;
    b2Vec2 start, translation;
    // The part of the way that is free, from 0 to 1, taken as the minimum over all shapes. A
    // circle of radius 1 going from x = 0 to 10 towards a wall at x = 5 stops near x = 4, giving
    // about 0.4.
    float free = 1;
    bool ReportFixture(b2Fixture* f) override {
      Collider2D* c = world->slots_[f->GetUserData().pointer].collider;
      if (!c || c == ignore || f->IsSensor() || !((mask >> c->gameObject()->layer()) & 1u))
        return true;
      for (int32 child = 0; child < f->GetShape()->GetChildCount(); ++child)
        free = std::min(free, FreeAgainst(*f, child));
      return true;
    }
    float FreeAgainst(const b2Fixture& f, int32 child) const {
      b2ShapeCastInput input;
      input.proxyA.Set(f.GetShape(), child);
      input.proxyB.Set(&circle, 0);
      input.transformA = f.GetBody()->GetTransform();
      input.transformB.Set(start, 0);
      input.translationB = translation;
      b2ShapeCastOutput output;
      if (b2ShapeCast(&output, &input))
        return output.lambda;
      // No hit, or already touching: then only a move away from the shape is free.
      b2DistanceInput near;
      near.proxyA = input.proxyA;
      near.proxyB = input.proxyB;
      near.transformA = input.transformA;
      near.transformB = input.transformB;
      // Without radii this measures from the circle's centre to the shape's core, so the radii are
      // added by hand below. A larger gap means that the cast simply missed.
      near.useRadii = false;
      b2SimplexCache cache;
      cache.count = 0;
      b2DistanceOutput gap;
      b2Distance(&gap, &cache, &near);
      if (gap.distance > circle.m_radius + f.GetShape()->m_radius)
        return 1;
      b2Vec2 away = gap.pointB - gap.pointA;
      // Centre 0.9 above a floor with radius 1: moving along it or upwards has a dot product of at
      // least 0 and is free, moving down is blocked. At distance 0 there is no direction to judge
      // by, so it counts as blocked.
      return gap.distance > 0 && b2Dot(away, translation) >= 0 ? 1 : 0;
    }
  } query;
  query.world = this;
  query.ignore = ignore;
  query.mask = layerMask;
  query.circle.m_radius = radius;
  query.start = physics::ToB2(from);
  query.translation = physics::ToB2(to) - query.start;
  b2Vec2 end = physics::ToB2(to);
  b2AABB box;
  // Covers the circle at both ends and thus everywhere between them.
  box.lowerBound = b2Min(query.start, end) - b2Vec2(radius, radius);
  box.upperBound = b2Max(query.start, end) + b2Vec2(radius, radius);
  world_.QueryAABB(&query, box);
  return query.free;
}

void PhysicsWorld::ForEachShape(const std::function<void(const PhysicsShapeView&)>& visit) const {
  // One buffer serves every shape, so the points in a view hold only during its visit. Nothing is
  // synced here: the shapes appear as the library last had them.
  Vec2 points[b2_maxPolygonVertices];
  for (const Collider2D* c : colliders_) {
    PhysicsShapeView view;
    view.collider = c;
    view.isTrigger = c->fixtureTrigger_;
    view.bodyType = c->body_ ? c->body_->bodyType_ : RigidbodyType2D::Static;
    for (const b2Fixture* f : c->fixtures_) {
      const b2Transform& xf = f->GetBody()->GetTransform();
      const b2Shape* shape = f->GetShape();
      view.points = points;
      switch (shape->GetType()) {
        case b2Shape::e_circle: {
          auto* s = static_cast<const b2CircleShape*>(shape);
          view.kind = PhysicsShapeView::Kind::Circle;
          view.center = physics::FromB2(b2Mul(xf, s->m_p));
          view.radius = s->m_radius;
          view.count = 0;
          break;
        }
        case b2Shape::e_polygon: {
          auto* s = static_cast<const b2PolygonShape*>(shape);
          view.kind = PhysicsShapeView::Kind::Polygon;
          view.count = s->m_count;
          for (int i = 0; i < s->m_count; ++i)
            points[i] = physics::FromB2(b2Mul(xf, s->m_vertices[i]));
          break;
        }
        case b2Shape::e_edge: {
          auto* s = static_cast<const b2EdgeShape*>(shape);
          view.kind = PhysicsShapeView::Kind::Edge;
          view.count = 2;
          points[0] = physics::FromB2(b2Mul(xf, s->m_vertex1));
          points[1] = physics::FromB2(b2Mul(xf, s->m_vertex2));
          break;
        }
        default:
          // Continues the fixture loop, so shapes of other kinds are skipped without a visit.
          continue;
      }
      visit(view);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The engine's system

void PhysicsSystem::PhysicsStep(float step) {
  if (world_)
    world_->Step(step);
}

void PhysicsSystem::SceneUnloading(Scene& scene) {
  // Objects kept across the load move into the next scene's world.
  carried_ = world_ ? world_->RegisteredOutside(scene) : std::vector<Ref<Component>>{};
  // Destroyed only after the survivors are collected, as its lists go with it; its destructor
  // detaches them for the next world.
  world_.reset();
}

void PhysicsSystem::SceneCreated(Scene&) {
  world_ = std::make_unique<PhysicsWorld>();
  for (const Ref<Component>& ref : carried_) {
    Component* c = ref.get();
    // Whatever was destroyed or disabled since the unloading is left out.
    if (!c || !c->isActiveAndEnabled())
      continue;
    if (auto* rb = dynamic_cast<Rigidbody2D*>(c))
      world_->Add(*rb);
    else if (auto* col = dynamic_cast<Collider2D*>(c))
      world_->Add(*col);
    else if (auto* j = dynamic_cast<Joint2D*>(c))
      world_->Add(*j);
  }
  carried_.clear();
}

namespace {
// Exists for its initializer, which registers the system during static initialization; the value
// itself is not read.
[[maybe_unused]] const bool registered =
    RegisterSystem("physics", 100, [] { return std::make_unique<PhysicsSystem>(); });
}

}  // namespace ink
