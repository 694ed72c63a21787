#pragma once

#include "platform/core/game_object.h"
#include "session/object_controller.h"

namespace ink {

/// The exit of `portal`: the first point of its linked portal, whose position is where objects
/// appear and whose up direction is where they are pushed. Null when the portal has no link or
/// the link no points; such a portal cannot be used.
GameObject* PortalExit(const ObjectController& portal);

/// Moves rocks, partners, bullets and (with `detectDraw`) stroke bodies that touch it to the
/// exit of its linked portal, with a push along the exit's up direction. Protectors are moved
/// by their hit box's own rule, through the same exit.
class PortalObject : public ObjectController {
  INK_COMPONENT(PortalObject)
 public:
  /// Stroke bodies go through too.
  bool detectDraw = false;

  void Fields(FieldVisitor& v) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 private:
  /// A rock, a partner or a stroke body leaves the exit at rest, pushed along the exit's up.
  void Throw(Rigidbody2D* body, const GameObject& exit);
};

}  // namespace ink
