#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/service_task.h"

namespace ink {

/// What the start-up check of the outside services found.
enum class DependencyStatus {
  kAvailable,
  /// Something the services need is not there.
  kUnavailableMissing,
  /// The services may not write where they keep their data.
  kUnavailablePermission,
  kUnavailableOther,
};
const char* DependencyStatusName(DependencyStatus status);

enum class FetchStatus { kSuccess, kFailure, kPending };
/// Why the last fetch failed; kInvalid when it did not.
enum class FetchFailureReason { kInvalid, kThrottled, kError };

/// The outcome of the last fetch.
struct FetchInfo {
  /// kPending until a fetch has ended.
  FetchStatus lastFetchStatus = FetchStatus::kPending;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::kInvalid;
};

/// The remote-configuration service: text values by key, tuned on a server without a new
/// release. Fetched values take effect once activated; until then a key reads as the value
/// activated earlier (in this or a previous run), else as its registered default, else empty.
class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;

  /// Checks, and where it can fixes, what the analytics and remote-configuration services need.
  virtual ServiceTask<DependencyStatus> CheckAndFixDependencies() = 0;
  /// Where the values are served; empty means there is no server and the defaults stay.
  virtual void SetServerAddress(const std::string& url) = 0;
  /// Registers the value each key has while nothing was activated for it.
  virtual ServiceTask<> SetDefaults(const std::map<std::string, std::string>& defaults) = 0;
  /// Fetches the server's values unless the last fetch is younger than `maxCacheAge`; the task
  /// faults when the fetch fails.
  virtual ServiceTask<> Fetch(std::chrono::seconds maxCacheAge) = 0;
  virtual FetchInfo Info() const = 0;
  /// Fetches (a recent fetch is reused) and activates the fetched values; the result tells
  /// whether any active value changed.
  virtual ServiceTask<bool> FetchAndActivate() = 0;
  /// The active value of `key` as text.
  virtual std::string GetString(const std::string& key) const = 0;
};

/// The back-end for tests: its answers are scripted through public fields, its calls recorded.
/// Every task ends at once unless `holdFetch` keeps the fetch running until `FinishFetch`.
class RecordingRemoteConfig : public RemoteConfigService {
 public:
  DependencyStatus dependencyStatus = DependencyStatus::kAvailable;
  /// How the fetch task ends, and what Info() reports once it has.
  TaskStatus fetchOutcome = TaskStatus::kCompleted;
  FetchInfo fetchInfo = {FetchStatus::kSuccess, FetchFailureReason::kInvalid};
  bool holdFetch = false;
  /// The server's values, made active by FetchAndActivate.
  std::map<std::string, std::string> serverValues;
  /// Values activated earlier; GetString prefers them over the defaults.
  std::map<std::string, std::string> activeValues;

  /// Each call by name, in order ("SetDefaults", "Fetch(0)", "GetString(key)"...).
  mutable std::vector<std::string> calls;
  std::map<std::string, std::string> defaults;
  std::string serverAddress;

  /// Ends a held fetch with `fetchOutcome`.
  void FinishFetch();

  ServiceTask<DependencyStatus> CheckAndFixDependencies() override;
  void SetServerAddress(const std::string& url) override;
  ServiceTask<> SetDefaults(const std::map<std::string, std::string>& values) override;
  ServiceTask<> Fetch(std::chrono::seconds maxCacheAge) override;
  FetchInfo Info() const override;
  ServiceTask<bool> FetchAndActivate() override;
  std::string GetString(const std::string& key) const override;

 private:
  ServiceTask<> fetch_;
  bool fetchEnded_ = false;
};

namespace RemoteConfig {
/// The service of this run: the installed one, else the desktop back-end (values served over
/// HTTP, activated values kept in the settings store).
RemoteConfigService& Service();
std::shared_ptr<RemoteConfigService> Shared();
/// Makes `service` the remote-configuration service until the next run-state reset.
void Install(std::shared_ptr<RemoteConfigService> service);
/// Installs a fresh recorder and returns it.
std::shared_ptr<RecordingRemoteConfig> InstallRecorder();
}  // namespace RemoteConfig

}  // namespace ink
