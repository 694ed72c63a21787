/*
 * Runs the base set-up, then loops the idle animation if there is a figure.
 */
#include "actors/couple_obj.h"

#include "platform/core/component_registry.h"

namespace ink {

INK_REGISTER_COMPONENT(CoupleObj);

void CoupleObj::OnStart() {
  ObjectController::OnStart();
  if (sa)
    PlayAnim(0, nameIdle, true);
}

}  // namespace ink
