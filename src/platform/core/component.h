#pragma once

#include <string>
#include <string_view>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace ink {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;

/// Behaviour attached to an object. The engine calls its hooks in a fixed order:
/// `Awake` when the object first becomes active, `OnEnable` each time it becomes active and
/// enabled, `Start` once before the first `FixedUpdate` or `Update` after that, then
/// `FixedUpdate` every physics step, `Update` and `LateUpdate` every frame, `OnDisable` when it
/// stops being active and enabled, `OnDestroy` when it is destroyed after having been awake.
class Component : public Object {
 public:
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;

  /// The registered type name (the name scene files use).
  virtual const char* TypeName() const = 0;
  /// The component's editor-set fields, for loading, copying and link resolution.
  virtual void Fields(FieldVisitor&) {}
  /// Runs an operation named in a scene file (see operations.h); false when there is none.
  virtual bool CallOperation(std::string_view /*name*/, const std::string& /*arg*/) {
    return false;
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnCollisionEnter2D(const Collision2D&) {}
  virtual void OnCollisionExit2D(const Collision2D&) {}
  virtual void OnTriggerEnter2D(Collider2D*) {}
  virtual void OnApplicationFocus(bool) {}
  virtual void OnApplicationPause(bool) {}

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and on an object that is active in the hierarchy.
  bool isActiveAndEnabled() const;
  bool isAwake() const { return awake_; }

  template <class T>
  T* GetComponent() const;

  /// Starts a routine owned by this component; it runs at once up to its first wait.
  /// Starting one on an inactive component does nothing and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 private:
  friend class GameObject;
  friend class Engine;
  friend class TemplateBuilder;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awake_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
};

/// Declares the registered type name inside a component class.
#define INK_COMPONENT(Class)                       \
 public:                                           \
  static constexpr const char* kTypeName = #Class; \
  const char* TypeName() const override {          \
    return kTypeName;                              \
  }

}  // namespace ink
