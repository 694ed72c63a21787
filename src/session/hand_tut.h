#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ink {

/// The tutorial hand: glides along the points of the level's first hint path at a constant
/// speed, jumps back to the first point and repeats while it is shown.
class HandTut : public Component {
  INK_COMPONENT(HandTut)
 public:
  static constexpr float kSpeed = 5;  // world units per second

  std::vector<Ref<GameObject>> posHand;
  int currentpoint = 0;

  void Fields(FieldVisitor& v) override;
  /// Restarts the path at its first point, placing the hand exactly there.
  void SetPosHand(const std::vector<Ref<GameObject>>& points);
  void AcitveMe();
  void DisableMe();
  void FixedUpdate() override;
};

}  // namespace ink
