#pragma once

// services: the outside services the game talks to (ad mediation and house ads, analytics,
// attribution, remote configuration), each an interface with a desktop and a recording
// back-end. Uses base, content, core, net, storage and ui.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/object.h"
#include "platform/services/posted_calls.h"

namespace ink {

/// Where the banner sits on the screen.
enum class BannerPosition { kTopCenter, kBottomCenter };

/// One ad as the mediation service describes it: its unit, the network that filled it, its
/// format ("INTER", "REWARDED", "BANNER") and, in revenue events, what it earned in USD.
struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  std::string format;
  double revenue = 0;
};

/// Why an ad did not load or could not be shown.
struct AdError {
  std::string adUnitId;
  int code = 0;
  std::string message;
};

/// What a rewarded ad grants.
struct AdReward {
  std::string label;
  int amount = 0;
};

/// One kind of event of the mediation service. Handlers are called on the main thread, in
/// subscription order, and only while the object that subscribed them lives.
template <class... Args>
class AdEvent {
 public:
  using Handler = std::function<void(const Args&...)>;

  void Subscribe(const Object& owner, Handler handler) {
    handlers_.push_back({owner.lifeToken(), std::move(handler)});
  }
  void Raise(const Args&... args) {
    std::erase_if(handlers_, [](const Entry& e) { return !e.owner->alive; });
    // A handler may subscribe more handlers; they hear the next event, not this one.
    auto current = handlers_;
    for (const Entry& e : current)
      if (e.owner->alive)
        e.handler(args...);
  }
  size_t handlerCount() const { return handlers_.size(); }

 private:
  struct Entry {
    std::shared_ptr<LifeToken> owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

/// Every event the mediation service reports.
struct AdMediationEvents {
  AdEvent<> sdkInitialized;

  AdEvent<AdInfo> interstitialLoaded;
  AdEvent<AdError> interstitialLoadFailed;
  AdEvent<AdInfo> interstitialDisplayed;
  AdEvent<AdInfo, AdError> interstitialDisplayFailed;
  AdEvent<AdInfo> interstitialHidden;
  AdEvent<AdInfo> interstitialRevenuePaid;

  AdEvent<AdInfo> rewardedLoaded;
  AdEvent<AdError> rewardedLoadFailed;
  AdEvent<AdInfo> rewardedDisplayed;
  AdEvent<AdInfo, AdError> rewardedDisplayFailed;
  AdEvent<AdInfo> rewardedHidden;
  AdEvent<AdInfo, AdReward> rewardedRewardReceived;
  AdEvent<AdInfo> rewardedRevenuePaid;

  AdEvent<AdInfo> bannerLoaded;
  AdEvent<AdError> bannerLoadFailed;
  AdEvent<AdInfo> bannerRevenuePaid;
};

/// The ad-mediation service: one SDK that loads and shows banner, interstitial and rewarded
/// ads from whichever network fills them. Back-ends never raise an event inside a call: they
/// post it, and the engine delivers posted events on the main thread once a frame.
class AdMediationService {
 public:
  virtual ~AdMediationService() = default;

  /// The name of the mediation platform, as revenue reports give it.
  virtual std::string platformName() const = 0;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetUserId(const std::string& userId) = 0;
  /// Starts the SDK; `sdkInitialized` follows.
  virtual void InitializeSdk() = 0;

  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  /// Creates the banner of `adUnitId` and starts loading it; it stays hidden until shown.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void SetBannerBackgroundColor(const std::string& adUnitId, Color color) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  /// Once a frame on the main thread, before delivery: the back-end's own clock, in real time.
  virtual void Update(float /*realSeconds*/) {}

  AdMediationEvents& events() { return events_; }

  /// Queues an event; safe from any thread.
  void Post(std::function<void(AdMediationEvents&)> raise);
  /// Raises every event posted before this call, in order.
  void DeliverPosted();

 private:
  AdMediationEvents events_;
  PostedCalls posted_;
};

namespace AdMediation {
/// The service of this run: the installed one, else the desktop house ads, made on first use.
AdMediationService& Service();
/// The service of this run if one was installed or made, else nullptr.
AdMediationService* Current();
/// Makes `service` the ad-mediation service until the next run-state reset.
void Install(std::shared_ptr<AdMediationService> service);
/// Advances the current service and delivers its events (the engine does it every frame).
void Pump(float realSeconds);
}  // namespace AdMediation

}  // namespace ink
