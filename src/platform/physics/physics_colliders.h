#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/physics/physics_shapes.h"

class b2Body;
class b2Fixture;

namespace ink {

class PhysicsWorld;
class Rigidbody2D;

/// Surface values shared by the colliders that link to it. A material is a component, so that
/// one template can hold it and many colliders link to it:
///   resources/Physics/Bouncy.json: {"name": "Bouncy", "components":
///       [{"type": "PhysicsMaterial2D", "friction": 0.2, "bounciness": 0.9}]}
///   a collider: {"type": "CircleCollider2D", "sharedMaterial": {"template": "Physics/Bouncy"}}
/// Changing its values changes every collider that uses it at the next physics step.
class PhysicsMaterial2D : public Component {
  INK_COMPONENT(PhysicsMaterial2D)
 public:
  void Fields(FieldVisitor& v) override;

  float friction = 0.4f;
  /// 0: no bounce; 1: bounces back with the speed it came in with.
  float bounciness = 0;
};

/// Base of the 2D colliders. A collider belongs to the nearest enabled `Rigidbody2D` on its
/// object or up its hierarchy; without one it is static scenery. Its shape follows the
/// object's full world transform relative to that body (scale, and the mirror of a turn of
/// 180 degrees about y). Disabling the component takes it out of the world.
/// JSON fields: "isTrigger", "offset", "sharedMaterial".
class Collider2D : public Component {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  /// A trigger reports the things that enter it and never pushes them.
  bool isTrigger() const { return isTrigger_; }
  void SetTrigger(bool trigger) { isTrigger_ = trigger; }

  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);

  PhysicsMaterial2D* sharedMaterial() const { return sharedMaterial_.get(); }
  void SetSharedMaterial(PhysicsMaterial2D* material) { sharedMaterial_.Reset(material); }

  /// The body this collider belongs to, or nullptr for static scenery.
  Rigidbody2D* attachedRigidbody() const;

 protected:
  /// Appends this collider's checked pieces, given the map from the object's local space to
  /// body space. `out` is empty, or holds the first pieces of the last build, as many as
  /// `ReusablePieces` allowed; then only the pieces after them are appended.
  virtual void BuildPieces(const physics::Affine2& toBody,
                           std::vector<physics::Piece>& out) const = 0;
  /// How many pieces of the last build, from the first on, are still right for the shape as it
  /// is now with the map `toBody`.
  virtual size_t ReusablePieces(const physics::Affine2& /*toBody*/) const { return 0; }
  /// The shape changed: it is rebuilt at the next physics step.
  void MarkShapeDirty() { shapeDirty_ = true; }

 private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  Vec2 offset_;
  Ref<PhysicsMaterial2D> sharedMaterial_;

  // Kept by the physics world.
  PhysicsWorld* world_ = nullptr;
  uint32_t slot_ = 0;
  Rigidbody2D* body_ = nullptr;
  b2Body* staticBody_ = nullptr;  // a collider without a rigid body sits on a body of its own
  std::vector<b2Fixture*> fixtures_;
  std::vector<physics::Piece> pieces_;
  physics::MassMoments moments_;
  /// The pieces changed since `moments_` was summed.
  bool momentsDirty_ = false;
  physics::Affine2 toBody_;
  bool shapeDirty_ = true;
  bool attachDirty_ = true;
  bool poseDirty_ = true;
  bool fixtureTrigger_ = false;
  int fixtureLayer_ = -1;
  float fixtureFriction_ = 0;
  float fixtureBounciness_ = 0;
};

/// A circle of `radius` around `offset`; scaled by the larger axis scale of its object.
class CircleCollider2D : public Collider2D {
  INK_COMPONENT(CircleCollider2D)
 public:
  void Fields(FieldVisitor& v) override;
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildPieces(const physics::Affine2& toBody, std::vector<physics::Piece>& out) const override;

 private:
  float radius_ = 0.5f;
};

/// A box of `size` centred on `offset`.
class BoxCollider2D : public Collider2D {
  INK_COMPONENT(BoxCollider2D)
 public:
  void Fields(FieldVisitor& v) override;
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);

 protected:
  void BuildPieces(const physics::Affine2& toBody, std::vector<physics::Piece>& out) const override;

 private:
  Vec2 size_{1, 1};
};

/// A polyline of two-sided edges through `points` (plus `offset`). Edges do not collide with
/// other edges and never contain a point; fewer than two points collide with nothing.
class EdgeCollider2D : public Collider2D {
  INK_COMPONENT(EdgeCollider2D)
 public:
  void Fields(FieldVisitor& v) override;
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  void BuildPieces(const physics::Affine2& toBody, std::vector<physics::Piece>& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
};

/// A closed outline through `points` (plus `offset`): any outline, concave or crossing
/// itself, split into convex pieces; a stroke's outline (see `physics::IsStrokeOutline`)
/// becomes one quad per segment. Pieces too small or degenerate to collide are dropped.
class PolygonCollider2D : public Collider2D {
  INK_COMPONENT(PolygonCollider2D)
 public:
  void Fields(FieldVisitor& v) override;
  const std::vector<Vec2>& path() const { return points_; }
  void SetPath(std::vector<Vec2> points);
  /// Sets the outline of a stroke that is the same as the path set before it in its first
  /// `sameRungs` rungs (rung i is the pair L(i), R(i)): the pieces of that part keep their
  /// fixtures and contacts, and only the rest is built again, so that a stroke that grows at
  /// its end costs its new end only.
  void SetStrokePath(const std::vector<Vec2>& points, size_t sameRungs);
  /// The stroke is finished: from now until the path is set again its outline is built with
  /// few pieces (see `physics::SplitStrokeSimplified`), none of them further than `tolerance`
  /// from the outline, so that a long stroke costs the physics little for the rest of its
  /// life. A stroke still growing keeps one piece per segment, which it can extend cheaply.
  void SimplifyStroke(float tolerance);

 protected:
  void BuildPieces(const physics::Affine2& toBody, std::vector<physics::Piece>& out) const override;
  size_t ReusablePieces(const physics::Affine2& toBody) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
  /// Rungs unchanged since the last build (all of them when nothing was set since).
  mutable size_t sameRungs_ = 0;
  float strokeTolerance_ = 0;
  // What the last build made of a stroke outline: its map, its last rung, and the rung each
  // piece ends at.
  mutable bool builtStroke_ = false;
  mutable physics::Affine2 builtToBody_;
  mutable size_t builtLastRung_ = 0;
  mutable std::vector<uint32_t> pieceEndRungs_;
};

}  // namespace ink
