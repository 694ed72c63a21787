/*
 * Runs the life of one app-open ad: load, show, discard, load again. LoadAd copies the ids and
 * LoadAOA asks the service, whose answer reaches OnLoadDone; that either tries the next tier or
 * stores the ad and, the first time, shows it. ShowAdIfAvailable freezes the game and hooks the
 * ad's events to the Handle methods, and the two that end a show unfreeze the game and start the
 * next load. Service callbacks hold only weak references to the manager.
 */
#include "ads/app_open_ad_manager.h"

#include "ads/app_open_ad_launcher.h"
#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/services/app_open_ads.h"

namespace ink {

namespace {
// The manager is held by a shared_ptr because weak_from_this yields a usable reference only for an
// object that a shared_ptr owns.
std::shared_ptr<AppOpenAdManager>& Shared() {
  static std::shared_ptr<AppOpenAdManager> instance;
  return instance;
}
constexpr int32_t kTierCount = 3;
constexpr double kSecondsPerHour = 3600.0;
}  // namespace

bool AppOpenAdManager::ConfigOpenApp = true;
bool AppOpenAdManager::ConfigResumeApp = true;
bool AppOpenAdManager::ResumeFromAds = false;
// Dropping the shared pointer also disarms callbacks left from the previous run: their weak
// references no longer lock, so a late load cannot reach the new manager.
INK_RUN_STATE_RESET([] {
  Shared().reset();
  AppOpenAdManager::ConfigOpenApp = true;
  AppOpenAdManager::ConfigResumeApp = true;
  AppOpenAdManager::ResumeFromAds = false;
});

AppOpenAdManager& AppOpenAdManager::Instance() {
  if (!Shared())
    Shared() = std::make_shared<AppOpenAdManager>();
  return *Shared();
}

double AppOpenAdManager::HoursSinceLoad() const {
  return Clock::UtcNow().SecondsSince(loadTime) / kSecondsPerHour;
}

// The limit itself is excluded: an ad loaded 3.9 hours ago qualifies, one of exactly 4.0 hours
// does not.
bool AppOpenAdManager::IsAdAvailable() const {
  return ad && HoursSinceLoad() < kValidHours;
}

// Without a launcher the ids stay as they were, and the load goes ahead with them.
void AppOpenAdManager::LoadAd() {
  if (AppOpenAdLauncher* launcher = AppOpenAdLauncher::instance.get()) {
    ID_TIER_1 = launcher->ID1_ANDROID;
    ID_TIER_2 = launcher->ID2_ANDROID;
    ID_TIER_3 = launcher->ID3_ANDROID;
  }
  LoadAOA();
}

void AppOpenAdManager::LoadAOA() {
  const std::string& id = tierIndex == 3 ? ID_TIER_3 : tierIndex == 2 ? ID_TIER_2 : ID_TIER_1;
  LogError("====Start request Open App Ads Tier {}", tierIndex);
  std::weak_ptr<AppOpenAdManager> self = weak_from_this();
  AppOpenAds::Service().Load(
      id, AdOrientation::kPortrait, AppOpenAdRequest{},
      [self](std::shared_ptr<AppOpenAd> loaded, const AppOpenAdError& error) {
        if (auto manager = self.lock())
          manager->OnLoadDone(std::move(loaded), error);
      });
}

void AppOpenAdManager::OnLoadDone(std::shared_ptr<AppOpenAd> loaded, const AppOpenAdError& error) {
  if (!loaded) {
    LogError("======Failed to load the ad. (reason: {}), tier {}", Log::Printable(error.message),
             tierIndex);
    // When every tier fails, the index runs 1, 2, 3 and then 4, which exceeds kTierCount: it goes
    // back to 1 and the chain ends instead of circling. The next LoadAd therefore begins at tier
    // 1.
    ++tierIndex;
    if (tierIndex > kTierCount) {
      tierIndex = 1;
      return;
    }
    LoadAOA();
    return;
  }
  ad = std::move(loaded);
  tierIndex = 1;
  loadTime = Clock::UtcNow();
  LogError("====App open ad loaded: {}", Log::Printable(ad->adUnitId()));
  // The flag is set even if ShowAdIfAvailable declines, for instance because ads were removed, so
  // later loads just keep their ad for a return to the game.
  if (!showFirstOpen && ConfigOpenApp) {
    ShowAdIfAvailable();
    showFirstOpen = true;
  }
}

void AppOpenAdManager::ShowAdIfAvailable() {
  LogError("======available:{}:{}:{}:{}", IsAdAvailable(), isShowingAd,
           ad ? Log::Printable(ad->adUnitId()) : std::string("none"), HoursSinceLoad());
  bool removeAds = Datacontroller::instance && Datacontroller::instance->saveData.removeAds;
  // Both flags are needed: showAsked_ covers the time from the request on, isShowingAd only the
  // time after the presented event.
  if (!IsAdAvailable() || isShowingAd || showAsked_ || removeAds)
    return;
  std::weak_ptr<AppOpenAdManager> self = weak_from_this();
  // Wraps a member function as an event handler that takes whatever arguments the event passes and
  // does nothing once the manager is gone.
  auto with = [self](auto handler) {
    return [self, handler](const auto&... args) {
      if (auto manager = self.lock())
        ((*manager).*handler)(args...);
    };
  };
  ad->dismissed = with(&AppOpenAdManager::HandleAdDidDismissFullScreenContent);
  ad->failedToPresent = with(&AppOpenAdManager::HandleAdFailedToPresentFullScreenContent);
  ad->presented = with(&AppOpenAdManager::HandleAdDidPresentFullScreenContent);
  ad->impressionRecorded = with(&AppOpenAdManager::HandleAdDidRecordImpression);
  ad->paid = with(&AppOpenAdManager::HandlePaidEvent);
  // Freeze also sets showAsked_, without which the Unfreeze in the closing handlers would return
  // early.
  Freeze();
  ad->Show();
  LogError("====Show app open ad: {}", Log::Printable(ad->adUnitId()));
}

void AppOpenAdManager::HandleAdDidDismissFullScreenContent() {
  LogError("===== Closed app open ad");
  ad = nullptr;
  isShowingAd = false;
  Unfreeze();
  LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresentFullScreenContent(const AppOpenAdError& error) {
  LogError("====Failed to present the ad (reason: {})", Log::Printable(error.message));
  ad = nullptr;
  Unfreeze();
  LoadAd();
}

void AppOpenAdManager::HandleAdDidPresentFullScreenContent() {
  LogError("====Displayed app open ad");
  isShowingAd = true;
}

void AppOpenAdManager::HandleAdDidRecordImpression() {
  LogError("====Recorded app open ad impression");
}

void AppOpenAdManager::HandlePaidEvent(const AdValue& value) {
  LogError("=====Received paid event. (currency: {}, value: {}", Log::Printable(value.currencyCode),
           value.value);
}

void AppOpenAdManager::Freeze() {
  showAsked_ = true;
  Time::SetTimeScale(0);
  if (MusicController* sound = MusicController::instance.get()) {
    sound->MuteAllMusic();
    sound->MuteAllSound();
  }
}

// The guard leaves time and sound alone when no freeze is pending, so a repeated closing event
// cannot restart a game that something else has stopped.
void AppOpenAdManager::Unfreeze() {
  if (!showAsked_)
    return;
  showAsked_ = false;
  Time::SetTimeScale(1);
  if (MusicController* sound = MusicController::instance.get()) {
    sound->ChangeSettingMusic();
    sound->ChangeSettingSound();
  }
}

}  // namespace ink
