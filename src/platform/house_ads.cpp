/*
 * Reports successful initialization and fails each load request with the same no-fill code. The
 * outcomes go out as events through Post.
 */
#include "platform/house_ads.h"

namespace ink {

namespace {
constexpr int kHouseAdsNoFill = 204;
}  // namespace

void HouseAds::InitializeSdk() {
  Post([](AdMediationEvents& e) { e.sdkInitialized.Raise(); });
}

void HouseAds::LoadInterstitial(const std::string& adUnitId) {
  // The id is captured by value, so the callback does not depend on the caller's string still
  // existing.
  Post([adUnitId](AdMediationEvents& e) {
    e.interstitialLoadFailed.Raise({adUnitId, kHouseAdsNoFill, "no house interstitial yet"});
  });
}

void HouseAds::LoadRewardedAd(const std::string& adUnitId) {
  Post([adUnitId](AdMediationEvents& e) {
    e.rewardedLoadFailed.Raise({adUnitId, kHouseAdsNoFill, "no house video yet"});
  });
}

void HouseAds::CreateBanner(const std::string& adUnitId, BannerPosition) {
  Post([adUnitId](AdMediationEvents& e) {
    e.bannerLoadFailed.Raise({adUnitId, kHouseAdsNoFill, "no banner on the desktop"});
  });
}

}  // namespace ink
