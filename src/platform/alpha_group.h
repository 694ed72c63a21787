#pragma once

#include "platform/component.h"

namespace ink {

/// An opacity for an object and everything below it: what a graphic draws is its own colour
/// with alpha multiplied by the `alpha` of every group on it and on its ancestors. Animation
/// states fade panels through it.
class AlphaGroup : public Component {
  INK_COMPONENT(AlphaGroup)
 public:
  float alpha = 1;

  void Fields(FieldVisitor& v) override;

  /// The product of the alphas of every enabled group on `go` and its ancestors (1 for none).
  static float EffectiveAlpha(const GameObject* go);
};

}  // namespace ink
