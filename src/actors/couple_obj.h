#pragma once

#include "session/object_controller.h"

namespace ink {

/// The partner a protector must reach; its contact rule lives in the protector's hit box.
class CoupleObj : public ObjectController {
  INK_COMPONENT(CoupleObj)
 public:
  /// The base set-up, then the idle animation.
  void OnStart() override;
};

}  // namespace ink
