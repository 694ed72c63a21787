#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"

class b2Body;
class b2Joint;

namespace ink {

class PhysicsWorld;
class Rigidbody2D;

/// Base of the joints. A joint acts on the `Rigidbody2D` of its own object; disabling the
/// component releases it, enabling it joins again where the bodies are then.
class Joint2D : public Component {
 public:
  void OnEnable() override;
  void OnDisable() override;

 protected:
  /// Its parameters changed: they are handed over at the next physics step.
  void MarkDirty() { dirty_ = true; }
  /// Its anchors or bodies changed: the joint is made again at the next physics step.
  void MarkRecreate() { recreate_ = true; }
  /// Makes the library joint between the own body and `other` (the fixture-less world anchor
  /// when there is no connected body); nullptr when it cannot be made.
  virtual b2Joint* Create(PhysicsWorld& world, Rigidbody2D& self, b2Body* other) = 0;
  /// Hands changed parameters to an existing joint.
  virtual void Update(b2Joint& joint, Rigidbody2D& self) = 0;
  /// The body at the other end, or nullptr for the world.
  virtual Rigidbody2D* connected() const { return nullptr; }

 private:
  friend class PhysicsWorld;
  PhysicsWorld* world_ = nullptr;
  b2Joint* joint_ = nullptr;
  bool dirty_ = true;
  bool recreate_ = false;
  uint32_t massVersion_ = 0;
  bool reported_ = false;
};

/// Pulls a point of its body towards a world target like a damped spring, with at most
/// `maxForce`. JSON fields: "anchor" (object-local point), "target", "autoConfigureTarget"
/// (the target starts at the anchor; setting a target turns it off), "maxForce" (1000),
/// "frequency" (5 Hz), "dampingRatio" (1).
class TargetJoint2D : public Joint2D {
  INK_COMPONENT(TargetJoint2D)
 public:
  void Fields(FieldVisitor& v) override;

  Vec2 target() const { return target_; }
  void SetTarget(Vec2 target);
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  float maxForce() const { return maxForce_; }
  void SetMaxForce(float force);
  float frequency() const { return frequency_; }
  void SetFrequency(float hertz);
  float dampingRatio() const { return dampingRatio_; }
  void SetDampingRatio(float ratio);

 protected:
  b2Joint* Create(PhysicsWorld& world, Rigidbody2D& self, b2Body* other) override;
  void Update(b2Joint& joint, Rigidbody2D& self) override;

 private:
  void Tune(b2Joint& joint, Rigidbody2D& self) const;

  Vec2 anchor_;
  Vec2 target_;
  bool autoConfigureTarget_ = true;
  float maxForce_ = 1000;
  float frequency_ = 5;
  float dampingRatio_ = 1;
};

/// Angle limits of a hinge, in degrees.
struct JointAngleLimits2D {
  float min = 0;
  float max = 0;
  void Fields(FieldVisitor& v);
};

/// Lets its body turn about a point shared with a connected body, or with the world. JSON
/// fields: "connectedBody" (link; none: the world), "anchor" (object-local point),
/// "connectedAnchor" (in the connected body's space, or a world point),
/// "autoConfigureConnectedAnchor" (true: the connected anchor is where the anchor is when the
/// joint is made), "useLimits", "limits" {"min", "max"}: the body's turn relative to the
/// connected body since the joint was made, counter-clockwise, in degrees.
class HingeJoint2D : public Joint2D {
  INK_COMPONENT(HingeJoint2D)
 public:
  void Fields(FieldVisitor& v) override;

  Rigidbody2D* connectedBody() const { return connectedBody_.get(); }
  void SetConnectedBody(Rigidbody2D* body);
  Vec2 anchor() const { return anchor_; }
  void SetAnchor(Vec2 anchor);
  bool useLimits() const { return useLimits_; }
  void SetUseLimits(bool use);
  JointAngleLimits2D limits() const { return limits_; }
  void SetLimits(JointAngleLimits2D limits);

 protected:
  b2Joint* Create(PhysicsWorld& world, Rigidbody2D& self, b2Body* other) override;
  void Update(b2Joint& joint, Rigidbody2D& self) override;
  Rigidbody2D* connected() const override { return connectedBody_.get(); }

 private:
  Ref<Rigidbody2D> connectedBody_;
  Vec2 anchor_;
  Vec2 connectedAnchor_;
  bool autoConfigureConnectedAnchor_ = true;
  bool useLimits_ = false;
  JointAngleLimits2D limits_;
};

}  // namespace ink
