/*
 * Chooses the lose card's term each time the component is enabled, so the session must set
 * lostByCountdown before showing the card.
 */
#include "session/lose_sign.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/localization.h"
#include "session/game_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(LoseSign);

void LoseSign::Fields(FieldVisitor& v) {
  v.Field("struckTerm", struckTerm);
  v.Field("outOfTimeTerm", outOfTimeTerm);
}

void LoseSign::OnEnable() {
  auto* binding = GetComponent<TermBinding>();
  if (!binding)
    return;
  GameController* session = GameController::instance.get();
  // Without a session the struck term is used.
  binding->SetTerm(session && session->lostByCountdown ? outOfTimeTerm : struckTerm);
}

}  // namespace ink
