/*
 * While the scene's drawing manager has `freezeWhileDrawing` set, makes this object's rigid body
 * dynamic on every update. Body and manager are looked up once, in `Start`, and a null manager
 * makes `Update` do nothing.
 */
#include "drawing/freeze_moving.h"

#include "drawing/drawing_manager.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(FreezeMoving);

void FreezeMoving::Start() {
  rigiThis.Reset(GetComponent<Rigidbody2D>());
  drawingManager = DrawingManager::instance;
}

void FreezeMoving::Update() {
  if (!drawingManager || !drawingManager->freezeWhileDrawing)
    return;
  if (rigiThis)
    rigiThis->SetBodyType(RigidbodyType2D::Dynamic);
  LogError("FreezeMoving: {} set dynamic", gameObject()->name);
}

}  // namespace ink
