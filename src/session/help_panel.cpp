#include "session/help_panel.h"

#include "audio/music_controller.h"
#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/operations.h"
#include "platform/skeleton_player.h"
#include "session/game_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(HelpPanel);

void HelpPanel::Fields(FieldVisitor& v) {
  PopUpProperties::Fields(v);
  v.Field("sa", sa);
}

bool HelpPanel::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<HelpPanel> table{{"BtnWatch", &HelpPanel::BtnWatch},
                                               {"Reward", &HelpPanel::Reward}};
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

void HelpPanel::OpenMe() {
  PopUpProperties::OpenMe();
  if (sa)
    sa->SetAnimation(0, kAnimation, true);
}

void HelpPanel::BtnWatch() {
  GameController* session = GameController::instance;
  if (session && session->CheckInterNet())
    session->ShowWarningInternetPanel();
  // Online, a rewarded video would be offered; the game shows none yet.
  SoundClick();
}

void HelpPanel::Reward() {
  PopUpProperties::CloseMe();
}

void HelpPanel::CloseMe() {
  PopUpProperties::CloseMe();
  SoundClick();
}

void HelpPanel::SoundClick() {
  if (musicController)
    musicController->SoundClickButton();
}

}  // namespace ink
