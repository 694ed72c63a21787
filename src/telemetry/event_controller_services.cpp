/*
 * Opens the analytics gate and brings two remote values into the session parameters. `Start` runs
 * the dependency check; if it succeeds, `app` is kept and a chain of routines begins: register the
 * defaults, fetch, then `FetchComplete`, each waiting for the task before it. The gate opens once
 * that chain has been started, so analytics does not wait for the fetch. A failed check leaves
 * `app` empty and the gate closed for the run.
 */
#include "telemetry/event_controller.h"

#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include "data/data_param.h"
#include "data/server_base.h"
#include "platform/base/log.h"
#include "platform/base/number_text.h"
#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ink {

Ref<EventController> EventController::instance;
INK_RUN_STATE_RESET([] { EventController::instance.Reset(); });

void EventController::Fields(FieldVisitor& v) {
  v.Field("remoteDefault", remoteDefault);
  v.Field("remoteConfigUrl", remoteConfigUrl);
}

void EventController::Awake() {
  if (instance && instance != this) {
    Destroy(this);
    return;
  }
  instance = this;
  // The fetch outlives the first scene.
  DontDestroyOnLoad(gameObject());
}

void EventController::Start() {
  // A duplicate that `Awake` has given up must not start a second check and fetch.
  if (instance == this)
    StartRoutine(CheckServices());
}

void EventController::OnDestroy() {
  // Only the registered controller clears the reference; a duplicate on its way out leaves the
  // surviving one in place.
  if (instance == this)
    instance.Reset();
}

Routine EventController::CheckServices() {
  std::shared_ptr<RemoteConfigService> services = RemoteConfig::Shared();
  services->SetServerAddress(ServerBase::Address(remoteConfigUrl, "remote-config.json"));
  ServiceTask<DependencyStatus> check = services->CheckAndFixDependencies();
  co_await check.Wait();
  // A check that ended without completing has no result to read, so it counts as unavailable.
  DependencyStatus status =
      check.IsCompleted() ? check.result() : DependencyStatus::kUnavailableOther;
  if (status != DependencyStatus::kAvailable) {
    LogError("services: dependency check: {}; no analytics events and no remote values this run",
             DependencyStatusName(status));
    co_return;
  }
  // `app` must be set before `InitRemoteConfig`, which returns false without it and would leave
  // the gate closed.
  app = services;
  if (InitRemoteConfig())
    servicesInitDone = true;
}

bool EventController::InitRemoteConfig() {
  if (!app)
    return false;
  std::map<std::string, std::string> defaults;
  for (const RemoteDefaultInfo& entry : remoteDefault) {
    // `emplace` does not overwrite: a second entry with the same key reports false. The check ends
    // before `SetDefaults`, so either the whole list is registered or none of it.
    if (!defaults.emplace(entry.key, entry.value).second) {
      LogError(
          "remote config: the key '{}' appears twice in remoteDefault; no defaults are "
          "registered and nothing is fetched",
          entry.key);
      return false;
    }
  }
  StartRoutine(FetchWhenRegistered(app->SetDefaults(defaults)));
  // True means that registration has been started; the defaults and the fetched values arrive
  // later.
  return true;
}

Routine EventController::FetchWhenRegistered(ServiceTask<> registered) {
  // Registration is waited for so that reads after a failed fetch can fall back on the defaults.
  co_await registered.Wait();
  FetchDataAsync();
}

RoutineHandle EventController::FetchDataAsync() {
  return StartRoutine(CompleteWhenFetched(app->Fetch(std::chrono::seconds(0))));
}

Routine EventController::CompleteWhenFetched(ServiceTask<> fetch) {
  co_await fetch.Wait();
  FetchComplete(fetch);
}

void EventController::LogFetchStatus(const std::string& intervalKey) {
  FetchInfo info = app->Info();
  switch (info.lastFetchStatus) {
    case FetchStatus::kPending:
      LogError("======= fetch peding");
      break;
    case FetchStatus::kFailure:
      if (info.lastFetchFailureReason == FetchFailureReason::kThrottled)
        LogError("======= fetch fail");
      else if (info.lastFetchFailureReason == FetchFailureReason::kError)
        LogError("======= fetch error");
      break;
    case FetchStatus::kSuccess:
      app->FetchAndActivate();
      LogError("======= fetch success:{}", Log::Printable(app->GetString(intervalKey)));
      break;
  }
}

void EventController::FetchComplete(const ServiceTask<>& fetch) {
  if (!app)
    return;
  // Entries 0 and 1 are read by position below, so a shorter list must stop here.
  if (remoteDefault.size() < 2) {
    LogError(
        "remote config: remoteDefault has {} entries, 2 are needed (interstitial interval, "
        "internet warning); the start-up values stay",
        remoteDefault.size());
    return;
  }
  const std::string& intervalKey = remoteDefault[0].key;
  const std::string& warningKey = remoteDefault[1].key;
  LogFetchStatus(intervalKey);

  // The outcome is only logged. The copy below runs after a cancelled or failed fetch too, with
  // whatever values are active then, such as the defaults.
  if (fetch.IsCancelled())
    LogError("======= fetch cancel");
  else if (fetch.IsFaulted())
    LogError("======= fetch fault");
  else if (fetch.IsCompleted())
    LogError("======= fetch complete:{}", Log::Printable(app->GetString(intervalKey)));

  std::string interval = app->GetString(intervalKey);
  std::optional<double> seconds = NumberText::ParseDecimal(interval);
  // The range is tested while the value is still a double, because converting one beyond float's
  // range is undefined: "1e39" parses but exceeds the limit of about 3.4e38. Leaving here keeps
  // both session parameters as they were.
  if (!seconds || std::abs(*seconds) > std::numeric_limits<float>::max()) {
    LogError(
        "remote config: '{}' = \"{}\" is not a number of seconds; the interstitial interval "
        "stays {} and the internet warning is not copied",
        intervalKey, Log::Printable(interval), DataParam::timeDelayShowAds);
    return;
  }
  // A negative interval would offer an interstitial at every opportunity.
  if (*seconds < 0) {
    LogError("remote config: '{}' = {} seconds is negative; the interstitial interval is 0",
             intervalKey, *seconds);
    seconds = 0.0;
  }
  DataParam::timeDelayShowAds = static_cast<float>(*seconds);
  // Only the exact text "0" switches the warning off; "false" or "00" leave it on. The line is
  // reached only with a usable interval, so a bad entry 0 also holds back entry 1.
  DataParam::warningInternetRunTime = app->GetString(warningKey) != "0";
}

}  // namespace ink
