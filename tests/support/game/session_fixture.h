#pragma once

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/host/harness.h"
#include "platform/net/web.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink::test {

/// The play scene of the session fixtures (three levels; the catalogue's fourth entry has no
/// template) on a returning player's record. The intro animation is not played, so tests enter
/// PLAY themselves. Frames are one physics step long.
class SessionFixture {
 public:
  SessionFixture();
  /// Loads "GamePlay" on `level` (0-based).
  GameController& Play(int level);
  GameController& session() { return *GameController::instance; }
  SaveData& save() { return Datacontroller::instance->saveData; }
  void Steps(int n) { harness.Step(n); }

  Harness harness;
};

}  // namespace ink::test
