#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/services/remote_config.h"

namespace ink {

/// The desktop back-end of remote configuration. The server address serves one JSON object;
/// its members are the values (texts as they are, numbers and booleans as their JSON text).
/// Activated values are kept in the settings store, so a run that cannot reach the server
/// starts from the values activated in an earlier one.
class HttpRemoteConfig : public RemoteConfigService {
 public:
  /// Settings key of the activated values (a JSON object of texts).
  static constexpr const char* kStoreKey = "remoteconfig";
  /// FetchAndActivate reuses a fetch younger than this.
  static constexpr std::chrono::hours kDefaultCacheAge{12};

  /// Starts from the values activated in an earlier run, read from the current settings store.
  HttpRemoteConfig();

  /// Available when the user data folder, where the services keep their data, is writable.
  ServiceTask<DependencyStatus> CheckAndFixDependencies() override;
  void SetServerAddress(const std::string& url) override;
  ServiceTask<> SetDefaults(const std::map<std::string, std::string>& defaults) override;
  ServiceTask<> Fetch(std::chrono::seconds maxCacheAge) override;
  FetchInfo Info() const override;
  ServiceTask<bool> FetchAndActivate() override;
  std::string GetString(const std::string& key) const override;

  /// State shared with the fetch in flight, which may end after this object is gone.
  struct State {
    std::string address;
    std::map<std::string, std::string> defaults;
    std::map<std::string, std::string> active;
    std::optional<std::map<std::string, std::string>> fetched;
    std::chrono::steady_clock::time_point fetchedAt;
    FetchInfo info;
    std::optional<ServiceTask<>> inFlight;
  };

 private:
  std::shared_ptr<State> state_;
};

}  // namespace ink
