/*
 * Runs the main menu. The first Start of a run counts the session and fits the saved progress to
 * the catalogue; every Start then fills the labels, opens the level grid if that was requested and
 * settles the banner. Buttons reach their methods by name through CallOperation. Starting a level
 * means writing saveData.currentLevel first and activating the loading screen second. The static
 * flags outlive the component, so a session is counted once and a request for the grid survives
 * the change of scene.
 */
#include "screens/menu_controller.h"

#include <algorithm>

#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/input/input.h"
#include "platform/ui/ui_controls.h"
#include "screens/bouder_more_game.h"
#include "screens/manager_level.h"
#include "screens/text_need_translate.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(MenuController);

Ref<MenuController> MenuController::instance;
bool MenuController::showSelectLevel = false;
bool MenuController::checkSession = false;
// A checkSession left true from an earlier run would keep the next run from being counted, and a
// stale showSelectLevel would open the grid unasked.
INK_RUN_STATE_RESET([] {
  MenuController::instance.Reset();
  MenuController::showSelectLevel = false;
  MenuController::checkSession = false;
});

void MenuController::Fields(FieldVisitor& v) {
  UIProperties::Fields(v);
  v.Field("loadingPanel", loadingPanel);
  v.Field("_datacontrol", _datacontrol);
  v.Field("_musicControl", _musicControl);
  v.Field("btnRemoveAds", btnRemoveAds);
  v.Field("moreGameObj", moreGameObj);
  v.Field("levelText", levelText);
  v.Field("starTotal", starTotal);
  v.Field("countHack", countHack);
  v.Field("allDoneCard", allDoneCard);
}

bool MenuController::CallOperation(std::string_view op, const std::string& arg) {
  static const OperationTable<MenuController> table{
      {"BtnTaptoplay", &MenuController::BtnTaptoplay},
      {"BtnSelectLevel", &MenuController::BtnSelectLevel},
      {"BtnSetting", &MenuController::BtnSetting},
      {"BtnRemoveAds", &MenuController::BtnRemoveAds},
      {"BtnHack", &MenuController::BtnHack},
      {"SetLevelText", &MenuController::SetLevelText},
      {"LoadMoreGame", &MenuController::LoadMoreGame}};
  return table.Call(*this, op, arg);
}

void MenuController::Awake() {
  // The first controller stays in instance for as long as that reference tests true, while live
  // moves to the newest one each time.
  if (!instance)
    instance = this;
  live = this;
  // A link that is already set wins; the shared controller is only the fallback.
  if (!_datacontrol)
    _datacontrol = Datacontroller::instance;
  if (!_musicControl)
    _musicControl = MusicController::instance;
}

void MenuController::Start() {
  SetCanvas();
  // Comes before the label is filled, because it may lower the hightestLevel that the label is
  // worked out from.
  if (!checkSession)
    CheckSession();
  SetLevelText();
  SetStarTotal();
  ShowSelectLevel();
  ShowSelectLevelPanel();
  if (_datacontrol)
    _datacontrol->CalculateListMoreGameBegin();
  LoadMoreGame();
  DisplayBtnRemoveAds();
}

void MenuController::Update() {
  FollowScreen();
  ActiveRunTimeWarningInternet();
  if (Input::GetKeyDown(KeyCode::kEscape))
    GoBack();
}

// The tests short-circuit, so one press does one thing: a full-screen ad is tried first, then the
// popup in front, and the quit panel opens only if neither was closed and no loading screen is up.
void MenuController::GoBack() {
  // A level that is already loading is past going back from.
  if (CloseFullScreenAd() || CloseTopPopup() || (loadingPanel && loadingPanel->activeInHierarchy()))
    return;
  ShowQuitPanel();
}

// Without a persistence controller checkSession stays false, so the next menu Start tries again.
void MenuController::CheckSession() {
  if (!_datacontrol) {
    LogError("MenuController: no persistence controller; the run is not counted");
    return;
  }
  SaveData& record = _datacontrol->saveData;
  RaiseCounter(record.session);
  checkSession = true;
  int32_t levels = DataParam::CatalogueSize();
  // Only this run plays within a shorter catalogue; the persistence controller keeps storing the
  // higher level.
  record.hightestLevel = std::clamp(record.hightestLevel, 0, levels);
  // hightestLevel is a zero-based level that equals the catalogue size once everything is done.
  // With 12 levels, 5 gives currentLevel 5, but 12 gives 11, the last valid index.
  record.currentLevel = record.hightestLevel - (record.hightestLevel >= levels ? 1 : 0);
  // Without a catalogue there is no last level to stay on; the first one is the safe index.
  record.currentLevel = std::max(record.currentLevel, 0);
}

