#include "data/datacontroller.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "ads/ads_controller.h"
#include "data/data_param.h"
#include "data/saved_record_reader.h"
#include "data/stored_text.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/storage/json_lines_file.h"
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
// Saved records the game could not read as they stood are kept under keys made of this prefix, a
// sequence number (so that key order is age order, whatever the device's clock did) and the UTC
// time they were set aside; the next save would otherwise overwrite the only copy.
constexpr const char* kUnreadablePrefix = "savedata.unreadable.";
constexpr size_t kUnreadableKept = 5;

int SequenceOf(const std::string& key) {
  std::string_view rest = std::string_view(key).substr(std::string_view(kUnreadablePrefix).size());
  int n = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), n);
  return n;
}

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
  storedInSync = true;
  LoadData(StoredText(DataParam::SAVEDATA));
  ReadSaveMoreGame(StoredText(DataParam::SAVEMOREGAME));
  storedData = saveData;
  storedMoreGame = saveMoreGame;
  DateTime now = Clock::SteadyNow();
  DataParam::lastShowInter = now;
  DataParam::beginShowInter = now;
}

void Datacontroller::LoadData(const std::string& text) {
  saveData = ink::SaveData{};
  earnedHightestLevel = 0;
  ReadPlayer(text);
}

void Datacontroller::ReadPlayer(const std::string& text) {
  strDataLoadPref = text;
  if (IsNoRecordText(text))
    return;
  SavedRecordReading reading = ReadSavedRecord(text);
  if (!reading.unreadable) {
    saveData = reading.record;
    earnedHightestLevel = saveData.hightestLevel;
  }
  if (!reading.Damaged())
    return;
  if (reading.unreadable) {
    LogError("the saved record is unreadable ({}); none of it is used", reading.problems.front());
  } else {
    std::string problems;
    for (const std::string& p : reading.problems)
      problems += (problems.empty() ? "" : "; ") + p;
    LogError("the saved record was not read as stored ({}); the rest of it is kept",
             Log::Printable(problems));
  }
  KeepUnreadableRecord(text);
  // The store still holds the text as it was; the mended record replaces it at the first save.
  storedInSync = false;
}

void Datacontroller::KeepUnreadableRecord(const std::string& text) {
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    LogError("no settings store: the saved record that was not read as stored is not kept");
    return;
  }
  std::vector<std::string> kept = store->KeysWithPrefix(kUnreadablePrefix);
  std::sort(kept.begin(), kept.end(), [](const std::string& a, const std::string& b) {
    return SequenceOf(a) < SequenceOf(b);
  });
  int next = kept.empty() ? 1 : SequenceOf(kept.back()) + 1;
  // The wall clock: the game's clocks stand still in headless runs, and support wants the real
  // moment.
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  std::string key = fmt::format("{}{:06}.{}", kUnreadablePrefix, next, UtcTimestamp(now));
  store->SetString(key, text);
  LogError("the saved record as it was stored is kept under \"{}\"", key);
  kept.push_back(key);
  for (size_t drop = 0; drop + kUnreadableKept < kept.size(); ++drop) {
    LogError("dropped the oldest kept saved record \"{}\": only the {} latest are kept", kept[drop],
             kUnreadableKept);
    store->DeleteKey(kept[drop]);
  }
}

void Datacontroller::ReadSaveMoreGame(const std::string& text) {
  strDataLoadPref = text;
  if (IsNoRecordText(text))
    return;
  std::string why;
  if (!FromJsonText(text, saveMoreGame, &why)) {
    LogError("the cross-promotion click record is unreadable ({}); starting a new one", why);
    storedInSync = false;
  }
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
  // The menu lowers the highest level to a shorter catalogue for the run; the progress made on
  // a longer one stays stored for the next run that has it.
  earnedHightestLevel = std::max(earnedHightestLevel, saveData.hightestLevel);
  ink::SaveData stored = saveData;
  stored.hightestLevel = earnedHightestLevel;
  tempsaveData = ToJsonText(stored);
  tempsaveMoreGame = ToJsonText(saveMoreGame);
}

void Datacontroller::SaveData() {
  SetSaveTemp();
  storedData = saveData;
  storedMoreGame = saveMoreGame;
  storedInSync = true;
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

void Datacontroller::LateUpdate() {
  // A win, an unlock, a skip, a setting or the run counter reaches the disk in the frame it
  // changes, so that a process that is killed or crashes loses none of it.
  if (!storedInSync || saveData != storedData || saveMoreGame != storedMoreGame)
    SaveData();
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
