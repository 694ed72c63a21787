/*
 * Runs one level of the play scene from loading to its result. `Awake` hooks the end of drawing,
 * `Start` loads the level the save record names and sets up tutorials and controls, and
 * `ChangeStageBegin` opens play. The first release of the drawing wakes the level's objects and
 * opens the countdown, which `FixedUpdate` ticks down until `WinFunc` or `LoseFunc` settles the
 * result. Progress lives in the shared record and run-wide counters in static `DataParam` fields,
 * so they carry over when the scene is loaded again.
 */
#include "session/game_controller.h"

#include "actors/protector.h"
#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "audio/vibration.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/world_greetings.h"
#include "drawing/draw_obj.h"
#include "drawing/drawing_manager.h"
#include "platform/animation/skeleton_player.h"
#include "platform/animation/state_player.h"
#include "platform/base/log.h"
#include "platform/base/random.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/operations.h"
#include "platform/input/input.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_controls.h"
#include "screens/help_panel.h"
#include "screens/popup_properties.h"
#include "screens/rating_manager.h"
#include "screens/remove_ads_popup.h"
#include "screens/text_need_translate.h"
#include "screens/world_backdrop.h"
#include "screens/world_banner.h"
#include "session/hand_tut.h"
#include "session/level_controller.h"
#include "session/result_presentation.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(GameController);

Ref<GameController> GameController::instance;
int GameController::countShowHelp = 0;
// Static values outlive the scene and its controller, so a new run has to clear them explicitly.
INK_RUN_STATE_RESET([] {
  GameController::instance.Reset();
  GameController::countShowHelp = 0;
});

namespace {
constexpr const char* kStateNames[] = {"BEGIN", "PLAY", "RESULT"};

// Every catalogue entry tried in this run without finding its template: once all of them were
// missing, reloading again would loop for ever.
int missing_templates_in_a_row = 0;
INK_RUN_STATE_RESET([] { missing_templates_in_a_row = 0; });
}  // namespace

void GameController::Fields(FieldVisitor& v) {
  // The base class's fields come first; without this call they would not be visited.
  UIProperties::Fields(v);
  v.Field("state", state, kStateNames);
  v.Field("drawingManager", drawingManager);
  v.Field("loadingPanel", loadingPanel);
  v.Field("hintPanel", hintPanel);
  v.Field("hintHand", hintHand);
  v.Field("maskBtn", maskBtn);
  v.Field("btnHint", btnHint);
  v.Field("btnSkip", btnSkip);
  v.Field("btnHome", btnHome);
  v.Field("btnSelectLevel", btnSelectLevel);
  v.Field("btnRemoveAds", btnRemoveAds);
  v.Field("btnReset", btnReset);
  v.Field("levelText", levelText);
  v.Field("desText", desText);
  v.Field("resultPanel", resultPanel);
  v.Field("worldBanner", worldBanner);
  v.Field("btnHelp", btnHelp);
  v.Field("imageAn", imageAn);
  v.Field("textAn", textAn);
  v.Field("skeAn", skeAn);
  v.Field("countTimeResult", countTimeResult);
  v.Field("GamePlayPanel", GamePlayPanel);
  v.Field("handTut", handTut);
  v.Field("colorAn", colorAn);
}

bool GameController::CallOperation(std::string_view op, const std::string& arg) {
  // Built once and shared by all calls. `arg` matters to `BtnSkip`, which receives it as its
  // `name`.
  static const OperationTable<GameController> table{
      {"BtnReplay", &GameController::BtnReplay},
      {"BtnNext", &GameController::BtnNext},
      {"BtnHint", &GameController::BtnHint},
      {"SelectLvFunc", &GameController::SelectLvFunc},
      {"BtnBackSelectLV", &GameController::BtnBackSelectLV},
      {"BtnHome", &GameController::BtnHome},
      {"BtnSkip", &GameController::BtnSkip},
      {"BtnHelp", &GameController::BtnHelp},
      {"BtnRemoveAds", &GameController::BtnRemoveAds},
      {"Vibrate", &GameController::Vibrate},
      {"ShowSettingPanel", &GameController::ShowSettingPanel}};
  return table.Call(*this, op, arg);
}

// ---------------------------------------------------------------------------------------------
// Creation and scene start

