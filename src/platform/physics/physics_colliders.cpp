/*
 * Turns each collider's local shape into circles, edges or convex pieces in its body's space.
 * Setters store the new shape and mark it dirty; BuildPieces does the conversion and adds to `out`
 * what the Make functions accept. A polygon that is a stroke outline can also be continued:
 * ReusablePieces tells how many leading pieces of the last build to keep, and BuildPieces goes on
 * after them. ReusablePieces has to be asked first, because BuildPieces resets the rung count it
 * relies on.
 */
#include "platform/physics/physics_colliders.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics_body.h"
#include "platform/physics/physics_world.h"

namespace ink {

INK_REGISTER_COMPONENT(PhysicsMaterial2D);
INK_REGISTER_COMPONENT(CircleCollider2D);
INK_REGISTER_COMPONENT(BoxCollider2D);
INK_REGISTER_COMPONENT(EdgeCollider2D);
INK_REGISTER_COMPONENT(PolygonCollider2D);

namespace {
void ReportNonFinitePoints(const Collider2D& c, std::span<const Vec2> points) {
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
  if (world_)
    world_->Remove(*this);
}

void Collider2D::SetOffset(Vec2 offset) {
  offset_ = offset;
  MarkShapeDirty();
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
  // The nearest active and enabled body wins, starting with the object's own; a disabled one is
  // passed over and the search goes on to the parent.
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
  // A circle piece has one radius, so uneven scaling goes through a single factor; a negative
  // radius counts as positive.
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
  // Absolute sizes keep the corners counter-clockwise in object space: size (2, -1) gives half
  // extents (1, 0.5), as (2, 1) would.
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
  // The path stays open: n points make at most n - 1 edges, and a lone point makes none.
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
  sameRungs_ = 0;
  strokeTolerance_ = 0;
  ReportNonFinitePoints(*this, points_);
  MarkShapeDirty();
}

void PolygonCollider2D::SetStrokePath(const std::vector<Vec2>& points, size_t sameRungs) {
  points_ = points;
  // Several paths may be set before one build, so the smallest count holds: 6 and then 8 shared
  // rungs leave 6 that match the built pieces.
  sameRungs_ = std::min(sameRungs_, sameRungs);
  strokeTolerance_ = 0;
  // The rungs it shares with the path set before were checked then.
  size_t rungs = points_.size() / 2;
  size_t same = std::min(sameRungs, rungs);
  // The shared rungs are the middle of the point list, and new ones lie at its two ends. With 10
  // points and 3 shared rungs, only the first 2 and the last 2 points are checked.
  ReportNonFinitePoints(*this, std::span<const Vec2>(points_.data(), rungs - same));
  ReportNonFinitePoints(*this, std::span<const Vec2>(points_).subspan(rungs + same));
  MarkShapeDirty();
}

void PolygonCollider2D::SimplifyStroke(float tolerance) {
  strokeTolerance_ = tolerance;
  // Otherwise ReusablePieces could still offer pieces of an earlier build, and BuildPieces would
  // append the simplified ones after them.
  sameRungs_ = 0;
  MarkShapeDirty();
}

size_t PolygonCollider2D::ReusablePieces(const physics::Affine2& toBody) const {
  const physics::Affine2& b = builtToBody_;
  if (!builtStroke_ || toBody.a != b.a || toBody.b != b.b || toBody.c != b.c || toBody.d != b.d ||
      toBody.t != b.t || points_.size() < 4 || points_.size() % 2 != 0)
    return 0;
  // The piece that ends at the last rung was closed there because the stroke ended; once it
  // goes on, that piece may come out differently.
  size_t limit = std::min({sameRungs_, builtLastRung_, points_.size() / 2 - 1});
  // Counts the pieces that end before `limit`, which needs the end rungs in rising order. With
  // ends 2, 4, 5, a last built rung of 5, 6 shared rungs and 8 rungs now, the limit is 5 and two
  // pieces are kept.
  return static_cast<size_t>(std::lower_bound(pieceEndRungs_.begin(), pieceEndRungs_.end(), limit) -
                             pieceEndRungs_.begin());
}

void PolygonCollider2D::BuildPieces(const physics::Affine2& toBody,
                                    std::vector<physics::Piece>& out) const {
  // The largest value is neutral for the std::min in SetStrokePath, so the next path brings its
  // own count.
  sameRungs_ = std::numeric_limits<size_t>::max();
  physics::Piece piece;
  if (out.empty() && !physics::IsStrokeOutline(points_)) {
    builtStroke_ = false;
    pieceEndRungs_.clear();
    if (points_.size() > static_cast<size_t>(physics::kMaxTriangulatedPoints))
      LogError("{}: PolygonCollider2D outline of {} points is thinned to {} points",
               gameObject()->Path(), points_.size(), physics::kMaxTriangulatedPoints);
    std::vector<Vec2> body;
    body.reserve(points_.size());
    for (Vec2 p : points_)
      body.push_back(toBody.Apply(p + offset()));
    physics::ConvexList convex;
    physics::SplitOutline(points_, body, convex);
    for (size_t i = 0; i < convex.size(); ++i)
      if (physics::MakeConvex(convex[i], piece))
        out.push_back(piece);
    return;
  }
  if (strokeTolerance_ > 0) {
    // Its pieces do not end at rungs a growing stroke could keep.
    builtStroke_ = false;
    pieceEndRungs_.clear();
    physics::ConvexList simplified;
    physics::SplitStrokeSimplified(points_, toBody, offset(), strokeTolerance_, simplified);
    for (size_t i = 0; i < simplified.size(); ++i)
      if (physics::MakeConvex(simplified[i], piece))
        out.push_back(piece);
    return;
  }
  // New pieces start at the rung where the last kept one ends: with ends 2, 4, 5 and two pieces
  // kept, `from` is 4 and the list is cut to 2, 4.
  size_t from = out.empty() ? 0 : pieceEndRungs_[out.size() - 1];
  pieceEndRungs_.resize(out.size());
  physics::ConvexList quads;
  std::vector<uint32_t> ends;
  physics::SplitStroke(points_, toBody, offset(), from, quads, ends);
  for (size_t i = 0; i < quads.size(); ++i) {
    // An end rung is recorded only with an accepted piece, so that entry i of pieceEndRungs_
    // belongs to piece i of `out`; a later continued build counts on this.
    if (physics::MakeConvex(quads[i], piece)) {
      out.push_back(piece);
      pieceEndRungs_.push_back(ends[i]);
    }
  }
  builtStroke_ = true;
  builtToBody_ = toBody;
  builtLastRung_ = points_.size() / 2 - 1;
}

}  // namespace ink
