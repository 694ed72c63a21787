#include "data/datacontroller.h"

#include "ads/ads_controller.h"
#include "data/data_param.h"
#include "data/stored_text.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/storage/settings_store.h"
#include "screens/menu_controller.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(Datacontroller);

Ref<Datacontroller> Datacontroller::instance;
INK_RUN_STATE_RESET([] { Datacontroller::instance.Reset(); });

ink::SaveData* Datacontroller::Record() {
  return instance ? &instance->saveData : nullptr;
}

namespace {
// The key that keeps a saved record the game could not read, so that the next save does not
// overwrite the only copy of it.
constexpr const char* kUnreadableSaveDataKey = "savedata.unreadable";

std::string StoredText(const char* key) {
  SettingsStore* store = SettingsStore::Current();
  return store ? store->GetString(key) : std::string();
}
}  // namespace

void Datacontroller::Fields(FieldVisitor& v) {
  v.Field("debug", debug);
  v.Field("anUI", anUI);
  v.Field("anAds", anAds);
  v.Field("urlLevelAndroid", urlLevelAndroid);
  v.Field("urlAdroid", urlAdroid);
}

void Datacontroller::Awake() {
  if (instance) {
    // A copy brought by a later scene never starts; nothing of this object may be used after.
    DestroyImmediate(gameObject());
    return;
  }
  Application::SetTargetFrameRate(300);
  Log::SetEnabled(debug);
  Input::SetMultiTouchEnabled(false);
  NumberText::UseFullStopEverywhere();
  instance = this;
  DontDestroyOnLoad(gameObject());
  LoadAllData();
}

void Datacontroller::LoadAllData() {
  LoadData(StoredText(DataParam::SAVEDATA));
  ReadSaveMoreGame(StoredText(DataParam::SAVEMOREGAME));
  DateTime now = Clock::SteadyNow();
  DataParam::lastShowInter = now;
  DataParam::beginShowInter = now;
}

void Datacontroller::LoadData(const std::string& text) {
  saveData = ink::SaveData{};
  ReadPlayer(text);
}

void Datacontroller::ReadPlayer(const std::string& text) {
  strDataLoadPref = text;
  if (IsNoRecordText(text))
    return;
  std::string why;
  if (FromJsonText(text, saveData, &why))
    return;
  if (SettingsStore* store = SettingsStore::Current())
    store->SetString(kUnreadableSaveDataKey, text);
  LogError(
      "the saved record is unreadable ({}); playing with a new record, the old text is kept "
      "under \"{}\"",
      why, kUnreadableSaveDataKey);
}

void Datacontroller::ReadSaveMoreGame(const std::string& text) {
  strDataLoadPref = text;
  if (IsNoRecordText(text))
    return;
  std::string why;
  if (!FromJsonText(text, saveMoreGame, &why))
    LogError("the cross-promotion click record is unreadable ({}); starting a new one", why);
}

void Datacontroller::Start() {
  urlMoreGame = urlAdroid;
  urlLevel = urlLevelAndroid;
  LogError("======={}", Log::Printable(urlMoreGame));
  auto moreGameRequest = WebRequest::Get(urlMoreGame);
  auto levelRequest = WebRequest::Get(urlLevel);
  StartRoutine(WaitForRequest(moreGameRequest));
  StartRoutine(WaitForRequestLevel(levelRequest));
}

Routine Datacontroller::WaitForRequestLevel(std::shared_ptr<WebRequest> request) {
  co_await request->Send();
  if (request->isNetworkError() || request->isHttpError()) {
    LogError("======WWW Error Level: {}", Log::Printable(request->error()));
  } else {
    DataParam::wwwLevel = request->text();
    LogError("=====WWW Level!: {}", Log::Printable(DataParam::wwwLevel));
  }
  DataParam::LoadInfoLevel();
}

Routine Datacontroller::WaitForRequest(std::shared_ptr<WebRequest> request) {
  co_await request->Send();
  if (request->isNetworkError() || request->isHttpError())
    LogError("======WWW Error MoreGame: {}", Log::Printable(request->error()));
  else
    LogError("=====WWW MoreGame!: {}", Log::Printable(request->text()));
}

void Datacontroller::SetSaveTemp() {
  tempsaveData = ToJsonText(saveData);
  tempsaveMoreGame = ToJsonText(saveMoreGame);
}

void Datacontroller::SaveData() {
  SetSaveTemp();
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    LogError("no settings store: the saved record was not written");
    return;
  }
  store->SetString(DataParam::SAVEDATA, tempsaveData);
  store->SetString(DataParam::SAVEMOREGAME, tempsaveMoreGame);
  if (!store->Flush())
    LogError("the saved record could not be written to {}", store->filePath().string());
}

void Datacontroller::OnApplicationFocus(bool focus) {
  if (!focus)
    SaveData();
}

void Datacontroller::RemoveAdsFunc() {
  saveData.removeAds = true;
  Engine* engine = Engine::Current();
  if (engine && engine->activeScene().name() == "Menu")
    HideRemoveAdsButtonsOfMenu();
  else if (AdsController::instance)
    AdsController::instance->HideBanner();
}

void Datacontroller::ShowInter() {
  if (saveData.removeAds)
    return;
  DataParam::lastShowInter = Clock::SteadyNow();
  if (DataParam::lastShowInter.SecondsSince(DataParam::beginShowInter) >
      DataParam::timeDelayShowAds) {
    if (AdsController::instance)
      AdsController::instance->ShowInter();
    EventController::AF_INTERS_AD_ELIGIBLE();
  }
}

void Datacontroller::HideRemoveAdsButtonsOfMenu() {
  if (MenuController::instance)
    MenuController::instance->DisplayBtnRemoveAds();
}

}  // namespace ink