void GameController::Awake() {
  instance = this;
  live = this;
  if (drawingManager) {
    // The drawing manager may fire after this controller is gone, so the listener holds a `Ref`
    // and tests it.
    Ref<GameController> self(this);
    drawingManager->releaseListener = [self] {
      if (self)
        self->EndDrawFunc();
    };
  }
  // Fetched before `AnUI`, which reads `dataController` and would otherwise return without
  // recolouring anything.
  dataController = Datacontroller::instance;
  musicController = MusicController::instance;
  AnUI();
  // Lifts the drawing block that the buttons of the previous scene set on their way out.
  DataParam::canNotDraw = false;
  DataParam::playSoundEmojiForLose = false;
  DataParam::playSoundWin = false;
}

void GameController::OnDestroy() {
  // When the scene reloads, a new controller may already have registered itself, and its reference
  // must not be cleared.
  if (instance == this)
    instance.Reset();
}

void GameController::AnUI() {
  if (!dataController || !dataController->anUI)
    return;
  for (auto& image : imageAn)
    if (image)
      image->color = colorAn;
  for (auto& text : textAn)
    if (text)
      text->color = colorAn;
  for (auto& skeleton : skeAn)
    if (skeleton)
      skeleton->color = colorAn;
}

// Call sites pass five bare booleans, so the order matters: false, false, false, false, true
// leaves just the hint button usable among these five. A button that is not set in the scene is
// skipped.
void GameController::SetControlsInteractable(bool reset, bool selectLevel, bool home, bool skip,
                                             bool hint) {
  if (btnReset)
    btnReset->interactable = reset;
  if (btnSelectLevel)
    btnSelectLevel->interactable = selectLevel;
  if (btnHome)
    btnHome->interactable = home;
  if (btnSkip)
    btnSkip->interactable = skip;
  if (btnHint)
    btnHint->interactable = hint;
}

void GameController::Start() {
  if (GamePlayPanel)
    GamePlayPanel->Play("PanelGamePlayOn");
  // Hidden first; the tutorial branch further down may bring the hand back.
  if (handTut)
    handTut->DisableMe();
  // Leaves `levelController` null when there is no catalogue, no template or no controller on the
  // level. The rest of the setup depends on it and is then skipped.
  Loadlevel();
  if (musicController)
    musicController->PlaySoundBG(true, 1);
  if (!levelController)
    return;

  // `FixedUpdate` subtracts 1 and then tests for exactly 0, so a start of 0 would go to -1 and
  // keep falling.
  if (levelController->timeCountResult < LevelController::kShortestCountdown) {
    LogError("LevelController: timeCountResult {} would never end the countdown; using {}",
             levelController->timeCountResult, LevelController::kShortestCountdown);
    levelController->timeCountResult = LevelController::kShortestCountdown;
  }
  // The countdown works on this copy, so the level keeps its own starting value.
  DataParam::countTimeResult = levelController->timeCountResult;
  SetCanvas();
  GameObject* firstHint = nullptr;
  if (levelController->allHint)
    if (Transform* t = levelController->allHint->transform().GetChild(0))
      firstHint = t->gameObject();
  // The hand follows the first child of `allHint` alone; without a `DrawObj` or points on it, the
  // hand is not positioned.
  DrawObj* hintPath = firstHint ? firstHint->GetComponent<DrawObj>() : nullptr;
  if (handTut && hintPath && !hintPath->drawPoint.empty())
    handTut->SetPosHand(hintPath->drawPoint);

  // Read after `Loadlevel`, which may have corrected `currentLevel`, so the banner, the events and
  // the tutorials below refer to the level really loaded.
  SaveData* save = Datacontroller::Record();
  // Zero is a valid world, so a negative result is what stands for no greeting.
  if (save && worldBanner)
    if (int world = WorldGreetings::GreetOnce(SettingsStore::Current(), save->currentLevel);
        world >= 0)
      worldBanner->Show(world);
  int levelNumber = save ? save->currentLevel + 1 : 1;
  EventController::PLAY_LEVEL_EVENT(levelNumber);
  if (save && save->session == 1) {
    EventController::FLOW_FIRST_OPEN("play_level_" + EventController::ZeroPrefix(levelNumber) +
                                     std::to_string(levelNumber));
  } else if (save && !save->rated && save->currentLevel == 5) {
    // Asked on the sixth level, outside session 1, and marked as done at once, so that replaying
    // the level does not ask again.
    ShowRatePanel();
    save->rated = true;
  }
  if (btnHelp)
    btnHelp->SetActive(false);

  if (save &&
      ((!save->tut1 && save->currentLevel == 0) || (!save->tut2 && save->currentLevel == 1))) {
    // First play of the first or second level: the hint is shown from the start and the five
    // buttons are locked. The flag is saved right away, so a replay gets the ordinary controls.
    if (handTut)
      handTut->AcitveMe();
    if (levelController->allHint)
      levelController->allHint->SetActive(true);
    if (save->currentLevel == 0)
      save->tut1 = true;
    else
      save->tut2 = true;
    SetControlsInteractable(false, false, false, false, false);
    if (hintHand)
      hintHand->SetActive(false);
    if (hintPanel)
      hintPanel->SetActive(false);
  } else if (!save || save->tut3 || save->currentLevel != 2) {
    SetControlsInteractable(true, true, true, true, true);
    // A win or a skip resets the count, so the hand appears after three losses without either in
    // between, and once per record.
    if (save && !save->showHintHand && DataParam::countLoseLevel > 2) {
      if (hintHand)
        hintHand->SetActive(true);
      save->showHintHand = true;
    }
    if (++countShowHelp >= 2)
      countShowHelp = 0;
  } else {
    // First play of the third level, with just the hint button left usable. `tut3` is not set here
    // but in `ChangeStageBegin`, which opens the panel that goes with it.
    SetControlsInteractable(false, false, false, false, true);
  }
  if (AdsController::instance) {
    if (save && save->removeAds)
      AdsController::instance->HideBanner();
    else
      AdsController::instance->ShowBanner();
  }
}

