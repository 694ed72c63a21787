#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/app_open_ads.h"

namespace ink {

/// An app-open back-end for tests: it records every call and shows nothing; the test plays the
/// SDK's part by firing completions and ad events, which reach the game at the next frame's
/// delivery as real SDK calls do.
class AppOpenAdsRecorder final : public AppOpenAdService,
                                 public std::enable_shared_from_this<AppOpenAdsRecorder> {
 public:
  /// Installs a new recorder as the service of this run and returns it.
  static std::shared_ptr<AppOpenAdsRecorder> Install();

  /// The calls made so far, one line each: "Initialize", "Load tier-1 portrait",
  /// "Show tier-1".
  const std::vector<std::string>& calls() const { return calls_; }
  /// How many calls named `operation` were made.
  int CallCount(const std::string& operation) const;
  void ClearCalls() { calls_.clear(); }
  /// Loads asked for and not yet completed.
  size_t pendingLoads() const { return pending_.size(); }

  void Initialize(std::function<void()> done) override;
  void Load(const std::string& adUnitId, AdOrientation orientation, const AppOpenAdRequest& request,
            LoadDone done) override;

  // The SDK's side.
  void FireInitialized();
  /// Completes the oldest pending load with an ad of its unit.
  void FireLoaded();
  /// Completes the oldest pending load with `message`.
  void FireLoadFailed(const std::string& message);
  // Events of the ad shown last.
  void FirePresented();
  void FireImpression();
  void FirePaid(const std::string& currencyCode, int64_t value);
  void FireDismissed();
  void FireFailedToPresent(const std::string& message);

  void RecordShow(std::shared_ptr<AppOpenAd> ad);

 private:
  struct Pending {
    std::string adUnitId;
    LoadDone done;
  };
  void Record(const std::string& line) { calls_.push_back(line); }
  Pending TakeOldest();
  std::shared_ptr<AppOpenAd> Shown() const;

  std::vector<std::string> calls_;
  std::function<void()> initialized_;
  std::deque<Pending> pending_;
  std::shared_ptr<AppOpenAd> shown_;
};

}  // namespace ink
