#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class Canvas;

/// Lifts a part of the interface above its own object while this object is shown: a tutorial's
/// dimming layer leaves the one control it points at undimmed and pressable. The lifted part
/// carries a disabled `Canvas` with a higher `sortingOrder`, which this switches on and off.
///   {"type": "RaiseWhileShown", "raised": "Canvas/Controls/Bottom/HintSpot"}
class RaiseWhileShown : public Component {
  INK_COMPONENT(RaiseWhileShown)
 public:
  Ref<Canvas> raised;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace ink
