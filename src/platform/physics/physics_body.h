#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/physics/physics_shapes.h"

class b2Body;

namespace ink {

class Collider2D;
class Joint2D;
class PhysicsWorld;

/// How a rigid body moves: under forces, by its velocity only, or not at all.
enum class RigidbodyType2D : int32_t { Dynamic, Kinematic, Static };
inline constexpr const char* kRigidbodyType2DNames[] = {"Dynamic", "Kinematic", "Static"};

/// Motion a rigid body is kept from: turning, or everything (position and rotation).
enum class RigidbodyConstraints2D : int32_t { None, FreezeRotation, FreezeAll };
inline constexpr const char* kRigidbodyConstraints2DNames[] = {"None", "FreezeRotation",
                                                               "FreezeAll"};

/// A force spread over the next physics step, or a change of momentum at once.
enum class ForceMode2D : int32_t { Force, Impulse };

/// A 2D rigid body. It moves its object: every physics step writes the body's pose back to
/// the transform, and moving the transform (or any ancestor) moves the body. The colliders of
/// the object and of its descendants that have no body of their own belong to it.
///
/// The body owns its mass and centre of mass; its colliders only give the shape of its
/// rotational inertia. JSON fields: "bodyType" ("Dynamic", "Kinematic", "Static"), "mass",
/// "gravityScale", "centerOfMass" (object-local point, used when "autoCenterOfMass" is false;
/// by default the centre is the colliders' centroid), "constraints" ("None",
/// "FreezeRotation", "FreezeAll"), "linearDrag", "angularDrag".
///
/// Changes made in game code take effect at the next physics step (or the next query); a
/// frozen body keeps its type and its contacts but neither moves nor turns.
class Rigidbody2D : public Component {
  INK_COMPONENT(Rigidbody2D)
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  RigidbodyType2D bodyType() const { return bodyType_; }
  void SetBodyType(RigidbodyType2D type);

  /// The mass, kept within [0.0001, 1e9].
  float mass() const;
  /// Sets the mass; a mass set while the body is not dynamic holds once it is.
  void SetMass(float mass);

  /// The centre of mass in the object's local space: the explicit one, or the colliders'
  /// centroid as last applied.
  Vec2 centerOfMass() const;
  /// Sets an explicit centre of mass in the object's local space.
  void SetCenterOfMass(Vec2 localPoint);

  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);

  RigidbodyConstraints2D constraints() const { return constraints_; }
  void SetConstraints(RigidbodyConstraints2D constraints);

  /// Linear velocity of the centre of mass; always zero for a static or frozen body.
  Vec2 velocity() const;
  void SetVelocity(Vec2 velocity);

  /// Pushes the body at its centre of mass; ignored unless it is dynamic and not frozen.
  void AddForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);

  /// The object's world position (the body's origin).
  Vec2 position() const;
  /// Moves the object, and with it the body, keeping its z.
  void SetPosition(Vec2 position);
  /// The object's world rotation about z, in degrees.
  float rotation() const;
  /// Turns the object, and with it the body, about z, keeping its other angles.
  void SetRotation(float degrees);

  /// Where the renderer draws the object when game time is `fraction` (0 to 1) of a step past
  /// the last physics step: the body's pose blended from before that step to after it, as a
  /// move in world space from where its transform is. Identity for a body that is frozen,
  /// stands still, or was placed by code since the step (it is drawn where it was put);
  /// nullopt for a static body or one outside a world, which is drawn as its parent is.
  std::optional<Affine> DrawMotion(float fraction) const;

 private:
  friend class PhysicsWorld;
  friend class TargetJoint2D;
  friend class HingeJoint2D;

  bool frozen() const { return constraints_ == RigidbodyConstraints2D::FreezeAll; }

  // Editor-set fields.
  RigidbodyType2D bodyType_ = RigidbodyType2D::Dynamic;
  float mass_ = 1;
  float gravityScale_ = 1;
  Vec2 centerOfMass_;
  bool autoCenterOfMass_ = true;
  RigidbodyConstraints2D constraints_ = RigidbodyConstraints2D::None;
  float linearDrag_ = 0;
  float angularDrag_ = 0.05f;

  // Requests not yet handed to the physics world.
  bool hasPendingVelocity_ = false;
  Vec2 pendingVelocity_;
  Vec2 pendingForce_;
  Vec2 pendingImpulse_;

  // Kept by the physics world.
  PhysicsWorld* world_ = nullptr;
  b2Body* body_ = nullptr;
  std::vector<Collider2D*> colliders_;
  bool settingsDirty_ = true;
  bool massDirty_ = true;
  bool poseDirty_ = true;
  uint32_t massVersion_ = 0;
  /// The transform pose when it was last read: written-back poses turn it by the body's
  /// rotation since then, so that tilts and mirrors of the object survive.
  float referenceAngle_ = 0;
  Quat referenceRotation_;
  Vec2 lastPosition_;
  float lastAngle_ = 0;
  /// The pose before the last step, or the one the body was placed at since: drawing blends
  /// from it to the last pose.
  Vec2 drawFromPosition_;
  float drawFromAngle_ = 0;
  /// The object's own scale and mirror in body space; maps object-local points to the body.
  physics::Affine2 objectToBody_;
  Vec2 appliedCenter_;
  bool appliedFrozen_ = false;
  Vec2 frozenPosition_;
  float frozenAngle_ = 0;
  float minThickness_ = 1e30f;
};

}  // namespace ink
