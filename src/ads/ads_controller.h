#pragma once

#include <functional>
#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class Datacontroller;
class MusicController;
struct AdError;
struct AdInfo;
struct AdReward;

/// The game's single gateway to the ad-mediation service, on an object of the first scene that
/// survives every scene load. It keeps one banner, one interstitial and one rewarded video
/// loaded, shows them on request, freezes the game and silences it while a full-screen ad is on
/// screen, runs a rewarded video's reward after the ad has closed, and reports ad revenue.
/// Callers reach it through `instance` and cope with its absence.
class AdsController : public Component {
  INK_COMPONENT(AdsController)
 public:
  /// The first controller created; a later copy neither replaces it nor starts the service.
  static Ref<AdsController> instance;

  /// The persistence and sound controllers' shared instances, taken at start.
  Ref<Datacontroller> dataController;
  Ref<MusicController> soundController;
  /// The SDK key, and the one of the iOS build (unused here).
  std::string appId;
  std::string appIdIOS;
  /// Ad unit ids of banner, interstitial and rewarded video.
  std::string bannerIdAndroid;
  std::string interIdAndroid;
  std::string videoIdAndroid;
  std::string bannerIdIOS;
  std::string interIdIOS;
  std::string videoIdIOS;
  /// Ad units of the medium-rectangle and native formats; the game has no place for either.
  std::string mrecIdAndroid;
  std::string nativeIdAndroid;
  /// The working ad unit ids and SDK key, copied at start.
  std::string bannerId;
  std::string interId;
  std::string videoId;
  std::string appIdTemp;
  /// The service has granted the reward of the rewarded video on screen.
  bool doneWatchAds = false;
  /// Background of the banner area.
  Color colorBanner{0, 0, 0, 0};
  /// The banner has loaded (and not failed since).
  bool bannerOK = false;
  /// The reward to run after the current rewarded video, and its placement name.
  std::function<void()> acreward;
  std::string nameEventVideo;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;

  /// Starts the service; the ads are loaded once it reports that it is ready.
  void Init();
  /// Shows the interstitial if one is loaded, else starts loading one; nothing in no-ads mode.
  void ShowInter();
  /// Shows the rewarded video; `ac` runs shortly after it closes, if the viewer earned the
  /// reward. With no video loaded it only starts loading one: `ac` is dropped.
  void ShowVideo(std::function<void()> ac, const std::string& name);
  /// Shows the banner once it has loaded, unless in no-ads mode.
  void ShowBanner();
  void HideBanner();
  void RequestInter();
  void RequestVideo();
  /// The medium-rectangle and native formats are not shown by this game.
  void ShowMrec() {}
  void HideMrec() {}
  void ShowNative() {}
  void HideNative() {}

  // The service's events.
  void OnSdkInitialized();
  void OnInterstitialLoaded(const AdInfo& info);
  void OnInterstitialLoadFailed(const AdError& error);
  void OnInterstitialDisplayed(const AdInfo& info);
  void OnInterstitialDisplayFailed(const AdInfo& info, const AdError& error);
  void OnInterstitialHidden(const AdInfo& info);
  void OnRewardedLoaded(const AdInfo& info);
  void OnRewardedLoadFailed(const AdError& error);
  void OnRewardedDisplayed(const AdInfo& info);
  void OnRewardedDisplayFailed(const AdInfo& info, const AdError& error);
  void OnRewardReceived(const AdInfo& info, const AdReward& reward);
  void OnRewardedHidden(const AdInfo& info);
  void OnBannerLoaded(const AdInfo& info);
  void OnBannerLoadFailed(const AdError& error);
  /// Reports one ad's revenue to the analytics service as "ad_impression".
  void OnAdRevenuePaid(const AdInfo& info);

  /// Waits 0.1 s of real time, then runs the reward if it was earned and counts the video;
  /// in every case it loads the next video and unfreezes the game.
  Routine DelayedReward();

 private:
  bool NoAdsMode() const;
  void MuteAll();
  /// Gives the music and sounds back their saved settings.
  void ApplySoundSettings();
};

}  // namespace ink