void GameController::Loadlevel() {
  SaveData* save = Datacontroller::Record();
  int size = DataParam::CatalogueSize();
  if (!save || size == 0) {
    LogError("no level catalogue: the play scene stays empty");
    return;
  }
  // A damaged record can hold a negative level as well as one past the end.
  if (save->currentLevel > size - 1 || save->currentLevel < 0)
    save->currentLevel = 0;
  // The corrected index stays inside the catalogue. The entry's `prefab` picks the template while
  // the place gives the number shown: an entry at place 3 with `prefab` 12 loads level12 and is
  // displayed as level 4.
  int prefab = DataParam::createLevel.info[static_cast<size_t>(save->currentLevel)].prefab;
  level = Resources::LoadTemplate("AllLevel/level" + std::to_string(prefab));
  if (level) {
    // One template found proves that the catalogue is not entirely missing, so the count starts
    // over.
    missing_templates_in_a_row = 0;
    GameObject* copy = Instantiate(level.get());
    levelController = copy ? copy->GetComponent<LevelController>() : nullptr;
    if (!levelController) {
      LogError("AllLevel/level{}: the level has no LevelController", prefab);
      return;
    }
    // Needs the copy and not the template, because the backdrop switches off the "Decor" inside
    // it.
    if (WorldBackdrop::instance)
      WorldBackdrop::instance->ShowWorldOf(save->currentLevel, copy);
    if (levelText)
      levelText->SetTermAndReplace("level xx", std::to_string(save->currentLevel + 1));
    if (desText) {
      if (!levelController->desText.empty()) {
        desText->SetTerm("des " + levelController->desText);
        desText->gameObject()->SetActive(true);
      } else {
        desText->gameObject()->SetActive(false);
      }
    }
    levelController->OnStart();
    // Taken after `OnStart`, so that length already counted by then is not charged to the player;
    // `InkDrawn` subtracts it.
    if (drawingManager)
      inkAtStart_ = drawingManager->lineLength;
    return;
  }
  // Each attempt runs in a freshly loaded scene, so the count lives outside the controller. With
  // three entries, the third miss in a row stops the reloading.
  if (++missing_templates_in_a_row >= size) {
    LogError("no level template of the catalogue exists: the play scene stays empty");
    return;
  }
  // The highest level advances too, as on a skip, so a missing template cannot block the player's
  // progress.
  if (save->currentLevel == save->hightestLevel && save->hightestLevel < size)
    ++save->hightestLevel;
  if (++save->currentLevel > size - 1)
    save->currentLevel = 0;
  // The next scene's `Start` tries the following entry. This one still has no `levelController`,
  // so its own `Start` returns early.
  if (Engine* e = Engine::Current())
    e->LoadScene("GamePlay");
  LogError("ko co lv do :D");
}

