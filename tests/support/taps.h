#pragma once

#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/ui/ui.h"

namespace ink::test {

/// A press and release at the middle of the UI object `go`, once the layout has settled.
inline void TapCenterOf(Harness& h, GameObject* go) {
  h.Step();
  Vec2 at = go->GetComponent<RectTransform>()->ScreenCenter();
  h.TouchDown(at);
  h.Step();
  h.TouchUp(at);
  h.Step();
}

}  // namespace ink::test
