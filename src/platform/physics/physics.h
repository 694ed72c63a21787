#pragma once

// physics: one Box2D world per scene, rigid bodies, colliders, joints and queries; game code
// never runs inside the library's step and contacts are delivered after it. Uses base and
// core, and render for its debug overlay.

// The game's 2D physics: rigid bodies, colliders, joints, contacts and queries.
//
// One world per scene, gravity (0, -9.81), stepped every fixed step of 0.02 s after the
// components' FixedUpdate. After each step the bodies' poses are written to their transforms
// and the contacts that began or ended are delivered, in a fixed order, to the components of
// each collider's object and (when different) of its body's object:
//   OnCollisionEnter2D / OnCollisionExit2D  for two solid colliders,
//   OnTriggerEnter2D                        when one of them is a trigger.
// A contact is counted per pair of colliders, however many pieces each is made of, so
// rebuilding a collider while it keeps touching delivers nothing. Contacts need a dynamic
// body on one side (a frozen body is still dynamic). Events whose objects are gone or inactive
// by delivery time are dropped; callbacks may destroy, move, re-layer or retype anything.

#include <cstdint>
#include <functional>

#include "platform/core/object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_colliders.h"
#include "platform/physics/physics_joints.h"

namespace ink {

class GameObject;

/// What a receiver of OnCollisionEnter2D / OnCollisionExit2D is told about the contact.
struct Collision2D {
  /// The collider on the other side, and its body (empty when it has none).
  Ref<Collider2D> collider;
  Ref<Rigidbody2D> rigidbody;
  /// The receiver's own collider and body.
  Ref<Collider2D> otherCollider;
  Ref<Rigidbody2D> otherRigidbody;
  /// The other side's body's object, or its collider's object when it has no body.
  Ref<GameObject> gameObject;
};

/// One collider piece in world space, for drawing the colliders.
struct PhysicsShapeView {
  enum class Kind { Polygon, Circle, Edge };
  Kind kind = Kind::Polygon;
  /// Polygon vertices (counter-clockwise) or the edge's two ends.
  const Vec2* points = nullptr;
  int count = 0;
  Vec2 center;
  float radius = 0;
  bool isTrigger = false;
  /// The body's type; static for colliders without a body.
  RigidbodyType2D bodyType = RigidbodyType2D::Static;
  const Collider2D* collider = nullptr;
};

namespace Physics2D {

inline constexpr uint32_t kAllLayers = 0xFFFFFFFFu;

/// Whether objects on layers `a` and `b` pass through each other. Holds for the whole run;
/// changing it refilters the contacts at the next step.
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);

/// The first collider (in creation order) on a layer of `layerMask` that contains `point`,
/// triggers included, or nullptr. Edges contain no point.
Collider2D* OverlapPoint(Vec2 point, uint32_t layerMask = kAllLayers);

/// How far a circle of `radius` moved from `from` towards `to` gets before it touches a solid
/// collider on a layer of `layerMask` (triggers and `ignore` pass): 1 when the way is free, 0
/// when it starts against one and moves into it.
float CircleCast(Vec2 from, float radius, Vec2 to, uint32_t layerMask,
                 const Collider2D* ignore = nullptr);

/// Visits every collider piece of the running scene's world as it was after the last step.
void ForEachShape(const std::function<void(const PhysicsShapeView&)>& visit);

}  // namespace Physics2D

}  // namespace ink
