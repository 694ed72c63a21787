/*
 * Keeps a tree of positions, rotations and scales and derives world values from it. Setters change
 * local values and call Invalidate, which marks the whole subtree; LocalToWorld rebuilds a matrix
 * only when it is next asked for. World setters convert into the parent's space and then use the
 * local setters. Each parent_ link is matched by an entry in that parent's children_, and both
 * must change together.
 */
#include "platform/core/transform.h"

#include <algorithm>

#include "platform/core/game_object.h"

namespace ink {

// The walk goes on through children that are already dirty: ConsumeChanged clears change bits
// separately, so a dirty matrix does not show that the bits are still set.
void Transform::Invalidate() {
  worldDirty_ = true;
  changed_ = ~0u;
  for (Transform* c : children_)
    c->Invalidate();
}

void Transform::SetLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Invalidate();
}

// Keeps the angles as given, so they read back unchanged; SetLocalRotation has to derive them from
// the quaternion instead.
void Transform::SetLocalEulerAngles(const Vec3& degrees) {
  localEuler_ = degrees;
  localRotation_ = Quat::FromEuler(degrees);
  Invalidate();
}

void Transform::SetLocalRotation(const Quat& q) {
  localRotation_ = q;
  localEuler_ = q.ToEuler();
  Invalidate();
}

void Transform::SetLocalScale(const Vec3& s) {
  localScale_ = s;
  Invalidate();
}

// Returns a reference to the cache, which a later rebuild overwrites; copy it to keep a pose
// across a change.
const Affine& Transform::LocalToWorld() const {
  if (worldDirty_) {
    Affine local = Affine::Trs(localPosition_, localRotation_, localScale_);
    world_ = parent_ ? parent_->LocalToWorld() * local : local;
    worldDirty_ = false;
  }
  return world_;
}

// Under an unrotated parent at x = 10 with scale 2, world x = 14 becomes local x = 2.
void Transform::SetPosition(const Vec3& world) {
  SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::SetRotation(const Quat& world) {
  SetLocalRotation(parent_ ? parent_->rotation().Inverse() * world : world);
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  if (parent_) {
    Vec3 p = parent_->lossyScale();
    s = {s.x * p.x, s.y * p.y, s.z * p.z};
  }
  return s;
}

Vec3 Transform::TransformDirection(const Vec3& local) const {
  return rotation().Rotate(local);
}

namespace {
// An axis scaled to nothing has no direction, so it gives the zero vector instead of a division by
// zero.
Vec3 Unit(const Vec3& v) {
  float len = v.Length();
  return len > 1e-12f ? v * (1.0f / len) : Vec3{};
}
}  // namespace

Vec3 Transform::right() const {
  return Unit(LocalToWorld().Direction({1, 0, 0}));
}
Vec3 Transform::up() const {
  return Unit(LocalToWorld().Direction({0, 1, 0}));
}

// Does not invalidate the cached matrix; SetParent does that once the new parent and pose are in
// place.
void Transform::DetachFromParent() {
  if (!parent_)
    return;
  auto& siblings = parent_->children_;
  siblings.erase(std::find(siblings.begin(), siblings.end(), this));
  parent_ = nullptr;
  owner_->NoteStructureChange();
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  // Hanging an object under its own descendant would close a loop, and the walks up and down the
  // tree would not end.
  if (parent == parent_ || parent == this || (parent && parent->IsChildOf(this)))
    return;
  // World pose and active state are taken before the move, since they depend on the old parent.
  Affine world = LocalToWorld();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  GameObject* go = owner_;
  bool wasActive = go->activeInHierarchy();
  DetachFromParent();
  parent_ = parent;
  if (parent)
    parent->children_.push_back(this);
  go->OnParentChanged();
  if (worldPositionStays) {
    localPosition_ = parent ? parent->InverseTransformPoint(world.t) : world.t;
    localRotation_ = parent ? parent->rotation().Inverse() * worldRot : worldRot;
    localEuler_ = localRotation_.ToEuler();
    if (parent) {
      Vec3 ps = parent->lossyScale();
      // A world scale of 6 under a parent scale of 2 gives 3. Under a parent scale of 0 no value
      // can restore it, so 6 is kept.
      auto div = [](float a, float b) { return b != 0 ? a / b : a; };
      localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    } else {
      localScale_ = worldScale;
    }
  }
  Invalidate();
  go->ApplyActivationChange(wasActive);
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount())
    return nullptr;
  return children_[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
  if (!parent_)
    return owner_->RootIndex();
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) {
    owner_->SetRootIndex(index);
    return;
  }
  auto& s = parent_->children_;
  // The index counts the list without this object: moving A to 2 in A, B, C, D gives B, C, A, D.
  // Negative or too large indices mean last.
  s.erase(std::find(s.begin(), s.end(), this));
  if (index < 0 || index > static_cast<int>(s.size()))
    index = static_cast<int>(s.size());
  s.insert(s.begin() + index, this);
  owner_->NoteStructureChange();
}

// Takes the first child with a matching name at each level and does not go back to try a namesake.
// Empty parts and "." are skipped, so an empty path gives this transform.
Transform* Transform::Find(std::string_view path) const {
  const Transform* cur = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".")
      continue;
    const Transform* next = nullptr;
    for (Transform* c : cur->children_) {
      if (c->owner_->name == part) {
        next = c;
        break;
      }
    }
    if (!next)
      return nullptr;
    cur = next;
  }
  return const_cast<Transform*>(cur);
}

// Counts the transform as its own child, and gives false for a null ancestor.
bool Transform::IsChildOf(const Transform* ancestor) const {
  for (const Transform* p = this; p; p = p->parent_)
    if (p == ancestor)
      return true;
  return false;
}

bool Transform::ConsumeChanged(uint32_t bit) {
  bool was = (changed_ & bit) != 0;
  changed_ &= ~bit;
  return was;
}

}  // namespace ink
