/*
 * Turns the joint components into Box2D mouse and revolute joints. Setters only store a value and
 * mark the joint: dirty where the existing Box2D joint can take the change, recreate where the
 * value is fixed at its creation. The physics world later calls Create or Update with the bodies.
 * Both Create methods finish with the same tuning code that Update uses, so a new joint starts
 * with the current parameters.
 */
#include "platform/physics/physics_joints.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace ink {

INK_REGISTER_COMPONENT(TargetJoint2D);
INK_REGISTER_COMPONENT(HingeJoint2D);

namespace {

// On false the setters return before storing, so the previous value stays in force.
bool JointValueOk(const Component& c, float value, const char* what) {
  if (std::isfinite(value))
    return true;
  LogError("{}: {} {} is not a number; ignored", c.gameObject()->Path(), c.TypeName(), what);
  return false;
}

bool JointValueOk(const Component& c, Vec2 value, const char* what) {
  // A bad x stops the check, so a vector logs one error at most.
  return JointValueOk(c, value.x, what) && JointValueOk(c, value.y, what);
}

// Also covers values that came in through Fields, which bypasses the setters' checks: -3 and NaN
// both become 0.
float NonNegativeOrZero(float v) {
  return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
}

}  // namespace

void Joint2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->Add(*this);
}

void Joint2D::OnDisable() {
  // Leaves through the stored world, because Current() could be null or another world by now.
  if (world_)
    world_->Remove(*this);
}

// ---------------------------------------------------------------------------------------------

void TargetJoint2D::Fields(FieldVisitor& v) {
  v.Field("anchor", anchor_);
  v.Field("target", target_);
  v.Field("autoConfigureTarget", autoConfigureTarget_);
  v.Field("maxForce", maxForce_);
  v.Field("frequency", frequency_);
  v.Field("dampingRatio", dampingRatio_);
}

void TargetJoint2D::SetTarget(Vec2 target) {
  if (!JointValueOk(*this, target, "target"))
    return;
  target_ = target;
  // Left on, the next Create would overwrite this target with the anchor.
  autoConfigureTarget_ = false;
  MarkDirty();
}

void TargetJoint2D::SetAnchor(Vec2 anchor) {
  if (!JointValueOk(*this, anchor, "anchor"))
    return;
  anchor_ = anchor;
  // Tune never hands over the anchor, so a new joint is needed.
  MarkRecreate();
}

void TargetJoint2D::SetMaxForce(float force) {
  if (JointValueOk(*this, force, "max force")) {
    // A negative force is stored as given and counts as 0 in Tune.
    maxForce_ = force;
    MarkDirty();
  }
}

void TargetJoint2D::SetFrequency(float hertz) {
  if (JointValueOk(*this, hertz, "frequency")) {
    frequency_ = hertz;
    MarkDirty();
  }
}

void TargetJoint2D::SetDampingRatio(float ratio) {
  if (JointValueOk(*this, ratio, "damping ratio")) {
    dampingRatio_ = ratio;
    MarkDirty();
  }
}

b2Joint* TargetJoint2D::Create(PhysicsWorld& world, Rigidbody2D& self, b2Body* other) {
  b2Body* body = self.body_;
  // Two steps: object-local to body-local through objectToBody_, then to world through the body's
  // present pose.
  b2Vec2 anchorWorld = body->GetWorldPoint(physics::ToB2(self.objectToBody_.ApplyLinear(anchor_)));
  // The flag stays on, so each re-creation moves the target to where the anchor is then.
  if (autoConfigureTarget_ || !std::isfinite(target_.x) || !std::isfinite(target_.y))
    target_ = {anchorWorld.x, anchorWorld.y};
  b2MouseJointDef def;
  def.bodyA = other;
  def.bodyB = body;
  // The pulled point of the body is where the definition's target lies when it is made.
  def.target = anchorWorld;
  auto* joint = static_cast<b2MouseJoint*>(world.box2d().CreateJoint(&def));
  // Must follow CreateJoint: the joint has taken its grip point from def.target, and Tune now sets
  // the real target.
  Tune(*joint, self);
  return joint;
}

void TargetJoint2D::Update(b2Joint& joint, Rigidbody2D& self) {
  Tune(joint, self);
}

