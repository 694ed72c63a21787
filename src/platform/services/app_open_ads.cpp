/*
 * Routes calls to the app-open ad service of the current run and lets ads call handlers that may
 * be unset. One slot holds the service: Install fills it, or the first Service call does so with
 * HouseAppOpenAds, and the run-state reset empties it. Back-ends queue completions through Post,
 * and the pump registered here delivers them from the engine's frame.
 */
#include "platform/services/app_open_ads.h"

#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/services/house_app_open_ads.h"
#include "platform/services/service_pump.h"

namespace ink {

void AppOpenAd::RaiseDismissed() const {
  // Calling an empty std::function throws, so each Raise method tests its handler first.
  if (dismissed)
    dismissed();
}

void AppOpenAd::RaiseFailedToPresent(const AppOpenAdError& error) const {
  if (failedToPresent)
    failedToPresent(error);
}

void AppOpenAd::RaisePresented() const {
  if (presented)
    presented();
}

void AppOpenAd::RaiseImpressionRecorded() const {
  if (impressionRecorded)
    impressionRecorded();
}

void AppOpenAd::RaisePaid(const AdValue& value) const {
  if (paid)
    paid(value);
}

void AppOpenAdService::Post(std::function<void()> call) {
  posted_.Post(std::move(call));
}

void AppOpenAdService::DeliverPosted() {
  posted_.RunPosted();
}

namespace AppOpenAds {

namespace {
ServiceSlot<AppOpenAdService>& AppOpenAdSlot() {
  // A function-local static is built on first use, so the registrations below do not depend on
  // static initialization order.
  static ServiceSlot<AppOpenAdService> slot([] { return std::make_shared<HouseAppOpenAds>(); });
  return slot;
}
INK_RUN_STATE_RESET([] { AppOpenAdSlot().Reset(); });

// After the UI system, so that a press on the card's close button is handled in the same frame.
[[maybe_unused]] const bool kAppOpenAdPumpRegistered = RegisterSystem("app-open ads", 111, [] {
  return std::make_unique<ServicePump<AppOpenAdService, AppOpenAdSlot>>();
});
}  // namespace

AppOpenAdService& Service() {
  return AppOpenAdSlot().Get();
}

AppOpenAdService* Current() {
  return AppOpenAdSlot().Peek();
}

void Install(std::shared_ptr<AppOpenAdService> service) {
  AppOpenAdSlot().Install(std::move(service));
}

void Pump(float realSeconds) {
  PumpSlot(AppOpenAdSlot(), realSeconds);
}

}  // namespace AppOpenAds

}  // namespace ink
