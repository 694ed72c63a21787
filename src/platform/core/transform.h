#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/base/math.h"

namespace ink {

class GameObject;

/// Position, rotation and scale of an object, relative to its parent, and the object's place
/// among its parent's children.
class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject* gameObject() const { return owner_; }

  const Vec3& localPosition() const { return localPosition_; }
  void SetLocalPosition(const Vec3& p);
  /// Euler angles in degrees, applied about z, then x, then y.
  const Vec3& localEulerAngles() const { return localEuler_; }
  void SetLocalEulerAngles(const Vec3& degrees);
  const Quat& localRotation() const { return localRotation_; }
  void SetLocalRotation(const Quat& q);
  const Vec3& localScale() const { return localScale_; }
  void SetLocalScale(const Vec3& s);

  /// World position.
  Vec3 position() const { return LocalToWorld().t; }
  void SetPosition(const Vec3& world);
  Quat rotation() const;
  void SetRotation(const Quat& world);
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  void SetEulerAngles(const Vec3& degrees) { SetRotation(Quat::FromEuler(degrees)); }
  /// Scale of the whole chain, ignoring rotation between the levels.
  Vec3 lossyScale() const;

  const Affine& LocalToWorld() const;
  Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(const Vec3& local) const { return LocalToWorld().Point(local); }
  Vec3 InverseTransformPoint(const Vec3& world) const { return WorldToLocal().Point(world); }
  Vec3 TransformDirection(const Vec3& local) const;
  /// The object's x and y axes in world space, unit length (they follow a mirror).
  Vec3 right() const;
  Vec3 up() const;

  Transform* parent() const { return parent_; }
  /// Moves the object under `parent` (nullptr for a root), keeping its world pose by default.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(-1); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  /// Descendant by a slash-separated path of names ("Panel/Button"), or nullptr.
  Transform* Find(std::string_view path) const;
  bool IsChildOf(const Transform* ancestor) const;

  /// Change bits, set on every change of this transform or of an ancestor; each subscriber
  /// (physics, rendering) owns one bit and clears it when it has caught up.
  bool ConsumeChanged(uint32_t bit);
  /// Whether `bit` is set, leaving it set.
  bool HasChanged(uint32_t bit) const { return (changed_ & bit) != 0; }
  void MarkChanged() { Invalidate(); }

  static constexpr uint32_t kPhysicsBit = 1;
  static constexpr uint32_t kRenderBit = 2;

 private:
  friend class GameObject;
  friend class Engine;
  void Invalidate();
  void DetachFromParent();

  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_;
  Vec3 localEuler_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  mutable Affine world_;
  mutable bool worldDirty_ = true;
  uint32_t changed_ = ~0u;
};

}  // namespace ink
