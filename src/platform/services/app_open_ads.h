#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/posted_calls.h"

namespace ink {

/// How the app-open ad is laid out; the game is a portrait game.
enum class AdOrientation { kPortrait, kLandscape };

/// The SDK's default request: no keywords, no targeting.
struct AppOpenAdRequest {};

/// Why an app-open ad did not load or could not be presented, as the SDK words it.
struct AppOpenAdError {
  std::string message;
};

/// What one impression earned, in the SDK's own units.
struct AdValue {
  std::string currencyCode;
  int64_t value = 0;
};

/// One loaded app-open ad. The game attaches its handlers before it shows the ad; the SDK calls
/// them on the main thread, and a handler that is not set is skipped.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;

  std::function<void()> dismissed;
  std::function<void(const AppOpenAdError&)> failedToPresent;
  std::function<void()> presented;
  std::function<void()> impressionRecorded;
  std::function<void(const AdValue&)> paid;

  virtual const std::string& adUnitId() const = 0;
  /// Puts the ad on screen; `presented` or `failedToPresent` follows.
  virtual void Show() = 0;

  void RaiseDismissed() const;
  void RaiseFailedToPresent(const AppOpenAdError& error) const;
  void RaisePresented() const;
  void RaiseImpressionRecorded() const;
  void RaisePaid(const AdValue& value) const;
};

/// The app-open ad service: full-screen ads for the moments the app opens or comes back.
/// Back-ends never complete a call inside it: they post the completion, and the engine delivers
/// posted completions and ad events on the main thread once a frame.
class AppOpenAdService {
 public:
  /// The loaded ad, or nullptr with the reason.
  using LoadDone = std::function<void(std::shared_ptr<AppOpenAd> ad, const AppOpenAdError& error)>;

  virtual ~AppOpenAdService() = default;

  /// Starts the SDK; `done` follows once it can load.
  virtual void Initialize(std::function<void()> done) = 0;
  virtual void Load(const std::string& adUnitId, AdOrientation orientation,
                    const AppOpenAdRequest& request, LoadDone done) = 0;
  /// Once a frame on the main thread, before delivery: the back-end's own clock, in real time.
  virtual void Update(float /*realSeconds*/) {}

  /// Queues a completion or an ad event; safe from any thread.
  void Post(std::function<void()> call);
  /// Runs every call posted before this one, in order.
  void DeliverPosted();

 private:
  PostedCalls posted_;
};

namespace AppOpenAds {
/// The service of this run: the installed one, else the desktop house ads, made on first use.
AppOpenAdService& Service();
/// The service of this run if one was installed or made, else nullptr.
AppOpenAdService* Current();
/// Makes `service` the app-open ad service until the next run-state reset.
void Install(std::shared_ptr<AppOpenAdService> service);
/// Advances the current service and delivers what it posted (the engine does it every frame).
void Pump(float realSeconds);
}  // namespace AppOpenAds

}  // namespace ink
