#pragma once

#include <string>

#include "platform/core/component.h"

namespace ink {

/// The word on the lose card says how the level was lost: struck by a hazard, or out of time
/// with the goal unmet, where nothing hit the character and "Ouch!" would puzzle the player.
/// It sits beside the card's `TermBinding` and picks its term whenever the card is shown.
///   {"type": "LoseSign", "struckTerm": "ouch", "outOfTimeTerm": "timeup"}
class LoseSign : public Component {
  INK_COMPONENT(LoseSign)
 public:
  std::string struckTerm = "ouch";
  std::string outOfTimeTerm = "timeup";

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
};

}  // namespace ink
