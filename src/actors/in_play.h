#pragma once

#include "session/game_controller.h"

namespace ink {

/// Whether the session on screen is in play: the contact rules of the level's actors act only
/// then.
inline bool InPlay() {
  GameController* session = GameController::instance.get();
  return session && session->state == GameController::STATE::PLAY;
}

}  // namespace ink
