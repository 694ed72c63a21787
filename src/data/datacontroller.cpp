/*
 * Loads the player's records at creation, fetches the level catalogue and the cross-promotion
 * list, and writes the records back when they change. Awake fills the live records and LoadAllData
 * copies them into the stored* members; LateUpdate compares the two sets each frame and calls
 * SaveData on a difference. A text that could not be read as stored is set aside first, and
 * storedInSync is lowered so that the next LateUpdate replaces it. Start launches two independent
 * requests: one ends in DataParam::LoadInfoLevel, the other in one icon download per listed game,
 * whose results CalculateListMoreGameBegin later sorts into the display lists.
 */
#include "data/datacontroller.h"

#include <algorithm>
#include <charconv>
#include <chrono>

#include "ads/ads_controller.h"
#include "data/data_param.h"
#include "data/saved_record_reader.h"
#include "data/server_base.h"
#include "data/stored_text.h"
#include "platform/base/app_info.h"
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
bool Datacontroller::calculate = false;
// Both statics outlive the objects of a run. With `instance` still set, the first controller of
// the next run would take itself for a copy and destroy itself in Awake.
INK_RUN_STATE_RESET([] {
  Datacontroller::instance.Reset();
  Datacontroller::calculate = false;
});

ink::SaveData* Datacontroller::Record() {
  return instance ? &instance->saveData : nullptr;
}

namespace {
// Stored records the game could not read as they stood are kept under keys made of a prefix, a
// sequence number (so that key order is age order, whatever the device's clock did) and the UTC
// time they were set aside; the next save would otherwise overwrite the only copy.
constexpr const char* kUnreadableRecordPrefix = "savedata.unreadable.";
constexpr const char* kUnreadableClicksPrefix = "savemoregame.unreadable.";
constexpr const char* kUnreadableStarsPrefix = "inkstars.unreadable.";
// Counted per prefix, so damaged stars records never push out a kept saved record.
constexpr size_t kUnreadableKept = 5;

// Parsing stops at the first character that is no digit: "savedata.unreadable.000012." followed by
// a time gives 12. A key without digits after the prefix gives 0 and so counts as the oldest. The
// key must be at least as long as the prefix, or substr throws.
int SequenceOf(const std::string& key, std::string_view prefix) {
  std::string_view rest = std::string_view(key).substr(prefix.size());
  int n = 0;
  std::from_chars(rest.data(), rest.data() + rest.size(), n);
  return n;
}

// Without a settings store this gives empty text, which the readers treat as nothing stored, so
// the game starts from defaults.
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
  // Comes before LoadAllData, whose readers already log what they find damaged.
  Log::SetEnabled(debug);
  Input::SetMultiTouchEnabled(false);
  NumberText::UseFullStopEverywhere();
  instance = this;
  DontDestroyOnLoad(gameObject());
  LoadAllData();
}

// storedInSync is raised first because each reader may lower it again. The copies are taken after
// all reading, so an undamaged load causes no write; a mended record equals its copy as well, and
// only the lowered flag makes LateUpdate save it.
void Datacontroller::LoadAllData() {
  storedInSync = true;
  LoadData(StoredText(DataParam::SAVEDATA));
  ReadSaveMoreGame(StoredText(DataParam::SAVEMOREGAME));
  stars = StarsRecord{};
  ReadStars(StoredText(kStarsKey));
  storedData = saveData;
  storedMoreGame = saveMoreGame;
  storedStars = stars;
  DateTime now = Clock::SteadyNow();
  DataParam::lastShowInter = now;
  DataParam::beginShowInter = now;
}

// The earned level is cleared together with the record, since SetSaveTemp would otherwise carry
// the previous record's highest level into the new one.
void Datacontroller::LoadData(const std::string& text) {
  saveData = ink::SaveData{};
  earnedHightestLevel = 0;
  ReadPlayer(text);
}

// Has three outcomes: a sound text is taken over silently, a damaged one is taken over as far as
// it reads and also set aside, and an unreadable one is only set aside.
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
    // Takes the first problem without a check, so an unreadable reading has to carry at least one.
    LogError("the saved record is unreadable ({}); none of it is used", reading.problems.front());
  } else {
    std::string problems;
    for (const std::string& p : reading.problems)
      problems += (problems.empty() ? "" : "; ") + p;
    LogError("the saved record was not read as stored ({}); the rest of it is kept",
             Log::Printable(problems));
  }
  KeepUnreadableRecord(text, kUnreadableRecordPrefix, "saved record");
  // The store still holds the text as it was; the mended record replaces it at the first save.
  storedInSync = false;
}

