/*
 * Stands in for an ad SDK by writing down the calls made to it and letting a test decide what
 * happens next. Calls coming from the game add a line to `calls_` and update the unit, banner or
 * user state, but raise no event. The `Fire` methods play the answer: they change readiness at
 * once where it applies and post an event built from the stored unit, which handlers hear only
 * when the posted events are delivered. A test therefore loads, fires, and then lets a frame or a
 * pump pass before it checks the handlers.
 */
#include "platform/services/ad_mediation_recorder.h"

#include <algorithm>

namespace ink {

namespace {
constexpr int kRecorderErrorCode = -1;
constexpr const char* kRecorderNetwork = "recorder";
}  // namespace

// The caller shares ownership, so the recorded calls can still be read after the run-state reset.
std::shared_ptr<AdMediationRecorder> AdMediationRecorder::Install() {
  auto recorder = std::make_shared<AdMediationRecorder>();
  AdMediation::Install(recorder);
  return recorder;
}

int AdMediationRecorder::CallCount(const std::string& operation) const {
  return static_cast<int>(std::count_if(calls_.begin(), calls_.end(), [&](const std::string& c) {
    // The added space stops partial names from matching: "SetBanner" does not count
    // "SetBannerBackgroundColor b1".
    return c == operation || c.starts_with(operation + " ");
  }));
}

void AdMediationRecorder::Record(const std::string& operation, const std::string& argument) {
  // An empty argument leaves just the name, without a trailing space, which `CallCount` matches by
  // equality.
  calls_.push_back(argument.empty() ? operation : operation + " " + argument);
}

AdInfo AdMediationRecorder::Info(const Unit& unit, const char* format) const {
  return {unit.id, kRecorderNetwork, format, 0};
}

AdError AdMediationRecorder::Error(const Unit& unit) const {
  return {unit.id, kRecorderErrorCode, "failed by the test"};
}

void AdMediationRecorder::SetSdkKey(const std::string& key) {
  Record("SetSdkKey", key);
  sdkKey_ = key;
}

void AdMediationRecorder::SetUserId(const std::string& userId) {
  Record("SetUserId", userId);
  userId_ = userId;
}

void AdMediationRecorder::InitializeSdk() {
  Record("InitializeSdk");
}

void AdMediationRecorder::LoadInterstitial(const std::string& adUnitId) {
  Record("LoadInterstitial", adUnitId);
  // Stores the id that later events will carry; `ready` is not touched here.
  interstitial_.id = adUnitId;
}

bool AdMediationRecorder::IsInterstitialReady(const std::string& adUnitId) {
  // Not recorded, so polling for readiness leaves `calls_` unchanged. The id must match the last
  // one loaded.
  return interstitial_.ready && interstitial_.id == adUnitId;
}

void AdMediationRecorder::ShowInterstitial(const std::string& adUnitId) {
  Record("ShowInterstitial", adUnitId);
  // Showing uses the ad up. No event follows by itself: the test fires displayed, display failed
  // or hidden as its case needs.
  interstitial_.ready = false;
}

void AdMediationRecorder::LoadRewardedAd(const std::string& adUnitId) {
  Record("LoadRewardedAd", adUnitId);
  rewarded_.id = adUnitId;
}

bool AdMediationRecorder::IsRewardedAdReady(const std::string& adUnitId) {
  return rewarded_.ready && rewarded_.id == adUnitId;
}

void AdMediationRecorder::ShowRewardedAd(const std::string& adUnitId) {
  Record("ShowRewardedAd", adUnitId);
  rewarded_.ready = false;
}

void AdMediationRecorder::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  Record("CreateBanner", adUnitId);
  // There is one banner record, so a second call replaces the id and position but leaves the
  // visibility as it was.
  banner_.id = adUnitId;
  bannerPosition_ = position;
}

void AdMediationRecorder::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  Record("SetBannerBackgroundColor", adUnitId);
  bannerColor_ = color;
}

void AdMediationRecorder::ShowBanner(const std::string& adUnitId) {
  Record("ShowBanner", adUnitId);
  bannerVisible_ = true;
}

void AdMediationRecorder::HideBanner(const std::string& adUnitId) {
  Record("HideBanner", adUnitId);
  bannerVisible_ = false;
}

void AdMediationRecorder::FireSdkInitialized() {
  Post([](AdMediationEvents& e) { e.sdkInitialized.Raise(); });
}

