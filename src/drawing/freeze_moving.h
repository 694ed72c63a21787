#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class DrawingManager;
class Rigidbody2D;

/// Lets a level object fall while the scene's drawing manager asks bodies to freeze while
/// drawing.
class FreezeMoving : public Component {
  INK_COMPONENT(FreezeMoving)
 public:
  Ref<Rigidbody2D> rigiThis;
  Ref<DrawingManager> drawingManager;

  void Start() override;
  void Update() override;
};

}  // namespace ink
