/*
 * Fills cross-promotion slots from two lists held by Datacontroller and opens a game's link when
 * one is pressed. The tile works on the front of moreGameLst, which each press consumes; panel
 * slots read moreGameLstToComingSoon by index and leave it unchanged. Presses and displays do
 * nothing when the controller or the game is absent.
 */
#include "screens/bouder_more_game.h"

#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "platform/base/app_info.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/ui/ui_controls.h"
#include "screens/menu_controller.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(BouderMoreGame);

void BouderMoreGame::Fields(FieldVisitor& v) {
  v.Field("index", index);
  v.Field("nameGameText", nameGameText);
  v.Field("icon", icon);
}

bool BouderMoreGame::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<BouderMoreGame> table{{"BtnMoreGame", &BouderMoreGame::BtnMoreGame},
                                                    {"BtnClick", &BouderMoreGame::BtnClick},
                                                    {"Display", &BouderMoreGame::Display}};
  return table.Call(*this, op, arg);
}

void BouderMoreGame::Show(const InfoMoreGame& game) {
  // Either reference may be unset; the other part of the slot is still filled.
  if (icon)
    icon->SetTexture(game.myTexture);
  if (nameGameText)
    nameGameText->text = game.nameGame;
}

namespace {
// Said in the log as well, so that a pick can be followed where no browser opens.
void OpenGame(const InfoMoreGame& game) {
  LogError("more game: opening {} ({})", Log::Printable(game.link), Log::Printable(game.nameGame));
  AppInfo::OpenUrl(game.link);
}

void ClickSound() {
  if (MusicController::instance)
    MusicController::instance->SoundClickButton();
}
}  // namespace

void BouderMoreGame::BtnMoreGame() {
  Datacontroller* data = Datacontroller::instance.get();
  if (!data || data->moreGameLst.infoMoreGame.empty())
    return;
  auto& rotation = data->moreGameLst.infoMoreGame;
  // This shared pointer keeps the game alive after its entry is erased from the rotation below.
  std::shared_ptr<InfoMoreGame> picked = rotation.front();
  OpenGame(*picked);
  data->saveMoreGame.indexClicked.push_back(picked->index);
  // The erase must come before the tile is refilled, which reads the front again. With A, B, C in
  // the rotation, a press opens A, records its index and leaves B in front. After the last game
  // the rotation is empty, and LoadMoreGameTile then hides the tile.
  rotation.erase(rotation.begin());
  ClickSound();
  Engine* engine = Engine::Current();
  if (engine && engine->activeScene().name() == "Menu" && MenuController::instance) {
    MenuController::instance->LoadMoreGame();
  } else {
    // The result panel's tile moves on with the rotation, so that it shows what a press opens.
    LoadMoreGameTile(gameObject());
  }
  EventController::MORE_GAME();
}

void BouderMoreGame::BtnClick() {
  Datacontroller* data = Datacontroller::instance.get();
  // The sign is tested before the cast, because a negative index would turn into a huge unsigned
  // number.
  if (!data || index < 0 ||
      static_cast<size_t>(index) >= data->moreGameLstToComingSoon.infoMoreGame.size())
    return;
  OpenGame(*data->moreGameLstToComingSoon.infoMoreGame[index]);
  ClickSound();
  EventController::MORE_GAME();
}

void BouderMoreGame::Display() {
  Datacontroller* data = Datacontroller::instance.get();
  if (!data || index < 0 ||
      static_cast<size_t>(index) >= data->moreGameLstToComingSoon.infoMoreGame.size())
    return;
  Show(*data->moreGameLstToComingSoon.infoMoreGame[index]);
}

void LoadMoreGameTile(GameObject* tile) {
  if (!tile)
    return;
  Datacontroller* data = Datacontroller::instance.get();
  if (!data || data->moreGameLst.infoMoreGame.empty()) {
    tile->SetActive(false);
    return;
  }
  // A tile without the component is logged but still activated below, with whatever content it
  // already had.
  if (BouderMoreGame* slot = tile->GetComponent<BouderMoreGame>())
    slot->Show(*data->moreGameLst.infoMoreGame.front());
  else
    LogError("the cross-promotion tile {} has no BouderMoreGame to show its game", tile->name);
  tile->SetActive(true);
}

}  // namespace ink
