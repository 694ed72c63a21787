#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/ad_mediation.h"

namespace ink {

/// A mediation back-end for tests: it records every call and shows nothing; the test plays
/// the SDK's part by firing events, which reach the game at the next frame's delivery as real
/// SDK events do. A loaded ad is ready until it is shown.
class AdMediationRecorder final : public AdMediationService {
 public:
  /// Installs a new recorder as the service of this run and returns it.
  static std::shared_ptr<AdMediationRecorder> Install();

  /// The calls made so far, one line each: the operation's name, then its argument if any
  /// ("LoadInterstitial inter-1", "InitializeSdk").
  const std::vector<std::string>& calls() const { return calls_; }
  /// How many calls named `operation` were made.
  int CallCount(const std::string& operation) const;
  void ClearCalls() { calls_.clear(); }

  std::string platformName() const override { return "recorder"; }
  void SetSdkKey(const std::string& key) override;
  void SetUserId(const std::string& userId) override;
  void InitializeSdk() override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;

  const std::string& sdkKey() const { return sdkKey_; }
  const std::string& userId() const { return userId_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }
  Color bannerColor() const { return bannerColor_; }
  bool bannerVisible() const { return bannerVisible_; }

  // The SDK's side. Each posts one event for the last unit the game named for that format.
  void FireSdkInitialized();
  void FireInterstitialLoaded();
  void FireInterstitialLoadFailed();
  void FireInterstitialDisplayed();
  void FireInterstitialDisplayFailed();
  void FireInterstitialHidden();
  void FireRewardedLoaded();
  void FireRewardedLoadFailed();
  void FireRewardedDisplayed();
  void FireRewardedDisplayFailed();
  void FireRewardReceived();
  void FireRewardedHidden();
  void FireBannerLoaded();
  void FireBannerLoadFailed();
  /// A revenue event of `format` ("INTER", "REWARDED" or "BANNER").
  void FireRevenuePaid(const std::string& format, double revenue, const std::string& network);

 private:
  struct Unit {
    std::string id;
    bool ready = false;
  };
  void Record(const std::string& operation, const std::string& argument = {});
  AdInfo Info(const Unit& unit, const char* format) const;
  AdError Error(const Unit& unit) const;

  std::vector<std::string> calls_;
  std::string sdkKey_;
  std::string userId_;
  Unit interstitial_;
  Unit rewarded_;
  Unit banner_;
  BannerPosition bannerPosition_ = BannerPosition::kBottomCenter;
  Color bannerColor_;
  bool bannerVisible_ = false;
};

}  // namespace ink
