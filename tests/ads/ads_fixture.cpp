#include "ads/ads_fixture.h"

#include <algorithm>

#include "platform/audio/audio_recorder.h"
#include "support/fixtures.h"
#include "telemetry/event_controller.h"

namespace ink::test {

// Installs the recording services before the boot, so that the controllers start on them, then
// feeds in the SDK's initialised event. Recorded events take effect in the next frame, so the
// constructor ends with Deliver(). The counters afterwards compare whole event names over the
// recorders' lists.
AdsFixture::AdsFixture() : harness(FixtureOptions()) {
  sdk = AdMediationRecorder::Install();
  attribution = Attribution::InstallRecorder();
  analytics = Analytics::InstallRecorder();
  AudioRecorder::Install();
  EventController::servicesInitDone = true;
  harness.Boot("Ads");
  harness.Step();
  sdk->FireSdkInitialized();
  Deliver();
}

int AdsFixture::AttributionCount(const std::string& name) const {
  const auto& events = attribution->events();
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

int AdsFixture::AnalyticsCount(const std::string& name) const {
  const auto& events = analytics->events();
  return static_cast<int>(
      std::count_if(events.begin(), events.end(), [&](const auto& e) { return e.name == name; }));
}

// The callback captures this fixture, which must outlive the video it started.
void AdsFixture::ShowCountingVideo(const std::string& name) {
  ads().ShowVideo([this] { ++rewards; }, name);
}

}  // namespace ink::test
