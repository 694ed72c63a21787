#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/time.h"

namespace ink {

class AppOpenAd;
struct AdValue;
struct AppOpenAdError;

/// The app-open ad of the run: loaded from the first of three ad units that fills, shown once
/// when the first ad of the run has loaded and again whenever the player comes back to the
/// game, for as long as it is fresh, and loaded again after every show.
class AppOpenAdManager : public std::enable_shared_from_this<AppOpenAdManager> {
 public:
  /// An ad older than this is stale and never shown.
  static constexpr double kValidHours = 4.0;

  /// The shared manager, created on first use.
  static AppOpenAdManager& Instance();

  /// Ad unit ids per tier; placeholders until `LoadAd` copies the launcher's over them.
  std::string ID_TIER_1 = "TIER_1_HERE";
  std::string ID_TIER_2 = "TIER_2_HERE";
  std::string ID_TIER_3 = "TIER_3_HERE";
  std::shared_ptr<AppOpenAd> ad;
  /// When `ad` loaded, by the UTC clock.
  DateTime loadTime;
  bool isShowingAd = false;
  /// The open moment has been handled in this run.
  bool showFirstOpen = false;
  /// The tier to load next, 1 to 3.
  int32_t tierIndex = 1;

  static bool ConfigOpenApp;
  static bool ConfigResumeApp;
  /// Set while a full-screen ad of the ad controller is on screen; cleared when it closes or
  /// fails to show, so that coming back from it does not put an app-open ad over the game.
  static bool ResumeFromAds;

  /// An ad is loaded and younger than `kValidHours`.
  bool IsAdAvailable() const;
  double HoursSinceLoad() const;

  /// Takes the tier ids from the launcher, then loads.
  void LoadAd();
  /// Loads from the current tier; a failure moves on to the next, until the third has failed.
  void LoadAOA();
  /// Shows the loaded ad unless it is stale, one is on screen, or the player removed ads.
  void ShowAdIfAvailable();

  void HandleAdDidDismissFullScreenContent();
  void HandleAdFailedToPresentFullScreenContent(const AppOpenAdError& error);
  void HandleAdDidPresentFullScreenContent();
  void HandleAdDidRecordImpression();
  void HandlePaidEvent(const AdValue& value);

 private:
  void OnLoadDone(std::shared_ptr<AppOpenAd> loaded, const AppOpenAdError& error);
  /// The game stands still and silent under the ad, as under the ad controller's.
  void Freeze();
  void Unfreeze();

  /// A show was asked for and has not ended; the ad's own presented event may come a frame
  /// later, and a second show meanwhile would fail and give the game back under the card.
  bool showAsked_ = false;
};

}  // namespace ink
