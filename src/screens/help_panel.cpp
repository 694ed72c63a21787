/*
 * Runs the help popup on top of PopUpProperties: opening starts the looping animation, and a
 * completed video closes the popup through Reward. A close by the player goes through CloseMe,
 * which adds the click sound.
 */
#include "screens/help_panel.h"

#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "platform/animation/skeleton_player.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "screens/ui_properties.h"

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
  UIProperties* screen = UIProperties::live.get();
  // A true result from CheckInterNet means the warning is needed. Without a live screen the check
  // is skipped and the video is requested directly.
  if (screen && screen->CheckInterNet()) {
    screen->ShowWarningInternetPanel();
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
  SoundClick();
}

void HelpPanel::Reward() {
  // The qualified call bypasses this class's own CloseMe, which would play the click.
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
