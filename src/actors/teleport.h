#pragma once

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ink {

/// A pad that moves whatever enters its trigger area by the offset from itself to `endPos`,
/// keeping the object's offset from the pad, its velocity and its rotation.
class Teleport : public Component {
  INK_COMPONENT(Teleport)
 public:
  /// The destination marker.
  Ref<GameObject> endPos;
  /// Carries the entering object from the pad to the destination.
  Ref<GameObject> carrier;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace ink
