#pragma once

#include <memory>
#include <string>

#include "ads/ads_controller.h"
#include "platform/host/harness.h"
#include "platform/services/ad_mediation_recorder.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"

namespace ink::test {

/// A first scene with the persistence, sound and ad controllers on a recorded mediation
/// service that has initialised; the first interstitial and video have been requested.
class AdsFixture {
 public:
  AdsFixture();
  AdsController& ads() { return *AdsController::instance; }
  /// Posts through the recorder, then runs the frame that delivers it.
  void Deliver() { harness.Step(); }
  int AttributionCount(const std::string& name) const;
  int AnalyticsCount(const std::string& name) const;
  /// A video shown with a reward that counts its runs, for placement `name`.
  void ShowCountingVideo(const std::string& name);

  Harness harness;
  std::shared_ptr<AdMediationRecorder> sdk;
  std::shared_ptr<RecordingAttribution> attribution;
  std::shared_ptr<RecordingAnalytics> analytics;
  int rewards = 0;
};

}  // namespace ink::test
