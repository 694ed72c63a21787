#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class StarRow;

/// On the result card: each time the card is shown, its star row fills with the stars the
/// won attempt earned.
class ResultStars : public Component {
  INK_COMPONENT(ResultStars)
 public:
  Ref<StarRow> row;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
};

}  // namespace ink
