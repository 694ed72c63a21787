#pragma once

#include "platform/core/component.h"

namespace ink {

/// Walks its object's rigid body left and right with the keys A and D; A wins when both are
/// held. The vertical speed (falling, jumping) is left to the physics.
class PlayerMovement : public Component {
  INK_COMPONENT(PlayerMovement)
 public:
  /// Units per second; 5 from the start, whatever the scene says.
  float Speed = 5;
  /// The requested direction: -1, 0 or 1.
  float movex = 0;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  /// Reads the keys.
  void Update() override;
  /// Replaces the horizontal speed.
  void FixedUpdate() override;
};

}  // namespace ink
