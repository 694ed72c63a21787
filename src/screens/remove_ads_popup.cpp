/*
 * Lets the player remove ads by watching videos, with the count kept in the saved record.
 * BtnRemoveAds requests a video when the internet is reachable and otherwise brings up the warning
 * through the live screen controller. The ads controller is given a callback leading to Reward,
 * which raises the count, redraws the progress and, once the goal is reached, removes the ads and
 * closes the popup.
 */
#include "screens/remove_ads_popup.h"

#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/net/web.h"
#include "platform/ui/ui_controls.h"
#include "screens/ui_properties.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(RemoveAdsPopUp);

void RemoveAdsPopUp::Fields(FieldVisitor& v) {
  PopUpProperties::Fields(v);
  v.Field("countNumberRemoveAdsText", countNumberRemoveAdsText);
  v.Field("processImg", processImg);
}

bool RemoveAdsPopUp::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<RemoveAdsPopUp> table{
      {"OpenMe", static_cast<void (RemoveAdsPopUp::*)()>(&RemoveAdsPopUp::OpenMe)},
      {"CloseMe", &RemoveAdsPopUp::CloseMe},
      {"Display", &RemoveAdsPopUp::Display},
      {"BtnRemoveAds", &RemoveAdsPopUp::BtnRemoveAds}};
  return table.Call(*this, op, arg) || PopUpProperties::CallOperation(op, arg);
}

int32_t RemoveAdsPopUp::VideosWatched() const {
  return dataController ? dataController->saveData.countVideoForRemoveAds : 0;
}

bool RemoveAdsPopUp::InMenu() {
  Engine* engine = Engine::Current();
  return engine && engine->activeScene().name() == "Menu";
}

void RemoveAdsPopUp::OpenMe() {
  PopUpProperties::OpenMe();
  Display();
}

void RemoveAdsPopUp::Display() {
  int32_t watched = VideosWatched();
  if (countNumberRemoveAdsText)
    countNumberRemoveAdsText->text =
        std::to_string(watched) + "/" + std::to_string(kVideosToRemoveAds);
  // The cast forces a float division; with a goal of 5, say, 2 videos fill 0.4 of the image, where
  // whole numbers would give 0.
  if (processImg)
    processImg->fillAmount = static_cast<float>(watched) / kVideosToRemoveAds;
}

void RemoveAdsPopUp::BtnRemoveAds() {
  if (Web::InternetReachable()) {
    if (AdsController::instance) {
      // The callback tests this reference before using it, because the video ends some time after
      // this call and the popup may be gone by then.
      Ref<RemoveAdsPopUp> self(this);
      AdsController::instance->ShowVideo(
          [self] {
            if (self)
              self->Reward();
          },
          kVideoPlacement);
    }
  } else if (UIProperties* controller = UIProperties::live.get()) {
    controller->ShowWarningInternetPanel();
  }
  if (musicController)
    musicController->SoundClickButton();
}

void RemoveAdsPopUp::Reward() {
  if (!dataController) {
    LogError("RemoveAdsPopUp on '{}': no persistence controller, the video is not counted", name());
    return;
  }
  // A reference into the saved record, so raising it updates the stored count, and both Display
  // and the comparison below see the new value.
  int32_t& watched = dataController->saveData.countVideoForRemoveAds;
  RaiseCounter(watched);
  Display();
  if (watched < kVideosToRemoveAds)
    return;
  dataController->RemoveAdsFunc();
  EventController::REMOVE_ADS_FUNTION_BY_VIDEOREWARD();
  gameObject()->SetActive(false);
  // The second argument follows the scene: 0 in "Menu", 1 in any other scene or when there is no
  // engine.
  if (musicController)
    musicController->PlaySoundBG(true, InMenu() ? 0 : 1);
}

void RemoveAdsPopUp::CloseMe() {
  PopUpProperties::CloseMe();
  if (musicController)
    musicController->SoundClickButton();
}

}  // namespace ink