void AdMediationRecorder::FireInterstitialLoaded() {
  // Takes effect now, before the event is delivered, so the game can find the ad ready before its
  // handler runs.
  interstitial_.ready = true;
  // The info is copied when posted; loading another unit before delivery does not change this
  // event.
  Post([info = Info(interstitial_, "INTER")](AdMediationEvents& e) {
    e.interstitialLoaded.Raise(info);
  });
}

void AdMediationRecorder::FireInterstitialLoadFailed() {
  interstitial_.ready = false;
  Post([error = Error(interstitial_)](AdMediationEvents& e) {
    e.interstitialLoadFailed.Raise(error);
  });
}

void AdMediationRecorder::FireInterstitialDisplayed() {
  Post([info = Info(interstitial_, "INTER")](AdMediationEvents& e) {
    e.interstitialDisplayed.Raise(info);
  });
}

void AdMediationRecorder::FireInterstitialDisplayFailed() {
  // The handler gets both the ad and the error, each naming the same stored unit.
  Post([info = Info(interstitial_, "INTER"), error = Error(interstitial_)](AdMediationEvents& e) {
    e.interstitialDisplayFailed.Raise(info, error);
  });
}

void AdMediationRecorder::FireInterstitialHidden() {
  Post([info = Info(interstitial_, "INTER")](AdMediationEvents& e) {
    e.interstitialHidden.Raise(info);
  });
}

void AdMediationRecorder::FireRewardedLoaded() {
  rewarded_.ready = true;
  Post(
      [info = Info(rewarded_, "REWARDED")](AdMediationEvents& e) { e.rewardedLoaded.Raise(info); });
}

void AdMediationRecorder::FireRewardedLoadFailed() {
  // Withdraws an earlier readiness too, so the ready query is false from here on.
  rewarded_.ready = false;
  Post([error = Error(rewarded_)](AdMediationEvents& e) { e.rewardedLoadFailed.Raise(error); });
}

void AdMediationRecorder::FireRewardedDisplayed() {
  Post([info = Info(rewarded_, "REWARDED")](AdMediationEvents& e) {
    e.rewardedDisplayed.Raise(info);
  });
}

void AdMediationRecorder::FireRewardedDisplayFailed() {
  Post([info = Info(rewarded_, "REWARDED"), error = Error(rewarded_)](AdMediationEvents& e) {
    e.rewardedDisplayFailed.Raise(info, error);
  });
}

void AdMediationRecorder::FireRewardReceived() {
  Post([info = Info(rewarded_, "REWARDED")](AdMediationEvents& e) {
    // The reward is fixed at 1 and independent of `FireRewardedHidden`; a test of an ad closed
    // early leaves this call out.
    e.rewardedRewardReceived.Raise(info, AdReward{"reward", 1});
  });
}

void AdMediationRecorder::FireRewardedHidden() {
  Post(
      [info = Info(rewarded_, "REWARDED")](AdMediationEvents& e) { e.rewardedHidden.Raise(info); });
}

void AdMediationRecorder::FireBannerLoaded() {
  // Only posts: banners have no ready query, and `bannerVisible_` follows the show and hide calls
  // alone.
  Post([info = Info(banner_, "BANNER")](AdMediationEvents& e) { e.bannerLoaded.Raise(info); });
}

void AdMediationRecorder::FireBannerLoadFailed() {
  Post([error = Error(banner_)](AdMediationEvents& e) { e.bannerLoadFailed.Raise(error); });
}

void AdMediationRecorder::FireRevenuePaid(const std::string& format, double revenue,
                                          const std::string& network) {
  // A format other than "INTER" or "REWARDED" counts as the banner, here and in the choice of
  // event below, so the unit and the event agree.
  const Unit& unit = format == "INTER" ? interstitial_ : format == "REWARDED" ? rewarded_ : banner_;
  // Built by hand because `Info` would fill in the recorder's own network and a revenue of 0.
  AdInfo info{unit.id, network, format, revenue};
  Post([info](AdMediationEvents& e) {
    if (info.format == "INTER")
      e.interstitialRevenuePaid.Raise(info);
    else if (info.format == "REWARDED")
      e.rewardedRevenuePaid.Raise(info);
    else
      e.bannerRevenuePaid.Raise(info);
  });
}

}  // namespace ink
