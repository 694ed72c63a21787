/*
 * Holds what game code asks of a rigid body until the physics world takes it over. Setters for
 * type, mass, centre, gravity and constraints store a value and raise settingsDirty_ or
 * massDirty_; velocities, forces and impulses gather in pending members, of which velocity()
 * already counts all but the forces. Position and rotation go through the transform, so moving the
 * body means moving its object. DrawMotion goes the other way, from the poses around the last step
 * to a blended one for drawing.
 */
#include "platform/physics/physics_body.h"

#include <algorithm>
#include <cmath>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_world.h"

namespace ink {

INK_REGISTER_COMPONENT(Rigidbody2D);

namespace {
constexpr float kMinMass = 1e-4f;
constexpr float kMaxMass = 1e9f;

bool BodyValueOk(const Rigidbody2D& rb, Vec2 v, const char* what) {
  if (physics::IsFinite(v))
    return true;
  LogError("{}: Rigidbody2D {} is not a number; ignored", rb.gameObject()->Path(), what);
  return false;
}
}  // namespace

void Rigidbody2D::Fields(FieldVisitor& v) {
  v.Field("bodyType", bodyType_, kRigidbodyType2DNames);
  v.Field("mass", mass_);
  v.Field("gravityScale", gravityScale_);
  v.Field("autoCenterOfMass", autoCenterOfMass_);
  v.Field("centerOfMass", centerOfMass_);
  v.Field("constraints", constraints_, kRigidbodyConstraints2DNames);
  v.Field("linearDrag", linearDrag_);
  v.Field("angularDrag", angularDrag_);
}

void Rigidbody2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->Add(*this);
}

void Rigidbody2D::OnDisable() {
  // The body leaves the world it was added to, whichever one is current by now.
  if (world_)
    world_->Remove(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
  bodyType_ = type;
  settingsDirty_ = massDirty_ = true;
}

float Rigidbody2D::mass() const {
  if (std::isnan(mass_))
    return 1;
  // mass_ keeps the raw value and the range is applied on each read, so a mass of 0 reads as
  // 0.0001. NaN is caught above because std::clamp would hand it back unchanged.
  return std::clamp(mass_, kMinMass, kMaxMass);
}

void Rigidbody2D::SetMass(float mass) {
  if (std::isnan(mass)) {
    LogError("{}: Rigidbody2D mass is not a number; ignored", gameObject()->Path());
    return;
  }
  mass_ = mass;
  massDirty_ = true;
}

Vec2 Rigidbody2D::centerOfMass() const {
  if (!autoCenterOfMass_)
    return centerOfMass_;
  // The applied centre is in body space, so the object's scale and mirror are undone to give a
  // local point.
  return objectToBody_.InverseLinear(appliedCenter_);
}

void Rigidbody2D::SetCenterOfMass(Vec2 localPoint) {
  if (!BodyValueOk(*this, localPoint, "centre of mass"))
    return;
  float limit = physics::kMaxCoordinate;
  centerOfMass_ = {std::clamp(localPoint.x, -limit, limit),
                   std::clamp(localPoint.y, -limit, limit)};
  autoCenterOfMass_ = false;
  massDirty_ = true;
}

void Rigidbody2D::SetGravityScale(float scale) {
  if (!std::isfinite(scale)) {
    LogError("{}: Rigidbody2D gravity scale is not a number; ignored", gameObject()->Path());
    return;
  }
  gravityScale_ = scale;
  settingsDirty_ = true;
}

void Rigidbody2D::SetConstraints(RigidbodyConstraints2D constraints) {
  constraints_ = constraints;
  settingsDirty_ = massDirty_ = true;
}

Vec2 Rigidbody2D::velocity() const {
  if (bodyType_ == RigidbodyType2D::Static || frozen())
    return {};
  Vec2 v = pendingVelocity_;
  if (!hasPendingVelocity_ && body_)
    v = physics::FromB2(body_->GetLinearVelocity());
  // An impulse changes velocity by impulse / mass: at (2, 0) with mass 2, a pending impulse of (4,
  // 0) already reads as (4, 0).
  if (bodyType_ == RigidbodyType2D::Dynamic)
    v += pendingImpulse_ / mass();
  return v;
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
  if (!BodyValueOk(*this, velocity, "velocity"))
    return;
  pendingVelocity_ = velocity;
  hasPendingVelocity_ = true;
  // A set velocity replaces the impulses gathered before it, and later ones add to it. With mass
  // 2, impulse (4, 0) then velocity (1, 0) gives (1, 0); the other order gives (3, 0).
  pendingImpulse_ = {};
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode2D mode) {
  if (!BodyValueOk(*this, force, "force"))
    return;
  if (mode == ForceMode2D::Impulse)
    pendingImpulse_ += force;
  else
    pendingForce_ += force;
}

Vec2 Rigidbody2D::position() const {
  return transform().position().xy();
}

void Rigidbody2D::SetPosition(Vec2 position) {
  if (!BodyValueOk(*this, position, "position"))
    return;
  transform().SetPosition({position.x, position.y, transform().position().z});
}

float Rigidbody2D::rotation() const {
  return transform().eulerAngles().z;
}

void Rigidbody2D::SetRotation(float degrees) {
  if (!std::isfinite(degrees)) {
    LogError("{}: Rigidbody2D rotation is not a number; ignored", gameObject()->Path());
    return;
  }
  Vec3 euler = transform().eulerAngles();
  transform().SetEulerAngles({euler.x, euler.y, degrees});
}

std::optional<Affine> Rigidbody2D::DrawMotion(float fraction) const {
  if (!body_ || bodyType_ == RigidbodyType2D::Static)
    return std::nullopt;
  Affine motion;
  // A transform changed since the world last caught up holds a pose set by code: no step has
  // moved the body from it yet.
  if (frozen() || transform().HasChanged(Transform::kPhysicsBit))
    return motion;
  // The short way round, also should an angle come back wrapped.
  float turn = std::remainder(lastAngle_ - drawFromAngle_, 2 * kPi);
  if (turn == 0 && drawFromPosition_ == lastPosition_)
    return motion;
  // The body turns about its centre of mass, which the blend moves in a straight line; its
  // origin, often far from it (a stroke body's is the world origin), swings round it.
  Vec2 local = physics::FromB2(body_->GetLocalCenter());
  auto centre = [local](Vec2 origin, float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    return origin + Vec2{c * local.x - s * local.y, s * local.x + c * local.y};
  };
  Vec2 last = centre(lastPosition_, lastAngle_);
  Vec2 from = centre(drawFromPosition_, drawFromAngle_);
  float behind = 1 - std::clamp(fraction, 0.0f, 1.0f);
  // At fraction 0.25 the drawing is 0.75 of a step behind: a centre that went from (0, 0) to (4,
  // 0) is drawn at (1, 0).
  Vec2 drawn = last + (from - last) * behind;
  float back = -turn * behind;
  float c = std::cos(back), s = std::sin(back);
  // m[0] and m[1] are the images of the x and y axes, hence the place of the minus sign. The
  // translation is chosen so that the centre at `last` lands on `drawn`.
  motion.m[0][0] = c, motion.m[0][1] = s;
  motion.m[1][0] = -s, motion.m[1][1] = c;
  motion.t = {drawn.x - (c * last.x - s * last.y), drawn.y - (s * last.x + c * last.y), 0};
  return motion;
}

}  // namespace ink
