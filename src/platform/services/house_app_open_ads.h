#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/services/app_open_ads.h"

namespace ink {

class HouseAdCard;

/// The desktop's app-open ads: the same full-screen house card as the house interstitial,
/// closable after its countdown. Everything counts in real time, since the game is frozen
/// under the card. A load fills `kLoadSeconds` after it was asked for, unless the back-end is
/// set to no fill, when it fails instead, as a network with nothing to show does.
class HouseAppOpenAds final : public AppOpenAdService,
                              public std::enable_shared_from_this<HouseAppOpenAds> {
 public:
  static constexpr float kLoadSeconds = 0.5f;
  static constexpr float kCloseSeconds = 2;
  static constexpr const char* kCardTemplate = "Ads/HouseAd";
  static constexpr const char* kNoFill = "no fill";

  void Initialize(std::function<void()> done) override;
  void Load(const std::string& adUnitId, AdOrientation orientation, const AppOpenAdRequest& request,
            LoadDone done) override;
  void Update(float realSeconds) override;

  /// With no fill, every later load fails.
  void SetFill(bool fill) { fill_ = fill; }
  bool fill() const { return fill_; }
  /// The card on screen, or nullptr.
  HouseAdCard* card() const { return showing_ ? showing_->card.get() : nullptr; }

  /// How the back-end's ads show themselves; an ad shown before fails to present again.
  void Show(std::shared_ptr<AppOpenAd> ad, bool alreadyShown);

 private:
  struct Pending {
    std::string adUnitId;
    float left = 0;
    LoadDone done;
  };
  struct Showing {
    std::shared_ptr<AppOpenAd> ad;
    Ref<HouseAdCard> card;
    float elapsed = 0;
  };

  void AdvanceLoads(float realSeconds);
  void AdvanceShowing(float realSeconds);
  void PostFailedToPresent(const std::shared_ptr<AppOpenAd>& ad, const std::string& why);

  bool fill_ = true;
  std::vector<Pending> pending_;
  std::shared_ptr<Showing> showing_;
};

}  // namespace ink
