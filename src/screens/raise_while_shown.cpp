/*
 * Ties the raised canvas to this component's enable and disable callbacks, so its own sorting
 * applies only while the component is active.
 */
#include "screens/raise_while_shown.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/ui.h"

namespace ink {

INK_REGISTER_COMPONENT(RaiseWhileShown);

void RaiseWhileShown::Fields(FieldVisitor& v) {
  v.Field("raised", raised);
}

void RaiseWhileShown::OnEnable() {
  if (raised)
    raised->SetEnabled(true);
}

void RaiseWhileShown::OnDisable() {
  if (raised)
    raised->SetEnabled(false);
}

}  // namespace ink
