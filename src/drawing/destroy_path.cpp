/*
 * Counts down the lifetime of one stroke body and destroys it at the end. Start copies the
 * lifetime and the permanence flag from the drawing manager, and Update runs the countdown once
 * the stroke is released.
 */
#include "drawing/destroy_path.h"

#include <string>

#include "drawing/drawing_manager.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/input/input.h"

namespace ink {

INK_REGISTER_COMPONENT(DestroyPath);

void DestroyPath::Fields(FieldVisitor& v) {
  v.Field("fan", fan);
  v.Field("portal", portal);
  v.Field("isPermanent", isPermanent);
  v.Field("destroyCounter", destroyCounter);
  v.Field("canDestroy", canDestroy);
  v.Field("managerScript", managerScript);
}

void DestroyPath::Start() {
  GameObject* holder = GameObject::Find("DrawingManager");
  managerScript.Reset(holder ? holder->GetComponent<DrawingManager>() : nullptr);
  if (!managerScript) {
    LogError("DestroyPath: no drawing manager on an object named \"DrawingManager\"; {} stays",
             gameObject()->name);
    return;
  }
  destroyCounter = managerScript->lifeTime;
  isPermanent = managerScript->isPermanent;
}

void DestroyPath::Update() {
  // The newest body is numbered cloneNumber - 1, so at a count of 3 a release marks "Drawing2" and
  // no earlier stroke.
  if (Input::GetMouseButtonUp(0) &&
      gameObject()->name == "Drawing" + std::to_string(DrawingManager::cloneNumber - 1))
    canDestroy = true;
  // A counter that starts at 0 or below never gets in here, so it destroys nothing.
  if (destroyCounter > 0 && !isPermanent && canDestroy) {
    destroyCounter -= Time::deltaTime();
    if (destroyCounter <= 0)
      Destroy(gameObject());
  }
}

}  // namespace ink
