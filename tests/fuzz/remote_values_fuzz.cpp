// The remote values, read twice the way the game reads them. First as kept in the settings
// store by an earlier run, read by the remote-configuration back-end and copied into the
// session parameters by the events controller, with no server set, as when offline. Then as a
// local server answers them: fetched, activated and kept; the next offline run must start from
// exactly the values the online run used, whatever the server sent.

#include <cmath>
#include <mutex>
#include <string>

#include "data/data_param.h"
#include "fuzz_host.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/services/remote_config_http.h"
#include "platform/storage/settings_store.h"
#include "support/local_http_server.h"
#include "telemetry/event_controller.h"

namespace {

using namespace ink;

struct Tuning {
  float interval;
  bool warning;
};

// Serves the answer of the current input for the whole process.
class AnswerServer {
 public:
  AnswerServer() {
    server_.server().Get("/values.json", [this](const auto&, httplib::Response& res) {
      std::lock_guard lock(mutex_);
      res.set_content(answer_, "application/json");
    });
    server_.Start();
  }
  void Serve(std::string_view answer) {
    std::lock_guard lock(mutex_);
    answer_ = answer;
  }
  std::string Url() const { return server_.Url("/values.json"); }

 private:
  test::LocalHttpServer server_;
  std::mutex mutex_;
  std::string answer_;
};

// A fresh run whose events controller starts the services with `url` as the values' address
// (empty: no server) and copies the values once the fetch has ended.
Tuning StartServices(Harness& run, const std::string& url) {
  auto* controller = GameObject::Create("EventController")->AddComponent<EventController>();
  // The defaults the loading scene registers.
  controller->remoteDefault = {{"time_delay_show_ads", "30"}, {"warning_internet_run_time", "0"}};
  controller->remoteConfigUrl = url;
  fuzz::Expect(
      test::StepUntil(
          run,
          [&] { return run.engine().frameCount() > 0 && run.engine().routines().count() == 0; }),
      "the services start and fetch within the web limits");
  fuzz::Expect(EventController::servicesInitDone, "the services start");
  fuzz::Expect(std::isfinite(DataParam::timeDelayShowAds), "the interstitial interval is a number");
  return {DataParam::timeDelayShowAds, DataParam::warningInternetRunTime};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input = fuzz::AsText(data, size);

  Harness& kept = fuzz::NewRun();
  kept.store().SetString(HttpRemoteConfig::kStoreKey, std::string(input));
  StartServices(kept, "");

  static AnswerServer server;
  server.Serve(input);
  Harness& online = fuzz::NewRun();
  // Nothing of the run above may be what the next offline run finds.
  online.store().SetString(HttpRemoteConfig::kStoreKey, "");
  online.store().Flush();
  Tuning served = StartServices(online, server.Url());
  Tuning next = StartServices(fuzz::NewRun(), "");
  fuzz::Expect(served.interval == next.interval && served.warning == next.warning,
               "the next offline run starts from the values the online run used");
  return 0;
}