// ---------------------------------------------------------------------------------------------
// Frame and physics step

bool GameController::CheckPanelActive() {
  // The popups may be unset as well as inactive, and both count as not shown. Whatever is listed
  // here suspends drawing in `Update` and the countdown in `FixedUpdate`.
  auto shown = [](PopUpProperties* p) { return p && p->gameObject()->activeInHierarchy(); };
  if (shown(warningInternetPanel.get()))
    return true;
  if (shown(removeAdsPopup.get()))
    return true;
  if (shown(ratePanel.get()))
    return true;
  if (shown(helpPanel.get()))
    return true;
  if (loadingPanel && loadingPanel->activeInHierarchy())
    return true;
  if (hintPanel && hintPanel->activeInHierarchy())
    return true;
  return false;
}

void GameController::Update() {
  FollowScreen();
  ActiveRunTimeWarningInternet();
  // Handled before the drawing: if the press leaves for the menu, the loading panel is already
  // active and no stroke is updated in this frame.
  if (Input::GetKeyDown(KeyCode::kEscape))
    GoBack();
  // Drawing is not limited to PLAY: it also runs before `ChangeStageBegin` and stops at the
  // result.
  if (!CheckPanelActive() && state != STATE::RESULT && !lockDrawBecauseSpecialLevel &&
      drawingManager)
    drawingManager->OnUpdate();
}

void GameController::FixedUpdate() {
  // An open panel pauses the countdown without losing the part of the second already elapsed in
  // `timeTemp`.
  if (CheckPanelActive() || state != STATE::PLAY || !countTimeResult ||
      !countTimeResult->gameObject()->activeInHierarchy())
    return;
  timeTemp -= Time::fixedDeltaTime();
  if (timeTemp > 0)
    return;
  // Set to 1 and not increased by 1, so the overshoot of the last step is dropped and not carried
  // into the next second.
  timeTemp = 1;
  --DataParam::countTimeResult;
  countTimeResult->PlayMe();
  // From a start of 3, the first two ticks leave 2 and 1 and play the counting sound; the third
  // reaches 0 and decides the level.
  if (DataParam::countTimeResult != 0) {
    if (musicController)
      musicController->SoundCountTime();
    return;
  }
  // Where time is on the player's side, lasting until 0 wins; on other levels running out of time
  // loses.
  if (levelController && levelController->typeTime == LevelController::TYPETIME::ENDTIMEWIN)
    WinFunc();
  else
    LoseFunc(false, true);
}

// ---------------------------------------------------------------------------------------------
// Level flow

void GameController::ChangeStageBegin() {
  // Until this point `GuardP` refuses the play buttons and the countdown stands still.
  state = STATE::PLAY;
  SaveData* save = Datacontroller::Record();
  if (!save || save->tut3 || save->currentLevel != 2)
    return;
  // Saved before the panel opens, so the hint lesson is given once. The open panel also blocks
  // drawing until `EventHint` closes it.
  save->tut3 = true;
  if (hintPanel)
    hintPanel->SetActive(true);
  if (hintHand)
    hintHand->SetActive(true);
  if (btnHint && btnHint->gameObject()->transform().parent()) {
    Vec3 p = btnHint->gameObject()->transform().parent()->position();
    maskPos = {p.x, p.y + 0.1f};
    if (maskBtn)
      maskBtn->transform().SetPosition({maskPos.x, maskPos.y, 0});
  }
}

void GameController::EndDrawFunc() {
  // The listener can fire again for later strokes; the level must be activated by the first one
  // alone.
  if (acitveAll)
    return;
  acitveAll = true;
  if (!levelController)
    return;
  CountTimeResultFunc();
  if (handTut)
    handTut->DisableMe();
  if (levelController->allHint)
    levelController->allHint->SetActive(false);
  if (levelController->specialLevel == 1) {
    // Such a level allows a single stroke, since `Update` stops passing frames to the drawing
    // manager, and it is won by lasting out the countdown, whatever its own `typeTime` says.
    lockDrawBecauseSpecialLevel = true;
    levelController->typeTime = LevelController::TYPETIME::ENDTIMEWIN;
  }
}

