#include "platform/services/ad_mediation.h"

#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/services/house_ads.h"
#include "platform/services/service_pump.h"

namespace ink {

void AdMediationService::Post(std::function<void(AdMediationEvents&)> raise) {
  posted_.Post([this, raise = std::move(raise)] { raise(events_); });
}

void AdMediationService::DeliverPosted() {
  posted_.RunPosted();
}

namespace AdMediation {

namespace {
ServiceSlot<AdMediationService>& AdMediationSlot() {
  static ServiceSlot<AdMediationService> slot([] { return std::make_shared<HouseAds>(); });
  return slot;
}
INK_RUN_STATE_RESET([] { AdMediationSlot().Reset(); });

// After the UI system, so that a press on an ad's own controls is handled in the same frame.
[[maybe_unused]] const bool kAdMediationPumpRegistered = RegisterSystem("ad mediation", 110, [] {
  return std::make_unique<ServicePump<AdMediationService, AdMediationSlot>>();
});
}  // namespace

AdMediationService& Service() {
  return AdMediationSlot().Get();
}

AdMediationService* Current() {
  return AdMediationSlot().Peek();
}

void Install(std::shared_ptr<AdMediationService> service) {
  AdMediationSlot().Install(std::move(service));
}

void Pump(float realSeconds) {
  PumpSlot(AdMediationSlot(), realSeconds);
}

}  // namespace AdMediation

}  // namespace ink
