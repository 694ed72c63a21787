/*
 * Runs the interstitials, rewarded videos and banner of the game through the ad mediation service.
 * Start picks the ids and Init starts the service; its sdkInitialized event then subscribes the
 * handlers and requests the first ads. Showing an ad mutes the sound, stops game time and sets
 * AppOpenAdManager::ResumeFromAds, and the close or display failure handlers undo this. A rewarded
 * video pays out only after its close, through DelayedReward, which reads the callback, name and
 * reward mark left by ShowVideo and OnRewardReceived.
 */
#include "ads/ads_controller.h"

#include "ads/app_open_ad_manager.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/analytics.h"
#include "telemetry/event_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(AdsController);

Ref<AdsController> AdsController::instance;
INK_RUN_STATE_RESET([] { AdsController::instance.Reset(); });

namespace {
// The user id the service gets: the game keeps no account of its players.
constexpr const char* kAdsUserId = "USER_ID";
// Real seconds between a rewarded video's close and its reward, so that the service has
// delivered a late reward event first.
constexpr float kRewardDelaySeconds = 0.1f;
// Interstitials report a milestone at 5, 10, 15 and so on; videos do so at 2 as well as at each
// multiple of 5.
constexpr int kInterMilestoneEvery = 5;
constexpr int kVideoMilestoneEvery = 5;
constexpr int kVideoFirstMilestone = 2;
}  // namespace

void AdsController::Fields(FieldVisitor& v) {
  v.Field("appId", appId);
  v.Field("appIdIOS", appIdIOS);
  v.Field("bannerIdAndroid", bannerIdAndroid);
  v.Field("interIdAndroid", interIdAndroid);
  v.Field("videoIdAndroid", videoIdAndroid);
  v.Field("bannerIdIOS", bannerIdIOS);
  v.Field("interIdIOS", interIdIOS);
  v.Field("videoIdIOS", videoIdIOS);
  v.Field("mrecIdAndroid", mrecIdAndroid);
  v.Field("nativeIdAndroid", nativeIdAndroid);
  v.Field("colorBanner", colorBanner);
}

void AdsController::Awake() {
  // The first controller keeps the role across scene loads; a later one leaves instance alone, and
  // Start turns it away by comparing itself with instance.
  if (instance)
    return;
  instance = this;
  DontDestroyOnLoad(gameObject());
}

void AdsController::Start() {
  // A copy brought by a later scene would subscribe a second time and count every ad twice.
  if (instance != this || dataController)
    return;
  // Once set, this reference also marks the controller as started, which the test above relies on.
  dataController = Datacontroller::instance;
  soundController = MusicController::instance;
  appIdTemp = appId;
  bannerId = bannerIdAndroid;
  interId = interIdAndroid;
  videoId = videoIdAndroid;
  Init();
}

void AdsController::Init() {
  AdMediationService& ads = AdMediation::Service();
  // The key and the user id are handed over before initialization, and no ad is requested until
  // the service reports that it is ready.
  ads.SetSdkKey(appIdTemp);
  ads.SetUserId(kAdsUserId);
  ads.InitializeSdk();
  ads.events().sdkInitialized.Subscribe(*this, [this] { OnSdkInitialized(); });
}

void AdsController::OnSdkInitialized() {
  AdMediationService& ads = AdMediation::Service();
  AdMediationEvents& e = ads.events();

  e.interstitialLoaded.Subscribe(*this, [this](const AdInfo& i) { OnInterstitialLoaded(i); });
  e.interstitialLoadFailed.Subscribe(
      *this, [this](const AdError& error) { OnInterstitialLoadFailed(error); });
  e.interstitialDisplayFailed.Subscribe(*this, [this](const AdInfo& i, const AdError& error) {
    OnInterstitialDisplayFailed(i, error);
  });
  e.interstitialHidden.Subscribe(*this, [this](const AdInfo& i) { OnInterstitialHidden(i); });
  e.interstitialDisplayed.Subscribe(*this, [this](const AdInfo& i) { OnInterstitialDisplayed(i); });
  // Requested only after the interstitial handlers are in place, so that the result of the first
  // load reaches them. The rewarded video and the banner keep the same order.
  RequestInter();

  e.rewardedLoaded.Subscribe(*this, [this](const AdInfo& i) { OnRewardedLoaded(i); });
  e.rewardedLoadFailed.Subscribe(*this,
                                 [this](const AdError& error) { OnRewardedLoadFailed(error); });
  e.rewardedDisplayFailed.Subscribe(
      *this, [this](const AdInfo& i, const AdError& error) { OnRewardedDisplayFailed(i, error); });
  e.rewardedHidden.Subscribe(*this, [this](const AdInfo& i) { OnRewardedHidden(i); });
  e.rewardedRewardReceived.Subscribe(
      *this, [this](const AdInfo& i, const AdReward& reward) { OnRewardReceived(i, reward); });
  e.rewardedDisplayed.Subscribe(*this, [this](const AdInfo& i) { OnRewardedDisplayed(i); });
  RequestVideo();

  e.bannerLoaded.Subscribe(*this, [this](const AdInfo& i) { OnBannerLoaded(i); });
  e.bannerLoadFailed.Subscribe(*this, [this](const AdError& error) { OnBannerLoadFailed(error); });
  // The banner is created here, but only ShowBanner asks for it to be shown.
  ads.CreateBanner(bannerId, BannerPosition::kBottomCenter);
  ads.SetBannerBackgroundColor(bannerId, colorBanner);

  // One handler serves all three ad kinds; the format in the ad info tells them apart in the
  // report.
  auto revenue = [this](const AdInfo& i) { OnAdRevenuePaid(i); };
  e.interstitialRevenuePaid.Subscribe(*this, revenue);
  e.rewardedRevenuePaid.Subscribe(*this, revenue);
  e.bannerRevenuePaid.Subscribe(*this, revenue);
}

