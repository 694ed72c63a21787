/*
 * Describes collider shapes as lists of simple pieces in body space, from which the physics world
 * makes fixtures. Enabling a collider registers it with the current world, and disabling takes it
 * out again. The setters store the new value and mark the shape dirty, while BuildPieces reads the
 * stored fields through the `toBody` transform. It appends to `out` only what the Make functions
 * accept, so a collider can end up with no pieces.
 */
#include "platform/physics_colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics_body.h"
#include "platform/physics_world.h"

namespace ink {

INK_REGISTER_COMPONENT(PhysicsMaterial2D);
INK_REGISTER_COMPONENT(CircleCollider2D);
INK_REGISTER_COMPONENT(BoxCollider2D);
INK_REGISTER_COMPONENT(EdgeCollider2D);
INK_REGISTER_COMPONENT(PolygonCollider2D);

namespace {
// Only logs, once per call however many points are bad; the list itself stays unchanged. An empty
// list passes silently.
void ReportNonFinitePoints(const Collider2D& c, const std::vector<Vec2>& points) {
  if (!std::all_of(points.begin(), points.end(), physics::IsFinite))
    LogError("{}: {} has points that are not numbers; they are left out", c.gameObject()->Path(),
             c.TypeName());
}
}  // namespace

void PhysicsMaterial2D::Fields(FieldVisitor& v) {
  v.Field("friction", friction);
  v.Field("bounciness", bounciness);
}

void Collider2D::Fields(FieldVisitor& v) {
  v.Field("isTrigger", isTrigger_);
  v.Field("offset", offset_);
  v.Field("sharedMaterial", sharedMaterial_);
}

void Collider2D::OnEnable() {
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->Add(*this);
}

void Collider2D::OnDisable() {
  // Uses the stored world rather than Current(), which may by now be null or belong to another
  // scene.
  if (world_)
    world_->Remove(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  MarkShapeDirty();
}

// Searches this object first, then its ancestors, so the nearest active and enabled body wins. A
// disabled body is passed over and the search goes on above it.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const Transform* t = &transform(); t; t = t->parent())
    for (const auto& c : t->gameObject()->components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(c.get()); rb && rb->isActiveAndEnabled())
        return rb;
  return nullptr;
}

void CircleCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v.Field("radius", radius_);
}

void CircleCollider2D::SetRadius(float radius) {
  radius_ = radius;
  MarkShapeDirty();
}

void CircleCollider2D::BuildPieces(const physics::Affine2& toBody,
                                   std::vector<physics::Piece>& out) const {
  // A circle has one radius, so uneven scale uses the largest axis: radius 0.5 under scale (2, 3)
  // becomes 1.5.
  physics::Piece piece;
  if (physics::MakeCircle(toBody.Apply(offset()), std::fabs(radius_) * toBody.MaxAxisScale(),
                          piece))
    out.push_back(piece);
}

void BoxCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v.Field("size", size_);
}

void BoxCollider2D::SetSize(Vec2 size) {
  size_ = size;
  MarkShapeDirty();
}

void BoxCollider2D::BuildPieces(const physics::Affine2& toBody,
                                std::vector<physics::Piece>& out) const {
  // Half extents, with negative sizes made positive. Size (2, 1) and offset (1, 0) give corners
  // from (0, -0.5) to (2, 0.5) before `toBody`.
  Vec2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
  Vec2 o = offset();
  Vec2 corners[4] = {toBody.Apply({o.x - h.x, o.y - h.y}), toBody.Apply({o.x + h.x, o.y - h.y}),
                     toBody.Apply({o.x + h.x, o.y + h.y}), toBody.Apply({o.x - h.x, o.y + h.y})};
  physics::Piece piece;
  if (physics::MakeConvex(corners, piece))
    out.push_back(piece);
}

void EdgeCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v.Field("points", points_);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  ReportNonFinitePoints(*this, points_);
  MarkShapeDirty();
}

void EdgeCollider2D::BuildPieces(const physics::Affine2& toBody,
                                 std::vector<physics::Piece>& out) const {
  physics::Piece piece;
  // Joins neighbours without closing the chain: 4 points give at most 3 edges, and fewer than 2
  // give none.
  for (size_t i = 1; i < points_.size(); ++i)
    if (physics::MakeEdge(toBody.Apply(points_[i - 1] + offset()),
                          toBody.Apply(points_[i] + offset()), piece))
      out.push_back(piece);
}

void PolygonCollider2D::Fields(FieldVisitor& v) {
  Collider2D::Fields(v);
  v.Field("points", points_);
}

void PolygonCollider2D::SetPath(std::vector<Vec2> points) {
  points_ = std::move(points);
  ReportNonFinitePoints(*this, points_);
  MarkShapeDirty();
}

void PolygonCollider2D::BuildPieces(const physics::Affine2& toBody,
                                    std::vector<physics::Piece>& out) const {
  // This test only reports; the full outline is still passed on below.
  if (points_.size() > static_cast<size_t>(physics::kMaxTriangulatedPoints) &&
      !physics::IsStrokeOutline(points_))
    LogError("{}: PolygonCollider2D outline of {} points is thinned to {} points",
             gameObject()->Path(), points_.size(), physics::kMaxTriangulatedPoints);
  // Keeps one entry per source point, in the same order, because SplitOutline receives both lists.
  std::vector<Vec2> body;
  body.reserve(points_.size());
  for (Vec2 p : points_)
    body.push_back(toBody.Apply(p + offset()));
  physics::ConvexList convex;
  physics::SplitOutline(points_, body, convex);
  physics::Piece piece;
  for (size_t i = 0; i < convex.size(); ++i)
    if (physics::MakeConvex(convex[i], piece))
      out.push_back(piece);
}

}  // namespace ink
