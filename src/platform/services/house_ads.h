#pragma once

#include <optional>
#include <string>

#include "platform/core/object.h"
#include "platform/services/ad_mediation.h"

namespace ink {

class HouseAdCard;

/// The desktop's ad service. A desktop has no ad network, so interstitials and rewarded videos
/// are the game's own full-screen card ("Ads/HouseAd"), drawn above everything, taking every
/// touch that lands on it and kept across scene loads while it shows. Everything counts in
/// real time, since the game is frozen under the card:
/// - an ad is ready `kLoadSeconds` after its load;
/// - an interstitial can be closed after `kInterstitialCloseSeconds`;
/// - a rewarded video can be closed at any time, and grants its reward once its countdown of
///   `kRewardSeconds` has run out.
/// Banners never load: the game's screens keep no room for one. House ads earn nothing, so no
/// revenue is reported.
class HouseAds final : public AdMediationService {
 public:
  static constexpr float kLoadSeconds = 0.5f;
  static constexpr float kInterstitialCloseSeconds = 2;
  static constexpr float kRewardSeconds = 5;
  static constexpr const char* kCardTemplate = "Ads/HouseAd";

  std::string platformName() const override { return "inkguard_house_ads"; }
  void SetSdkKey(const std::string&) override {}
  void SetUserId(const std::string&) override {}
  void InitializeSdk() override;
  void LoadInterstitial(const std::string& adUnitId) override;
  bool IsInterstitialReady(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void SetBannerBackgroundColor(const std::string&, Color) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void Update(float realSeconds) override;

  /// The card on screen, or nullptr.
  HouseAdCard* card() const;

 private:
  enum class Format { kInterstitial, kRewarded };
  struct Slot {
    std::string adUnitId;
    bool loading = false;
    bool ready = false;
    float loadLeft = 0;
  };
  struct Showing {
    Format format;
    AdInfo info;
    Ref<HouseAdCard> card;
    float elapsed = 0;
    bool rewarded = false;
  };

  static AdInfo Info(const std::string& adUnitId, Format format);
  Slot& SlotOf(Format format) {
    return format == Format::kInterstitial ? interstitial_ : rewarded_;
  }
  void Load(Format format, const std::string& adUnitId);
  void Show(Format format, const std::string& adUnitId);
  void PostDisplayFailed(Format format, AdInfo info, const std::string& why);
  void AdvanceLoad(Format format, float realSeconds);
  void AdvanceShowing(float realSeconds);
  void Refresh(Showing& showing) const;

  Slot interstitial_;
  Slot rewarded_;
  std::optional<Showing> showing_;
};

}  // namespace ink