bool AdsController::NoAdsMode() const {
  // Holds back interstitials and the banner, but not rewarded videos, which ShowVideo offers
  // without asking. Without a data controller ads are shown.
  return dataController && dataController->anAds;
}

void AdsController::MuteAll() {
  if (soundController) {
    soundController->MuteAllMusic();
    soundController->MuteAllSound();
  }
}

void AdsController::ApplySoundSettings() {
  // The counterpart of MuteAll: the sound comes back through the settings calls, and every way an
  // ad can end after muting has to pass here.
  if (soundController) {
    soundController->ChangeSettingMusic();
    soundController->ChangeSettingSound();
  }
}

// ---------------------------------------------------------------------------------------------
// Interstitial

void AdsController::RequestInter() {
  AdMediation::Service().LoadInterstitial(interId);
}

void AdsController::ShowInter() {
  if (NoAdsMode())
    return;
  AdMediationService& ads = AdMediation::Service();
  // Without a loaded ad this call shows nothing and only orders one for a later call. It is also
  // how loading resumes after a failed load, as the failure handler does not try again.
  if (!ads.IsInterstitialReady(interId)) {
    RequestInter();
    return;
  }
  ads.ShowInterstitial(interId);
  // Set while the ad is up and cleared by the hidden or display failed handler. Muting and
  // stopping time wait for the displayed event, unlike in ShowVideo.
  AppOpenAdManager::ResumeFromAds = true;
}

void AdsController::OnInterstitialLoaded(const AdInfo& info) {
  EventController::AF_INTERS_API_CALLED();
  LogError("interstitial loaded: {} from {}", info.adUnitId, info.networkName);
}

void AdsController::OnInterstitialLoadFailed(const AdError& error) {
  LogError("interstitial {} failed to load: {} {}", error.adUnitId, error.code, error.message);
}

void AdsController::OnInterstitialDisplayed(const AdInfo& info) {
  EventController::AF_INTERS_DISPLAYED();
  EventController::SUM_INTER_ALL_GAME();
  // Counted before the reports, so that they carry the number including this ad.
  ++DataParam::countShowInter;
  EventController::AB_INTER(DataParam::countShowInter);
  if (DataParam::countShowInter % kInterMilestoneEvery == 0)
    EventController::SHOW_INTER_MILESTONE(DataParam::countShowInter);
  MuteAll();
  Time::SetTimeScale(0);
  LogError("interstitial displayed: {}", info.adUnitId);
}

void AdsController::OnInterstitialDisplayFailed(const AdInfo& info, const AdError& error) {
  ApplySoundSettings();
  Time::SetTimeScale(1);
  // No ad will close to clear it, and resume ads would stay off for the rest of the run.
  AppOpenAdManager::ResumeFromAds = false;
  LogError("interstitial {} failed to display: {} {}", info.adUnitId, error.code, error.message);
}

void AdsController::OnInterstitialHidden(const AdInfo& info) {
  Time::SetTimeScale(1);
  ApplySoundSettings();
  // The next ad is ordered at the close, to give it time to load before the next ShowInter.
  RequestInter();
  // The time is taken at the close, so the length of the ad itself is not part of any interval
  // measured from it.
  DataParam::beginShowInter = Clock::SteadyNow();
  AppOpenAdManager::ResumeFromAds = false;
  LogError("interstitial closed: {}", info.adUnitId);
}

// ---------------------------------------------------------------------------------------------
// Rewarded video

void AdsController::RequestVideo() {
  AdMediation::Service().LoadRewardedAd(videoId);
}

