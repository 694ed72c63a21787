#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/physics/physics.h"

namespace ink::test {

/// Contact calls of every ContactRecorder, as "label:enter:Other", "label:exit:Other" or
/// "label:trigger:Other" (Other: the other object as the receiver is told), in call order.
std::vector<std::string>& ContactLog();

/// A component that records the contact hooks it receives.
class ContactRecorder : public Component {
  INK_COMPONENT(ContactRecorder)
 public:
  std::string label;
  int enters = 0, exits = 0, triggers = 0;
  Collision2D lastCollision;
  Ref<Collider2D> lastTrigger;
  /// Called from the matching hook when set.
  std::function<void(const Collision2D&)> onEnter;
  std::function<void(Collider2D*)> onTrigger;

  void Fields(FieldVisitor& v) override;
  void OnCollisionEnter2D(const Collision2D& c) override;
  void OnCollisionExit2D(const Collision2D& c) override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

}  // namespace ink::test
