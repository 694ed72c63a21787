#include "platform/services/ad_mediation.h"

#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/services/house_ads.h"
#include "platform/services/service_slot.h"

namespace ink {

void AdMediationService::Post(std::function<void(AdMediationEvents&)> raise) {
  std::lock_guard lock(mutex_);
  posted_.push_back(std::move(raise));
}

void AdMediationService::DeliverPosted() {
  std::vector<std::function<void(AdMediationEvents&)>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(posted_);
  }
  // Events that handlers post wait for the next delivery.
  for (auto& raise : batch)
    raise(events_);
}

namespace AdMediation {

namespace {
ServiceSlot<AdMediationService>& AdMediationSlot() {
  static ServiceSlot<AdMediationService> slot([] { return std::make_shared<HouseAds>(); });
  return slot;
}
INK_RUN_STATE_RESET([] { AdMediationSlot().Reset(); });

class AdMediationPump : public EngineSystem {
 public:
  void AfterInput() override { Pump(Engine::Current()->unscaledDeltaTime()); }
};

// After the UI system, so that a press on an ad's own controls is handled in the same frame.
[[maybe_unused]] const bool kAdMediationPumpRegistered =
    RegisterSystem("ad mediation", 110, [] { return std::make_unique<AdMediationPump>(); });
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
  // The back-end may be replaced by a handler; keep this one alive through its delivery.
  std::shared_ptr<AdMediationService> service = Current() ? AdMediationSlot().Shared() : nullptr;
  if (!service)
    return;
  service->Update(realSeconds);
  service->DeliverPosted();
}

}  // namespace AdMediation

}  // namespace ink
