#pragma once

namespace ink {

/// The app-open ads' side of the full-screen ads: while the ad controller shows an
/// interstitial or a rewarded video, returning to the app must not also show an app-open ad.
class AppOpenAdManager {
 public:
  /// Set while a full-screen ad of the ad controller is on screen; cleared when it closes.
  static bool ResumeFromAds;
};

}  // namespace ink
