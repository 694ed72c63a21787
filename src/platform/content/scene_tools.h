#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"

namespace ink {

/// Puts a copy of a template into the scene when the scene starts, at a local position under
/// an optional parent. Lets a scene file reuse templates that code also instantiates.
class InstantiateOnStart : public Component {
  INK_COMPONENT(InstantiateOnStart)
 public:
  Ref<GameObject> prefab;
  Ref<GameObject> parent;
  Vec3 position;
  /// Name of the copy; empty keeps the template's name with the copy suffix.
  std::string copyName;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  /// The copy made at start, if any.
  Ref<GameObject> instance;
};

}  // namespace ink
