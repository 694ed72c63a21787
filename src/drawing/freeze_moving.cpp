#include "drawing/freeze_moving.h"

#include "drawing/drawing_manager.h"
#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "session/game_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(FreezeMoving);

void FreezeMoving::Start() {
  rigiThis.Reset(GetComponent<Rigidbody2D>());
  drawingManager.Reset(GameController::instance ? GameController::instance->drawingManager.get()
                                                : nullptr);
}

void FreezeMoving::Update() {
  if (!drawingManager || !drawingManager->freezeWhileDrawing)
    return;
  if (rigiThis)
    rigiThis->SetBodyType(RigidbodyType2D::Dynamic);
  LogError("FreezeMoving: {} set dynamic", gameObject()->name);
}

}  // namespace ink
