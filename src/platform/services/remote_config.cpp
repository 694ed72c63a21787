/*
 * Answers remote-configuration calls from scripted fields for tests, and hands the rest of the
 * program the back-end in use. Service, Shared, Install and InstallRecorder share one slot, which
 * makes an HttpRemoteConfig when read while empty and is emptied by the run-state reset. The
 * recorder's FetchAndActivate copies serverValues directly and does not touch the task or the held
 * state of Fetch.
 */
#include "platform/services/remote_config.h"

#include "platform/base/run_state.h"
#include "platform/services/remote_config_http.h"
#include "platform/services/service_slot.h"

namespace ink {

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::kAvailable:
      return "available";
    case DependencyStatus::kUnavailableMissing:
      return "unavailable: missing";
    case DependencyStatus::kUnavailablePermission:
      return "unavailable: permission";
    // Leaves the switch so that a value outside the enum also gets the last text.
    case DependencyStatus::kUnavailableOther:
      break;
  }
  return "unavailable: other";
}

// The flag is set before the task ends, so whoever sees the task done also gets fetchInfo from
// Info().
void RecordingRemoteConfig::FinishFetch() {
  fetchEnded_ = true;
  fetch_.Finish(fetchOutcome);
}

ServiceTask<DependencyStatus> RecordingRemoteConfig::CheckAndFixDependencies() {
  calls.emplace_back("CheckAndFixDependencies");
  return ServiceTask<DependencyStatus>::Finished(TaskStatus::kCompleted, dependencyStatus);
}

void RecordingRemoteConfig::SetServerAddress(const std::string& url) {
  calls.emplace_back("SetServerAddress");
  serverAddress = url;
}

ServiceTask<> RecordingRemoteConfig::SetDefaults(const std::map<std::string, std::string>& values) {
  calls.emplace_back("SetDefaults");
  defaults = values;
  return ServiceTask<>::Finished(TaskStatus::kCompleted);
}

ServiceTask<> RecordingRemoteConfig::Fetch(std::chrono::seconds maxCacheAge) {
  calls.push_back("Fetch(" + std::to_string(maxCacheAge.count()) + ")");
  // A task can end only once, so each fetch needs a new one. FinishFetch reaches just the newest:
  // end a held fetch before starting another.
  fetch_ = ServiceTask<>();
  fetchEnded_ = false;
  if (!holdFetch)
    FinishFetch();
  return fetch_;
}

FetchInfo RecordingRemoteConfig::Info() const {
  calls.emplace_back("Info");
  return fetchEnded_ ? fetchInfo : FetchInfo{};
}

ServiceTask<bool> RecordingRemoteConfig::FetchAndActivate() {
  calls.emplace_back("FetchAndActivate");
  // Compared before the copy makes both maps equal: {a: 1} against {a: 2} gives true, a repeat
  // gives false.
  bool changed = activeValues != serverValues;
  activeValues = serverValues;
  return ServiceTask<bool>::Finished(TaskStatus::kCompleted, changed);
}

std::string RecordingRemoteConfig::GetString(const std::string& key) const {
  calls.push_back("GetString(" + key + ")");
  if (auto it = activeValues.find(key); it != activeValues.end())
    return it->second;
  if (auto it = defaults.find(key); it != defaults.end())
    return it->second;
  return {};
}

namespace RemoteConfig {

namespace {
ServiceSlot<RemoteConfigService>& Slot() {
  static ServiceSlot<RemoteConfigService> slot([] { return std::make_shared<HttpRemoteConfig>(); });
  return slot;
}
INK_RUN_STATE_RESET([] { Slot().Reset(); });
}  // namespace

// The reference lasts only while the slot or a Shared() handle keeps the back-end; Install and a
// reset drop the slot's handle.
RemoteConfigService& Service() {
  return Slot().Get();
}

std::shared_ptr<RemoteConfigService> Shared() {
  return Slot().Shared();
}

void Install(std::shared_ptr<RemoteConfigService> service) {
  Slot().Install(std::move(service));
}

std::shared_ptr<RecordingRemoteConfig> InstallRecorder() {
  return Slot().InstallNew<RecordingRemoteConfig>();
}

}  // namespace RemoteConfig

}  // namespace ink