void MenuController::SetLevelText() {
  if (!levelText) {
    LogError("MenuController: no level label");
    return;
  }
  int32_t levels = DataParam::CatalogueSize();
  // Levels are stored from zero and shown from one: with 12 levels, hightestLevel 2 reads 3/12 and
  // hightestLevel 12 still reads 12/12. An empty catalogue reads 0/0.
  int32_t shown = levels > 0 ? LabelledLevel() + 1 : 0;
  levelText->SetTermAndReplace("level xx", std::to_string(shown) + "/" + std::to_string(levels));
}

void MenuController::SetStarTotal() {
  if (!starTotal)
    return;
  // Stars of levels a shorter catalogue of this run lacks stay stored but are not counted.
  int32_t total = 0;
  // Best is asked by level number from 1 up to and including the catalogue size, unlike the
  // zero-based currentLevel.
  if (_datacontrol)
    for (int32_t level = 1; level <= DataParam::CatalogueSize(); ++level)
      total += _datacontrol->stars.Best(level);
  starTotal->text = std::to_string(total);
}

int32_t MenuController::LabelledLevel() const {
  int32_t highest = _datacontrol ? _datacontrol->saveData.hightestLevel : 0;
  // min holds a finished catalogue on its last level (12 of 12 gives 11), and max lifts the -1
  // that an empty catalogue produces to 0.
  return std::max(std::min(highest, DataParam::CatalogueSize() - 1), 0);
}

void MenuController::ShowSelectLevelPanel() {
  if (!showSelectLevel)
    return;
  if (selectLevel)
    selectLevel->OpenMe();
  // Cleared even when there is no grid to open, so the request cannot come back on a later menu
  // visit.
  showSelectLevel = false;
}

void MenuController::DisplayBtnRemoveAds() {
  if (_datacontrol && _datacontrol->saveData.removeAds) {
    if (AdsController::instance)
      AdsController::instance->HideBanner();
    if (btnRemoveAds)
      btnRemoveAds->SetActive(false);
    if (selectLevel && selectLevel->btnRemoveAds)
      selectLevel->btnRemoveAds->SetActive(false);
  } else if (AdsController::instance) {
    AdsController::instance->ShowBanner();
  }
}

void MenuController::ClickSound() {
  if (_musicControl)
    _musicControl->SoundClickButton();
}

void MenuController::ShowLoadingPanel() {
  if (!loadingPanel) {
    LogError("MenuController: no loading screen to start the level with");
    return;
  }
  loadingPanel->SetActive(true);
  loadingPanel->transform().SetAsLastSibling();
}

void MenuController::BtnTaptoplay() {
  ClickSound();
  // A second press while the card is up would start another routine and activate the loading
  // screen twice.
  if (startingAgain_)
    return;
  int32_t levels = DataParam::CatalogueSize();
  bool allDone = _datacontrol && levels > 0 && _datacontrol->saveData.hightestLevel >= levels;
  if (allDone && allDoneCard) {
    startingAgain_ = true;
    allDoneCard->SetActive(true);
    allDoneCard->transform().SetAsLastSibling();
    StartRoutine(StartAgainAtTheFirstLevel());
  } else {
    // allDone can still be true here when there is no card to show; play then restarts at level 0
    // at once, where LabelledLevel would give the last level.
    if (_datacontrol)
      _datacontrol->saveData.currentLevel = allDone ? 0 : LabelledLevel();
    ShowLoadingPanel();
  }
  EventController::FOLLOW_BUTTON_MAIN("taptoplay");
}

Routine MenuController::StartAgainAtTheFirstLevel() {
  // Real time: the card is a pause in the menu, not in a game.
  co_await WaitForSecondsRealtime{kAllDoneSeconds};
  // The references are tested again because the objects may have gone during the wait.
  if (allDoneCard)
    allDoneCard->SetActive(false);
  // Has to be set before the loading screen is activated, since that starts whichever level is
  // current.
  if (_datacontrol)
    _datacontrol->saveData.currentLevel = 0;
  startingAgain_ = false;
  ShowLoadingPanel();
}

void MenuController::BtnSelectLevel() {
  if (selectLevel)
    selectLevel->OpenMe();
  ClickSound();
}

void MenuController::BtnSetting() {
  ShowSettingPanel();
  ClickSound();
  EventController::FOLLOW_BUTTON_MAIN("setting");
}

void MenuController::BtnRemoveAds() {
  EventController::FOLLOW_BUTTON_MAIN("main_removeads_click");
  ShowRemoveAdsPanel();
  ClickSound();
}

void MenuController::BtnHack() {
  if (!_datacontrol)
    return;
  SaveData& record = _datacontrol->saveData;
  int32_t levels = DataParam::CatalogueSize();
  // Also ends the counting after an unlock, because hightestLevel then equals the catalogue size,
  // the same state as having finished every level. An empty catalogue returns here too.
  if (record.hightestLevel >= levels)
    return;
  if (++countHack == kHackTaps) {
    record.hightestLevel = levels;
    LogError("every level unlocked: hightestLevel {}", record.hightestLevel);
  }
}

void MenuController::LoadMoreGame() {
  LoadMoreGameTile(moreGameObj.get());
}

}  // namespace ink
