// The commands of the play scene's controls and of the result popup.
#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "screens/menu_controller.h"
#include "screens/popup_properties.h"
#include "session/game_controller.h"
#include "session/hand_tut.h"
#include "session/level_controller.h"
#include "session/result_presentation.h"
#include "telemetry/event_controller.h"

namespace ink {

namespace {
// Logged beside the warning panel by the next, hint and skip commands.
constexpr const char* kOfflineLine = "show warning internet popup";

void ShowInterstitial() {
  if (Datacontroller::instance)
    Datacontroller::instance->ShowInter();
}

// The reward runs a moment after the video closes, and only if this play scene is still there.
void OfferRewardedVideo(GameController* session, void (GameController::*reward)(),
                        const std::string& placement) {
  if (!AdsController::instance)
    return;
  // The callback can outlive the scene, so it holds a `Ref` it can test instead of the bare
  // `session` pointer.
  Ref<GameController> target(session);
  AdsController::instance->ShowVideo(
      [target, reward] {
        if (target)
          (target.get()->*reward)();
      },
      placement);
}
}  // namespace

bool GameController::LoadingShown() const {
  return loadingPanel && loadingPanel->activeInHierarchy();
}

// Leaves `state` out, so the replay and next commands still work once the level has ended.
bool GameController::GuardL() const {
  return !LoadingShown() && levelController;
}

// For commands that make sense only during play: before `ChangeStageBegin` and after a result they
// do nothing.
bool GameController::GuardP() const {
  return !LoadingShown() && state == STATE::PLAY && levelController;
}

void GameController::ReplayFunc() {
  if (musicController) {
    musicController->StopAllMusic();
    musicController->StopAllSound();
  }
  if (Engine* e = Engine::Current())
    e->LoadSceneAsync("GamePlay");
  ShowInterstitial();
}

void GameController::BtnReplay() {
  if (!GuardL())
    return;
  // Stays set until the `Awake` of the next play scene's controller clears it.
  DataParam::canNotDraw = true;
  ReplayFunc();
  EventController::FOLLOW_BUTTON_GAMEPLAY("replay");
  // Played after `ReplayFunc`, whose `StopAllSound` would cut off a click started earlier.
  if (musicController)
    musicController->SoundClickButton();
}

void GameController::BtnNext() {
  if (!GuardL())
    return;
  if (musicController)
    musicController->SoundClickButton();
  DataParam::canNotDraw = true;
  // A true result is the offline case here, despite how the name reads; the hint and skip commands
  // use it the same way.
  if (CheckInterNet()) {
    ShowWarningInternetPanel();
    LogError("{}", kOfflineLine);
  } else if (SaveData* save = Datacontroller::Record()) {
    // The record has to move before the reload, because `Loadlevel` picks the level from it. With
    // 30 levels, 29 becomes 30, which is past the last place, and wraps to 0.
    if (++save->currentLevel > DataParam::CatalogueSize() - 1)
      save->currentLevel = 0;
    // The play scene reloads onto the level just chosen.
    ReplayFunc();
    EventController::FOLLOW_BUTTON_GAMEPLAY("next");
  }
  DataParam::IQ = 200;
}

void GameController::BtnHint() {
  if (!GuardP())
    return;
  DataParam::canNotDraw = true;
  if (musicController)
    musicController->SoundClickButton();
  // `ChangeStageBegin` opens this panel for the hint tutorial, so that hint costs no video.
  // `EventHint` closes the panel, and the next press takes one of the branches below.
  if (hintPanel && hintPanel->activeInHierarchy()) {
    EventHint();
  } else if (dataController && dataController->anAds) {
    EventHint();
    // Leaves before the "hint" event at the end, which the other branches report.
    return;
  } else if (CheckInterNet()) {
    ShowWarningInternetPanel();
    LogError("{}", kOfflineLine);
  } else {
    OfferRewardedVideo(this, &GameController::EventHint, "hint");
  }
  EventController::FOLLOW_BUTTON_GAMEPLAY("hint");
}

void GameController::EventHint() {
  SaveData* save = Datacontroller::Record();
  // Stored as a one-based level number, with 1 standing in when there is no record.
  DataParam::levelHintOrSkip = save ? save->currentLevel + 1 : 1;
  EventController::AB_HINT(++DataParam::countHint);
  if (handTut)
    handTut->AcitveMe();
  // The hint stays visible until `EndDrawFunc` hides it at the first release of the drawing.
  if (levelController && levelController->allHint)
    levelController->allHint->SetActive(true);
  if (hintPanel)
    hintPanel->SetActive(false);
  if (hintHand)
    hintHand->SetActive(false);
}

void GameController::LeaveForMenu(bool openGrid, const char* analyticsValue) {
  if (musicController)
    musicController->SoundClickButton();
  MenuController::showSelectLevel = openGrid;
  if (loadingPanel) {
    // From here `LoadingShown` is true: the guards refuse further presses, and `CheckPanelActive`
    // holds back drawing and the countdown.
    loadingPanel->SetActive(true);
    loadingPanel->transform().SetAsLastSibling();
  }
  if (musicController) {
    musicController->PlaySoundBG(true, 0);
    musicController->StopAllSound();
  }
  // `BtnHome` and `GoBack` pass null, so they report no event.
  if (analyticsValue)
    EventController::FOLLOW_BUTTON_GAMEPLAY(analyticsValue);
  ShowInterstitial();
  DataParam::canNotDraw = true;
  DataParam::IQ = 200;
}

void GameController::SelectLvFunc() {
  // Tests neither the state nor the level, so the grid can be reached after a result too;
  // `BtnBackSelectLV` is the stricter way in.
  if (LoadingShown())
    return;
  LeaveForMenu(true, "selectlevel");
}

void GameController::BtnBackSelectLV() {
  if (state == STATE::PLAY && levelController)
    SelectLvFunc();
}

void GameController::BtnHome() {
  if (GuardP())
    LeaveForMenu(false, nullptr);
}

void GameController::GoBack() {
  // One press does one thing: it is ignored during loading, else closes an ad, else the top popup,
  // and only then leaves the level.
  if (LoadingShown() || CloseFullScreenAd())
    return;
  // The result card is the end of the level, not a popup over it: closing it would leave the
  // player before a finished level with no control to go on.
  PopUpProperties* top = PopUpProperties::Top();
  if (top && top != resultPanel.get()) {
    top->CloseMe();
    return;
  }
  LeaveForMenu(false, nullptr);
}

void GameController::BtnSkip(const std::string& name) {
  if (!GuardP())
    return;
  DataParam::canNotDraw = true;
  if (musicController)
    musicController->SoundClickButton();
  // With `anAds` set the skip happens at once, without a video and without the event below.
  if (dataController && dataController->anAds) {
    EventSkipLevel();
    return;
  }
  if (CheckInterNet()) {
    ShowWarningInternetPanel();
    LogError("{}", kOfflineLine);
  } else {
    // `name` serves both as the placement of the video and as the value of the analytics event.
    OfferRewardedVideo(this, &GameController::EventSkipLevel, name);
  }
  EventController::FOLLOW_BUTTON_GAMEPLAY(name);
}

void GameController::EventSkipLevel() {
  if (musicController) {
    musicController->StopAllMusic();
    musicController->StopAllSound();
  }
  SaveData* save = Datacontroller::Record();
  if (save) {
    // Taken before the record moves, so it names the level being skipped.
    DataParam::levelHintOrSkip = save->currentLevel + 1;
    int size = DataParam::CatalogueSize();
    // Has to be compared before `currentLevel` changes. With 30 levels and both values at 29, the
    // highest becomes 30, one past the last place, while the current level wraps to 0. Skipping an
    // earlier level leaves the highest as it is.
    if (save->currentLevel == save->hightestLevel && save->hightestLevel < size)
      ++save->hightestLevel;
    if (++save->currentLevel > size - 1)
      save->currentLevel = 0;
  }
  // Ends the run of losses that `Start` checks before it shows the hint hand.
  DataParam::countLoseLevel = 0;
  DataParam::IQ = 200;
  if (Engine* e = Engine::Current())
    e->LoadScene("GamePlay");
}

void GameController::BtnHelp() {
  if (!GuardP())
    return;
  DataParam::canNotDraw = true;
  ShowHelpPanel();
  if (musicController)
    musicController->SoundClickButton();
  EventController::FOLLOW_BUTTON_GAMEPLAY("btn_help");
}

void GameController::BtnRemoveAds() {
  if (!GuardP())
    return;
  DataParam::canNotDraw = true;
  EventController::FOLLOW_BUTTON_GAMEPLAY("gameplay_removeads_click");
  ShowRemoveAdsPanel();
  if (musicController)
    musicController->SoundClickButton();
}

}  // namespace ink
