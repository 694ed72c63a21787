#pragma once

#include "platform/core/component.h"

namespace ink {

/// An opacity for an object and everything below it, in the world and in the UI: the render
/// walk multiplies the alpha of what is drawn by the `alpha` of every enabled group on the
/// object and on its ancestors. Animation states fade panels through it.
class AlphaGroup : public Component {
  INK_COMPONENT(AlphaGroup)
 public:
  float alpha = 1;

  void Fields(FieldVisitor& v) override;
};

}  // namespace ink
