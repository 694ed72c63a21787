#pragma once

#include <string>

#include "platform/ad_mediation.h"

namespace ink {

/// The desktop's ad service: there is no ad network on a desktop, so it shows the game's own
/// full-screen cards instead of network ads. No banner ever loads.
class HouseAds final : public AdMediationService {
 public:
  std::string platformName() const override { return "house"; }
  void SetSdkKey(const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void InitializeSdk() override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string&) override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string&) override { return false; }
  void ShowRewardedAd(const std::string&) override {}
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string&, Color) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
};

}  // namespace ink
