/*
 * Runs a popup that loops an animation once opened and offers a video whose reward closes it.
 * Scene controls reach it by operation name through CallOperation; BtnWatch starts the video, and
 * Reward runs later from the callback.
 */
#include "session/help_panel.h"

#include "ads/ads_controller.h"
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
  // Names missing from this table fall through to the base popup, so its own operations keep
  // working.
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

void HelpPanel::OpenMe() {
  PopUpProperties::OpenMe();
  if (sa)
    sa->SetAnimation(0, kAnimation, true);
}

void HelpPanel::BtnWatch() {
  GameController* session = GameController::instance;
  if (session && session->CheckInterNet()) {
    session->ShowWarningInternetPanel();
  } else if (AdsController::instance) {
    // The reward comes a moment after the video closes; the popup may have gone with its scene.
    Ref<HelpPanel> self(this);
    AdsController::instance->ShowVideo(
        [self] {
          if (self)
            self->Reward();
        },
        kVideoPlacement);
  }
  // The click sounds whichever branch was taken, without waiting for the video.
  SoundClick();
}

void HelpPanel::Reward() {
  // Calls the base close directly, so a reward closes the popup without the click sound that
  // CloseMe adds.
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