void GameController::CountTimeResultFunc() {
  // Expects `levelController` to be set, which `EndDrawFunc` has checked before calling.
  levelController->ActiveAllObject();
  if (countTimeResult)
    countTimeResult->OpenMe();
}

void GameController::WinFunc() {
  // The first result stands: once either function has set RESULT, a later win or loss is ignored.
  if (state != STATE::PLAY)
    return;
  state = STATE::RESULT;
  win = true;
  if (countTimeResult)
    countTimeResult->CloseMe();
  if (GamePlayPanel)
    GamePlayPanel->Play("PanelGamePlayOff");
  SaveData* save = Datacontroller::Record();
  // Opens the next level only when the newest one was won. `currentLevel` stays put, so a replay
  // repeats this level, and `BtnNext` is what moves it on.
  if (save && save->currentLevel == save->hightestLevel &&
      save->hightestLevel < DataParam::CatalogueSize())
    ++save->hightestLevel;
  AwardStars(save ? save->currentLevel : 0);
  if (levelController) {
    // The level hears of the result before its win object is switched on.
    levelController->OnWaitResult(true, false);
    if (levelController->winObj)
      levelController->winObj->SetActive(true);
  }
  if (musicController) {
    musicController->SoundWinLoseObj(true);
    if (levelController)
      musicController->PlaySoundFinishToWin(true, levelController->indexSoundFinishToWin);
  }
  DataParam::countLoseLevel = 0;
}

float GameController::InkDrawn() const {
  return drawingManager ? drawingManager->lineLength - inkAtStart_ : 0;
}

void GameController::AwardStars(int32_t levelIndex) {
  inkUsed = InkDrawn();
  // Without a level there are no bounds to measure the ink against, so the most stars are given.
  starsEarned = levelController ? StarsForInk(inkUsed, levelController->starBounds()) : kMostStars;
  LogError("level {} won with {:.2f} units of ink: {} stars", levelIndex + 1, inkUsed, starsEarned);
  // Stars are filed under the one-based number: index 4 is stored as level 5.
  if (Datacontroller::instance)
    Datacontroller::instance->stars.Earn(levelIndex + 1, starsEarned);
}

void GameController::LoseFunc(bool loseByDraw, bool byCountdown) {
  if (state != STATE::PLAY)
    return;
  state = STATE::RESULT;
  win = false;
  // Kept with the result, so that the cause can still be told apart later; the countdown passes
  // false and true.
  lostByDraw = loseByDraw;
  lostByCountdown = byCountdown;
  if (countTimeResult)
    countTimeResult->CloseMe();
  if (GamePlayPanel)
    GamePlayPanel->Play("PanelGamePlayOff");
  if (levelController) {
    levelController->OnWaitResult(false, loseByDraw);
    if (levelController->loseObj)
      levelController->loseObj->SetActive(true);
  }
  if (musicController)
    musicController->SoundWinLoseObj(false);
  if (levelController && levelController->effectLose)
    levelController->effectLose->SetActive(true);
  // `Awake` clears the flag for each scene, so the first sound is the default and the second needs
  // the flag set during this level.
  if (musicController && levelController)
    musicController->PlaySoundFinishToLose(true, DataParam::playSoundEmojiForLose
                                                     ? levelController->indexSoundFinishToLose2
                                                     : levelController->indexSoundFinishToLose);
  // `Start` compares this with 2 after a reload, so the third loss in a row can bring up the hint
  // hand.
  ++DataParam::countLoseLevel;
  // Losses add up over replays, which do not reset the value; the next, skip and menu commands put
  // it back to 200.
  DataParam::IQ -= Random::Range(10, 50);
  LogError("IQ {}", DataParam::IQ);
  SaveData* save = Datacontroller::Record();
  EventController::LOSE_LEVEL_EVENT(save ? save->currentLevel + 1 : 1);
}

void GameController::FirstOpenWin() {
  SaveData* save = Datacontroller::Record();
  if (!save || save->session != 1)
    return;
  // Read from the record, so this has to run before `BtnNext` advances it, or the event would name
  // the following level.
  int n = save->currentLevel + 1;
  EventController::FLOW_FIRST_OPEN("win_level_" + EventController::ZeroPrefix(n) +
                                   std::to_string(n));
}

void GameController::Vibrate() {
  VibrateUnlessOff();
}

}  // namespace ink
