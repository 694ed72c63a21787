// The remote values as a run starts from them: the values an earlier run activated, kept in
// the settings store as the server sent them, read by the remote-configuration back-end and
// copied into the session parameters by the events controller. No server is set, so the fetch
// fails at once and the kept values are the ones the game uses, as when it is offline.

#include <cmath>
#include <string>

#include "data/data_param.h"
#include "fuzz_host.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/services/remote_config_http.h"
#include "platform/storage/settings_store.h"
#include "telemetry/event_controller.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  Harness& run = fuzz::NewRun();
  run.store().SetString(HttpRemoteConfig::kStoreKey, std::string(fuzz::AsText(data, size)));
  auto* controller = GameObject::Create("EventController")->AddComponent<EventController>();
  // The defaults the loading scene registers.
  controller->remoteDefault = {{"time_delay_show_ads", "30"}, {"warning_internet_run_time", "0"}};
  fuzz::Expect(
      run.RunUntil(
          [&] { return run.engine().frameCount() > 0 && run.engine().routines().count() == 0; },
          60),
      "the services start within a second");
  fuzz::Expect(EventController::servicesInitDone, "the services start");
  fuzz::Expect(std::isfinite(DataParam::timeDelayShowAds), "the interstitial interval is a number");
  return 0;
}
