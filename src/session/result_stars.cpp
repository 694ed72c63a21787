/*
 * Fills the star row each time the component is enabled; without a session or a win the row is
 * revealed with 0 stars.
 */
#include "session/result_stars.h"

#include "platform/core/component_registry.h"
#include "screens/star_row.h"
#include "session/game_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(ResultStars);

void ResultStars::Fields(FieldVisitor& v) {
  v.Field("row", row);
}

void ResultStars::OnEnable() {
  GameController* session = GameController::instance.get();
  if (row)
    row->Reveal(session && session->win ? session->starsEarned : 0);
}

}  // namespace ink
