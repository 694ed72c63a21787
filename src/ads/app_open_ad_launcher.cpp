/*
 * Brings up the app-open ad service and turns the application's pause events into ad shows. The
 * first component to awake claims `instance` and outlives scene changes; the other callbacks
 * return at once on a later copy. When the service has initialised, it asks the shared
 * AppOpenAdManager to load, and the manager reads the ad unit ids back from this object.
 */
#include "ads/app_open_ad_launcher.h"

#include "ads/app_open_ad_manager.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/services/app_open_ads.h"
#include "platform/services/house_app_open_ads.h"

namespace ink {

INK_REGISTER_COMPONENT(AppOpenAdLauncher);

Ref<AppOpenAdLauncher> AppOpenAdLauncher::instance;
INK_RUN_STATE_RESET([] { AppOpenAdLauncher::instance.Reset(); });

void AppOpenAdLauncher::Fields(FieldVisitor& v) {
  v.Field("ID1_ANDROID", ID1_ANDROID);
  v.Field("ID2_ANDROID", ID2_ANDROID);
  v.Field("ID3_ANDROID", ID3_ANDROID);
  v.Field("ID1_IOS", ID1_IOS);
  v.Field("ID2_IOS", ID2_IOS);
  v.Field("ID3_IOS", ID3_IOS);
  v.Field("desktopHouseCard", desktopHouseCard);
}

void AppOpenAdLauncher::Awake() {
  if (instance)
    return;
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void AppOpenAdLauncher::Start() {
  if (instance != this)
    return;
  AppOpenAdService& service = AppOpenAds::Service();
  // Only the house service has a fill switch, so the cast is null for other services. It is set
  // before Initialize, whose callback starts the first load.
  if (auto* house = dynamic_cast<HouseAppOpenAds*>(&service))
    house->SetFill(desktopHouseCard);
  service.Initialize([] { AppOpenAdManager::Instance().LoadAd(); });
}

void AppOpenAdLauncher::OnApplicationPause(bool paused) {
  if (instance != this)
    return;
  // Only the return to the game shows an ad, not the departure.
  if (!paused && AppOpenAdManager::ConfigResumeApp && !AppOpenAdManager::ResumeFromAds) {
    AppOpenAdManager::Instance().ShowAdIfAvailable();
    LogError("=== show change app open ads");
  }
  LogError("===pause:{}:{}:{}", paused, AppOpenAdManager::ConfigResumeApp,
           AppOpenAdManager::ResumeFromAds);
}

}  // namespace ink
