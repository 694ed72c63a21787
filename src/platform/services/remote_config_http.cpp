/*
 * Fetches a JSON object of values over HTTP, activates it on request and answers key lookups from
 * the result. Values move from the server's answer into `fetched`, then on activation into
 * `active` and the settings store, from which the constructor reads them back in the next run.
 * Engine routines do the waiting and hold the shared State, so they do not depend on the
 * HttpRemoteConfig object. Refused and answered fetches alike end through EndRemoteFetch, which
 * keeps Info() and the task in agreement.
 */
#include "platform/services/remote_config_http.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/core/engine.h"
#include "platform/net/web.h"
#include "platform/storage/settings_store.h"

namespace ink {

namespace {

using RemoteValues = std::map<std::string, std::string>;

constexpr long kHttpTooManyRequests = 429;

// A member's value as text; nullopt for objects, arrays and null, which no key can hold.
// Switches are read as "0" for off, so a served boolean becomes "1" or "0", never "false".
std::optional<std::string> RemoteValueText(const Json& value) {
  if (value.is_string())
    return value.get<std::string>();
  if (value.is_boolean())
    return value.get<bool>() ? "1" : "0";
  if (value.is_number())
    return value.dump();
  return std::nullopt;
}

// The values of a served or stored JSON object; nullopt (with `why`) when it is none.
std::optional<RemoteValues> ReadRemoteValues(const std::string& text, std::string& why) {
  auto doc = ParseJson(text);
  if (!doc || !doc->is_object()) {
    why = doc ? "not a JSON object" : "not JSON";
    return std::nullopt;
  }
  RemoteValues values;
  for (const auto& [key, value] : doc->items()) {
    // A member that cannot be text is skipped and the rest kept, so {"a": 30, "b": null} gives
    // just a = "30".
    if (auto t = RemoteValueText(value))
      values[key] = *t;
    else
      LogError("remote config: the value of '{}' is not a text, number or boolean; ignored",
               Log::Printable(key));
  }
  return values;
}

void EndRemoteFetch(HttpRemoteConfig::State& state, const ServiceTask<>& task, FetchStatus status,
                    FetchFailureReason reason) {
  state.info = {status, reason};
  state.inFlight.reset();
  task.Finish(status == FetchStatus::kSuccess ? TaskStatus::kCompleted : TaskStatus::kFaulted);
}

void ApplyRemoteAnswer(HttpRemoteConfig::State& state, const WebRequest& request,
                       const ServiceTask<>& task) {
  if (request.isNetworkError() || request.isHttpError()) {
    LogError("remote config: fetch from {} failed: {}", Log::Printable(request.url()),
             Log::Printable(request.error()));
    bool throttled = request.responseCode() == kHttpTooManyRequests;
    EndRemoteFetch(state, task, FetchStatus::kFailure,
                   throttled ? FetchFailureReason::kThrottled : FetchFailureReason::kError);
    return;
  }
  std::string why;
  auto values = ReadRemoteValues(request.text(), why);
  if (!values) {
    LogError("remote config: the answer of {} is {}; the values stay as they were",
             Log::Printable(request.url()), why);
    EndRemoteFetch(state, task, FetchStatus::kFailure, FetchFailureReason::kError);
    return;
  }
  // Replaced only on success, so a failed fetch keeps the earlier values and their age. An empty
  // object counts as success.
  state.fetched = std::move(*values);
  state.fetchedAt = std::chrono::steady_clock::now();
  EndRemoteFetch(state, task, FetchStatus::kSuccess, FetchFailureReason::kInvalid);
}

// Both parameters are taken by value because the coroutine keeps its own copies across the wait;
// references could dangle by the time the answer comes.
Routine RunRemoteFetch(std::shared_ptr<HttpRemoteConfig::State> state, ServiceTask<> task) {
  auto request = WebRequest::Get(state->address);
  co_await request->Send();
  ApplyRemoteAnswer(*state, *request, task);
}

// Makes the fetched values the active ones and keeps them for the next run; true when any
// active value changed.
bool ActivateFetchedValues(HttpRemoteConfig::State& state) {
  if (!state.fetched || state.active == *state.fetched)
    return false;
  // The whole map is replaced, not merged, so a key the server no longer sends falls back to its
  // default.
  state.active = *state.fetched;
  // Without a store the values hold for this run only. Invalid UTF-8 is replaced in the dump,
  // where the default handler would throw.
  if (SettingsStore* store = SettingsStore::Current()) {
    store->SetString(HttpRemoteConfig::kStoreKey,
                     Json(state.active).dump(-1, ' ', false, Json::error_handler_t::replace));
    store->Flush();
  }
  return true;
}

Routine ActivateWhenFetchedValues(std::shared_ptr<HttpRemoteConfig::State> state,
                                  ServiceTask<> fetch, ServiceTask<bool> done) {
  co_await fetch.Wait();
  // Activation runs while the arguments are evaluated, so the values are active before `done`
  // ends. A faulted fetch passes on its status, with false.
  done.Finish(fetch.status(), fetch.IsCompleted() && ActivateFetchedValues(*state));
}

}  // namespace

HttpRemoteConfig::HttpRemoteConfig() : state_(std::make_shared<State>()) {
  SettingsStore* store = SettingsStore::Current();
  std::string stored = store ? store->GetString(kStoreKey) : std::string();
  if (stored.empty())
    return;
  std::string why;
  if (auto values = ReadRemoteValues(stored, why))
    state_->active = std::move(*values);
  else
    LogError("remote config: the stored values are {}; starting from the defaults", why);
}

// The status comes from testing the folder, not from the error of creating it. The task completes
// even when the status is an unavailable one.
ServiceTask<DependencyStatus> HttpRemoteConfig::CheckAndFixDependencies() {
  std::filesystem::path folder = SettingsStore::CurrentDataDir();
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  DependencyStatus status = DependencyStatus::kAvailable;
  if (!std::filesystem::is_directory(folder, ec))
    status = DependencyStatus::kUnavailableMissing;
  else if (access(folder.c_str(), W_OK) != 0)
    status = DependencyStatus::kUnavailablePermission;
  return ServiceTask<DependencyStatus>::Finished(TaskStatus::kCompleted, status);
}

void HttpRemoteConfig::SetServerAddress(const std::string& url) {
  state_->address = url;
}

ServiceTask<> HttpRemoteConfig::SetDefaults(const std::map<std::string, std::string>& defaults) {
  state_->defaults = defaults;
  return ServiceTask<>::Finished(TaskStatus::kCompleted);
}

ServiceTask<> HttpRemoteConfig::Fetch(std::chrono::seconds maxCacheAge) {
  State& state = *state_;
  // A running fetch is shared whatever maxCacheAge says, so two callers cause one request.
  if (state.inFlight)
    return *state.inFlight;
  // With values fetched 30 seconds ago, a limit of 60 reuses them and a limit of 0 fetches again.
  // The steady clock keeps the age right when the wall clock is changed.
  if (state.fetched && std::chrono::steady_clock::now() - state.fetchedAt < maxCacheAge)
    return ServiceTask<>::Finished(TaskStatus::kCompleted);
  ServiceTask<> task;
  if (state.address.empty()) {
    LogError("remote config: no server address is set; the defaults and earlier values stay");
    EndRemoteFetch(state, task, FetchStatus::kFailure, FetchFailureReason::kError);
    return task;
  }
  Engine* engine = Engine::Current();
  if (!engine) {
    LogError("remote config: no engine runs the fetch");
    EndRemoteFetch(state, task, FetchStatus::kFailure, FetchFailureReason::kError);
    return task;
  }
  // Set before the routine starts, so these lines cannot overwrite an outcome it records.
  state.info = {FetchStatus::kPending, FetchFailureReason::kInvalid};
  state.inFlight = task;
  engine->routines().Start(nullptr, RunRemoteFetch(state_, task));
  return task;
}

FetchInfo HttpRemoteConfig::Info() const {
  return state_->info;
}

ServiceTask<bool> HttpRemoteConfig::FetchAndActivate() {
  ServiceTask<> fetch = Fetch(kDefaultCacheAge);
  Engine* engine = Engine::Current();
  // A reused or refused fetch has ended already, so its values are activated here without a
  // routine; after a refusal the result is faulted and false.
  if (fetch.IsDone() || !engine)
    return ServiceTask<bool>::Finished(fetch.status(),
                                       fetch.IsCompleted() && ActivateFetchedValues(*state_));
  ServiceTask<bool> done;
  engine->routines().Start(nullptr, ActivateWhenFetchedValues(state_, fetch, done));
  return done;
}

std::string HttpRemoteConfig::GetString(const std::string& key) const {
  // A key activated with an empty text still counts as found and hides its default.
  if (auto it = state_->active.find(key); it != state_->active.end())
    return it->second;
  if (auto it = state_->defaults.find(key); it != state_->defaults.end())
    return it->second;
  return {};
}

}  // namespace ink