// Only changes the store in memory terms of keys and does not flush; the three readers lower
// storedInSync afterwards, and the SaveData that follows flushes the kept copy together with the
// new record.
void Datacontroller::KeepUnreadableRecord(const std::string& text, const char* prefix,
                                          const char* what) {
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    LogError("no settings store: the {} that was not read as stored is not kept", what);
    return;
  }
  std::vector<std::string> kept = store->KeysWithPrefix(prefix);
  std::sort(kept.begin(), kept.end(), [prefix](const std::string& a, const std::string& b) {
    return SequenceOf(a, prefix) < SequenceOf(b, prefix);
  });
  // The sort puts the highest sequence number last. With 000003 and 000004 kept, the new key gets
  // 000005; numbers freed by dropping old keys are not reused while later ones remain.
  int next = kept.empty() ? 1 : SequenceOf(kept.back(), prefix) + 1;
  // The wall clock: the game's clocks stand still in headless runs, and support wants the real
  // moment.
  auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                 std::chrono::system_clock::now().time_since_epoch())
                 .count();
  std::string key = fmt::format("{}{:06}.{}", prefix, next, UtcTimestamp(now));
  store->SetString(key, text);
  LogError("the {} as it was stored is kept under \"{}\"", what, key);
  kept.push_back(key);
  // The limit is added to `drop` instead of being subtracted from the size, which is unsigned and
  // would wrap with fewer than five keys. Six keys drop only index 0, the oldest.
  for (size_t drop = 0; drop + kUnreadableKept < kept.size(); ++drop) {
    LogError("dropped the oldest kept {} \"{}\": only the {} latest are kept", what, kept[drop],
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
    KeepUnreadableRecord(text, kUnreadableClicksPrefix, "cross-promotion click record");
    storedInSync = false;
  }
}

// A readable text replaces the whole record, while an unreadable one leaves `stars` as it was.
void Datacontroller::ReadStars(const std::string& text) {
  StarsReading reading = ReadStarsRecord(text);
  if (!reading.unreadable)
    stars = reading.record;
  if (!reading.Damaged())
    return;
  std::string problems;
  for (const std::string& p : reading.problems)
    problems += (problems.empty() ? "" : "; ") + p;
  if (reading.unreadable)
    LogError("the stars record is unreadable ({}); no stars are shown from it", problems);
  else
    LogError("the stars record was not read as stored ({}); the other stars are kept",
             Log::Printable(problems));
  KeepUnreadableRecord(text, kUnreadableStarsPrefix, "stars record");
  storedInSync = false;
}

void Datacontroller::Start() {
  urlMoreGame = ServerBase::Address(urlAdroid, "more-games.json");
  urlLevel = ServerBase::Address(urlLevelAndroid, "catalogue.json");
  LogError("======={}", Log::Printable(urlMoreGame));
  auto moreGameRequest = WebRequest::Get(urlMoreGame);
  auto levelRequest = WebRequest::Get(urlLevel);
  StartRoutine(WaitForRequest(moreGameRequest));
  StartRoutine(WaitForRequestLevel(levelRequest));
}

// The request is passed by value so that the suspended routine shares its ownership; Start's own
// pointer is gone by the time the answer arrives. LoadInfoLevel runs after a failure too, and with
// wwwLevel still empty it picks the built-in catalogue.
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
  if (request->isNetworkError() || request->isHttpError()) {
    LogError("======WWW Error MoreGame: {}", Log::Printable(request->error()));
  } else {
    LogError("=====WWW MoreGame!: {}", Log::Printable(request->text()));
    std::string why;
    // Read into a local, so an unreadable answer cannot leave getMoreGame half filled.
    GetMoreGame received;
    if (GetMoreGame::FromText(request->text(), received, &why))
      getMoreGame = std::move(received);
    else
      LogError("the cross-promotion list is unreadable ({}); no game is promoted this run", why);
  }
  for (size_t i = 0; i < getMoreGame.infoMoreGame.size(); ++i)
    SetImage(getMoreGame.infoMoreGame[i]->linkIcon, static_cast<int32_t>(i));
}

void Datacontroller::SetImage(const std::string& url, int32_t i) {
  StartRoutine(DownloadImage(url, i));
}