void AdsController::ShowVideo(std::function<void()> ac, const std::string& name) {
  AdMediationService& ads = AdMediation::Service();
  // When no video is ready the callback is dropped, not kept for later: the caller has to ask
  // again.
  if (!ads.IsRewardedAdReady(videoId)) {
    RequestVideo();
    return;
  }
  // The mark, the callback and the name are set before the ad is shown, so its events find the
  // values of this video and no reward left from an earlier one.
  doneWatchAds = false;
  acreward = std::move(ac);
  nameEventVideo = name;
  ads.ShowRewardedAd(videoId);
  Time::SetTimeScale(0);
  MuteAll();
  EventController::AF_VIDEO_AD_ELIGIBLE();
  AppOpenAdManager::ResumeFromAds = true;
}

void AdsController::OnRewardedLoaded(const AdInfo& info) {
  EventController::AF_VIDEO_API_CALLED();
  LogError("rewarded video loaded: {} from {}", info.adUnitId, info.networkName);
}

void AdsController::OnRewardedLoadFailed(const AdError& error) {
  LogError("rewarded video {} failed to load: {} {}", error.adUnitId, error.code, error.message);
}

void AdsController::OnRewardedDisplayed(const AdInfo&) {
  EventController::AF_VIDEO_DISPLAYED();
}

void AdsController::OnRewardReceived(const AdInfo&, const AdReward&) {
  // Only notes that the reward was earned. Paying it here would run the callback while the video
  // may still be on screen.
  doneWatchAds = true;
}

void AdsController::OnRewardedDisplayFailed(const AdInfo& info, const AdError& error) {
  // DelayedReward does not run after a failed display, so nothing is paid and time has to be
  // restarted here.
  Time::SetTimeScale(1);
  ApplySoundSettings();
  AppOpenAdManager::ResumeFromAds = false;
  LogError("rewarded video {} failed to display: {} {}", info.adUnitId, error.code, error.message);
}

void AdsController::OnRewardedHidden(const AdInfo&) {
  AppOpenAdManager::ResumeFromAds = false;
  ApplySoundSettings();
  // The sound is back already, but game time stays stopped until DelayedReward has finished.
  StartRoutine(DelayedReward());
}

Routine AdsController::DelayedReward() {
  // The wait counts real time because the time scale is still 0 and a wait in game time would not
  // end. A reward event that arrives within this 0.1 s after the close still counts.
  co_await WaitForSecondsRealtime{kRewardDelaySeconds};
  // A video closed without a reward skips the callback and all of the counting, and only the
  // clean-up below runs.
  if (doneWatchAds) {
    // The reward may load a scene or ask for the next video; it runs from its own copy.
    std::function<void()> reward = std::move(acreward);
    acreward = nullptr;
    if (reward)
      reward();
    EventController::SUM_VIDEO_SHOW_NAME(nameEventVideo);
    // Any name containing "skip" counts as a skip, while a hint needs the exact name "hint".
    if (nameEventVideo.find("skip") != std::string::npos)
      EventController::SKIP_LEVEL_NAME(DataParam::levelHintOrSkip);
    else if (nameEventVideo == "hint")
      EventController::HINT_LEVEL_NAME(DataParam::levelHintOrSkip);
    ++DataParam::countShowVideo;
    EventController::AB_VIDEO(DataParam::countShowVideo);
    if (DataParam::countShowVideo % kVideoMilestoneEvery == 0 ||
        DataParam::countShowVideo == kVideoFirstMilestone)
      EventController::SHOW_VIDEO_MILESTONE(DataParam::countShowVideo);
  }
  // The next video is ordered whether or not this one paid out.
  RequestVideo();
  acreward = nullptr;
  doneWatchAds = false;
  Time::SetTimeScale(1);
}

// ---------------------------------------------------------------------------------------------
// Banner and revenue

void AdsController::OnBannerLoaded(const AdInfo& info) {
  bannerOK = true;
  LogError("banner loaded: {} from {}", info.adUnitId, info.networkName);
}

void AdsController::OnBannerLoadFailed(const AdError& error) {
  bannerOK = false;
  LogError("banner {} failed to load: {} {}", error.adUnitId, error.code, error.message);
}

void AdsController::ShowBanner() {
  // bannerOK follows the latest load result, so after a failed load this does nothing until a
  // banner has loaded.
  if (!NoAdsMode() && bannerOK)
    AdMediation::Service().ShowBanner(bannerId);
}

void AdsController::HideBanner() {
  // The no-ads setting is not asked here, so a banner already on screen can still be removed after
  // ads are switched off.
  if (bannerOK)
    AdMediation::Service().HideBanner(bannerId);
}

void AdsController::OnAdRevenuePaid(const AdInfo& info) {
  AdMediationService& ads = AdMediation::Service();
  Analytics::Service().LogEvent("ad_impression", {{"ad_platform", ads.platformName()},
                                                  {"ad_source", info.networkName},
                                                  {"ad_unit_name", info.adUnitId},
                                                  {"ad_format", info.format},
                                                  {"value", info.revenue},
                                                  {"currency", std::string("USD")}});
}

}  // namespace ink
