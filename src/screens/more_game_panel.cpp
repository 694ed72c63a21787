/*
 * Shows a row of promoted games whose slots are collected once and refilled at each opening. Load
 * takes the slots from the scroll view's first child, and Open fetches the shared data controller
 * before SetEnablePopupEnd reads its list. With no controller or an empty list the panel is left
 * as it was.
 */
#include "screens/more_game_panel.h"

#include "data/datacontroller.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/core/transform.h"
#include "platform/ui/ui_scroll.h"
#include "screens/bouder_more_game.h"

namespace ink {

INK_REGISTER_COMPONENT(MoreGamePanel);

void MoreGamePanel::Fields(FieldVisitor& v) {
  v.Field("bouderMoreGame", bouderMoreGame);
  v.Field("sc", sc);
}

bool MoreGamePanel::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<MoreGamePanel> table{{"Open", &MoreGamePanel::Open},
                                                   {"Close", &MoreGamePanel::Close},
                                                   {"Load", &MoreGamePanel::Load},
                                                   {"LoadScript", &MoreGamePanel::LoadScript}};
  return table.Call(*this, op, arg);
}

void MoreGamePanel::Open() {
  dataController = Datacontroller::instance;
  SetEnablePopupEnd();
}

void MoreGamePanel::SetEnablePopupEnd() {
  if (!dataController || dataController->moreGameLstToComingSoon.infoMoreGame.empty())
    return;
  size_t games = dataController->moreGameLstToComingSoon.infoMoreGame.size();
  gameObject()->SetActive(true);
  if (sc)
    sc->SetHorizontalNormalizedPosition(0);
  for (size_t i = 0; i < bouderMoreGame.size(); ++i) {
    BouderMoreGame* slot = bouderMoreGame[i].get();
    if (!slot)
      continue;
    // With 3 games and 5 slots, slots 0 to 2 are shown and filled while 3 and 4 are hidden; games
    // beyond the last slot are not displayed.
    slot->gameObject()->SetActive(i < games);
    if (i < games)
      slot->Display();
  }
}

void MoreGamePanel::Close() {
  gameObject()->SetActive(false);
}

void MoreGamePanel::Load() {
  // Emptied first so that a repeated Load does not collect the same slots twice.
  bouderMoreGame.clear();
  if (!sc || sc->transform().childCount() == 0)
    return;
  Transform* row = sc->transform().GetChild(0);
  for (int k = 0; k < row->childCount(); ++k) {
    BouderMoreGame* slot = row->GetChild(k)->gameObject()->GetComponent<BouderMoreGame>();
    if (!slot)
      continue;
    // The number is the child's place in the row, counting children that carry no BouderMoreGame.
    slot->index = k;
    bouderMoreGame.push_back(slot);
  }
}

}  // namespace ink