// `url` is a copy because the entry it came from may be destroyed during the download.
Routine Datacontroller::DownloadImage(std::string url, int32_t i) {
  // Refers to the member's vector, so after the wait it shows the list as it is then, not as it
  // was at the start.
  auto& entries = getMoreGame.infoMoreGame;
  // The entry the icon is for: the list may be replaced while the icon is on its way.
  std::weak_ptr<InfoMoreGame> entry;
  if (i >= 0 && static_cast<size_t>(i) < entries.size())
    entry = entries[i];
  auto request = WebRequest::GetTexture(url);
  co_await request->Send();
  if (request->isNetworkError() || request->isHttpError()) {
    LogError("======{}", Log::Printable(request->error()));
    co_return;
  }
  std::shared_ptr<InfoMoreGame> target = entry.lock();
  // The size is checked before indexing because the new list may be shorter. An index that was out
  // of range at the start, negative ones included, left `entry` empty and stops at `!target`.
  if (!target || static_cast<size_t>(i) >= entries.size() || entries[i] != target) {
    LogError("the icon {} arrived for a game no longer in the cross-promotion list; not used",
             Log::Printable(url));
    co_return;
  }
  std::shared_ptr<const ImagePixels> pixels = request->texture();
  std::shared_ptr<Texture> icon =
      pixels ? Texture::FromRgba(pixels->width, pixels->height, pixels->rgba.data(), url) : nullptr;
  if (!icon) {
    LogError("======the icon {} could not be made into a texture", Log::Printable(url));
    co_return;
  }
  texture = icon;
  target->myTexture = texture;
  LogError("======texture ok");
}

// Both lists share their entries with the received list. If A was clicked, B was not and C is this
// game itself, the rotation gets B and the panel gets A and B. `calculate` is set even when
// nothing was added, so icons arriving later stay out for this run.
void Datacontroller::CalculateListMoreGameBegin() {
  if (calculate)
    return;
  const std::string self = AppInfo::PackageId();
  const std::vector<int32_t>& clicked = saveMoreGame.indexClicked;
  for (const auto& entry : getMoreGame.infoMoreGame) {
    if (entry->packageName == self || !entry->myTexture)
      continue;
    if (std::find(clicked.begin(), clicked.end(), entry->index) == clicked.end())
      moreGameLst.infoMoreGame.push_back(entry);
    moreGameLstToComingSoon.infoMoreGame.push_back(entry);
  }
  calculate = true;
}

// The samples have no texture, so CalculateListMoreGameBegin passes over them.
void Datacontroller::CreateTestMoreGame() {
  getMoreGame.infoMoreGame.clear();
  for (int32_t n = 0; n < 3; ++n) {
    auto entry = std::make_shared<InfoMoreGame>();
    entry->index = n;
    entry->nameGame = "Game" + std::to_string(n + 1);
    getMoreGame.infoMoreGame.push_back(std::move(entry));
  }
  LogError("{}", getMoreGame.ToText());
}

void Datacontroller::SetSaveTemp() {
  // The menu lowers the highest level to a shorter catalogue for the run; the progress made on
  // a longer one stays stored for the next run that has it.
  earnedHightestLevel = std::max(earnedHightestLevel, saveData.hightestLevel);
  // Raised on a copy, so the live record keeps the lowered level. If 40 was stored and the menu
  // lowers it to 25, play goes on with 25 while 40 is written.
  ink::SaveData stored = saveData;
  stored.hightestLevel = earnedHightestLevel;
  tempsaveData = ToJsonText(stored);
  tempsaveMoreGame = ToJsonText(saveMoreGame);
}

void Datacontroller::SaveData() {
  SetSaveTemp();
  // Copies the live record and not the text's raised level; otherwise LateUpdate would see a
  // difference and save in every frame of a shortened run. Being set before the store is checked,
  // the copies also keep a failed write from being repeated each frame; the next change or loss of
  // focus tries again.
  storedData = saveData;
  storedMoreGame = saveMoreGame;
  storedStars = stars;
  storedInSync = true;
  SettingsStore* store = SettingsStore::Current();
  if (!store) {
    LogError("no settings store: the saved record was not written");
    return;
  }
  store->SetString(DataParam::SAVEDATA, tempsaveData);
  store->SetString(DataParam::SAVEMOREGAME, tempsaveMoreGame);
  store->SetString(kStarsKey, stars.ToText());
  if (!store->Flush())
    LogError("the saved record could not be written to {}", store->filePath().string());
}

// Several changes within one frame end in a single write.
void Datacontroller::LateUpdate() {
  // A win, its stars, an unlock, a skip, a setting or the run counter reaches the disk in the frame
  // it changes, so that a process that is killed or crashes loses none of it.
  if (!storedInSync || saveData != storedData || saveMoreGame != storedMoreGame ||
      stars != storedStars)
    SaveData();
}

void Datacontroller::OnApplicationFocus(bool focus) {
  if (!focus)
    SaveData();
}

// Does not save by itself: the changed flag differs from storedData, so LateUpdate writes it.
void Datacontroller::RemoveAdsFunc() {
  saveData.removeAds = true;
  Engine* engine = Engine::Current();
  if (engine && engine->activeScene().name() == "Menu")
    HideRemoveAdsButtonsOfMenu();
  else if (AdsController::instance)
    AdsController::instance->HideBanner();
}

// The comparison is strict: with a delay of 30, exactly 30 seconds offers nothing. beginShowInter
// is not moved here, so further calls keep offering until other code restarts the interval. The
// event is sent even without an ads controller.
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
