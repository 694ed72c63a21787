#pragma once

#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class Rigidbody2D;

/// Makes a moving thing (a rock, a ball, a bullet) sound when it hits the player's line or the
/// ground, as loud as the hit is hard. The hit's speed is how much the body's velocity changed
/// in the physics step that brought the contact, so a fast graze is soft and a drop is loud.
class ImpactSound : public Component {
  INK_COMPONENT(ImpactSound)
 public:
  /// The clip, by its path under sounds/.
  std::string clip;
  /// The body that hits; when not linked, the one on the same object.
  Ref<Rigidbody2D> body;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void FixedUpdate() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 private:
  /// The body's velocity before the step now being delivered.
  Vec2 before_;
};

}  // namespace ink