void TargetJoint2D::Tune(b2Joint& joint, Rigidbody2D& self) const {
  auto& mouse = static_cast<b2MouseJoint&>(joint);
  // A damped spring on the body's own mass, so that the feel does not depend on the mass.
  float omega = 2.0f * b2_pi * NonNegativeOrZero(frequency_);
  // At 5 Hz omega is about 31.4; with mass 2 and ratio 1 the stiffness is about 1974 and the
  // damping about 126. Both contain the mass, so a change of mass needs another Tune.
  float mass = self.mass();
  mouse.SetStiffness(mass * omega * omega);
  mouse.SetDamping(2.0f * mass * NonNegativeOrZero(dampingRatio_) * omega);
  mouse.SetMaxForce(NonNegativeOrZero(maxForce_));
  mouse.SetTarget(physics::ToB2(target_));
}

// ---------------------------------------------------------------------------------------------

void JointAngleLimits2D::Fields(FieldVisitor& v) {
  v.Field("min", min);
  v.Field("max", max);
}

void HingeJoint2D::Fields(FieldVisitor& v) {
  v.Field("connectedBody", connectedBody_);
  v.Field("anchor", anchor_);
  v.Field("connectedAnchor", connectedAnchor_);
  v.Field("autoConfigureConnectedAnchor", autoConfigureConnectedAnchor_);
  v.Field("useLimits", useLimits_);
  v.Field("limits", limits_);
}

void HingeJoint2D::SetConnectedBody(Rigidbody2D* body) {
  connectedBody_.Reset(body);
  MarkRecreate();
}

void HingeJoint2D::SetAnchor(Vec2 anchor) {
  if (!JointValueOk(*this, anchor, "anchor"))
    return;
  anchor_ = anchor;
  MarkRecreate();
}

void HingeJoint2D::SetUseLimits(bool use) {
  useLimits_ = use;
  MarkDirty();
}

void HingeJoint2D::SetLimits(JointAngleLimits2D limits) {
  // Both ends are checked before storing, so one bad value leaves the old pair whole.
  if (!JointValueOk(*this, limits.min, "limit") || !JointValueOk(*this, limits.max, "limit"))
    return;
  limits_ = limits;
  MarkDirty();
}

b2Joint* HingeJoint2D::Create(PhysicsWorld& world, Rigidbody2D& self, b2Body* other) {
  b2Body* body = self.body_;
  b2Vec2 localB = physics::ToB2(self.objectToBody_.ApplyLinear(anchor_));
  b2Vec2 worldAnchor = body->GetWorldPoint(localB);
  Rigidbody2D* connected = connectedBody_.get();
  // Without a connected body the point passes unchanged as the other body's local anchor, which
  // relies on that body sitting unrotated at the world origin.
  auto toConnected = [&](Vec2 p) {
    return connected ? connected->objectToBody_.ApplyLinear(p) : p;
  };
  if (autoConfigureConnectedAnchor_ || !std::isfinite(connectedAnchor_.x) ||
      !std::isfinite(connectedAnchor_.y)) {
    b2Vec2 local = other->GetLocalPoint(worldAnchor);
    // Stored in the connected object's space, so toConnected below undoes the inverse: with a
    // scale of 2, body point (3, 0) is kept as (1.5, 0) and maps back to (3, 0).
    connectedAnchor_ = connected ? connected->objectToBody_.InverseLinear(physics::FromB2(local))
                                 : Vec2{worldAnchor.x, worldAnchor.y};
  }
  b2RevoluteJointDef def;
  def.bodyA = other;
  def.bodyB = body;
  def.localAnchorA = physics::ToB2(toConnected(connectedAnchor_));
  def.localAnchorB = localB;
  // Makes the present pose angle zero for the limits. With the body at 50 degrees and the other at
  // 20, the reference is 30; a later difference of 45 counts as 15. Each re-creation sets a new
  // zero.
  def.referenceAngle = body->GetAngle() - other->GetAngle();
  auto* joint = static_cast<b2RevoluteJoint*>(world.box2d().CreateJoint(&def));
  Update(*joint, self);
  return joint;
}

void HingeJoint2D::Update(b2Joint& joint, Rigidbody2D&) {
  auto& hinge = static_cast<b2RevoluteJoint&>(joint);
  float lower = std::isfinite(limits_.min) ? limits_.min * kDeg2Rad : 0;
  float upper = std::isfinite(limits_.max) ? limits_.max * kDeg2Rad : 0;
  // Box2D requires lower <= upper, so limits of 45 and -30 become -30 to 45.
  if (lower > upper)
    std::swap(lower, upper);
  hinge.SetLimits(lower, upper);
  hinge.EnableLimit(useLimits_);
}

}  // namespace ink
