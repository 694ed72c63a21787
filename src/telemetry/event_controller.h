#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/services/remote_config.h"

namespace ink {

/// One default of the remote configuration: the remote key and its value as text.
struct RemoteDefaultInfo {
  std::string key;
  std::string value;
  void Fields(FieldVisitor& v) {
    v.Field("key", key);
    v.Field("value", value);
  }
};

/// The one place that formats and sends usage events. The event operations are static, so any
/// scene calls them without holding the controller. Analytics events are dropped until the
/// services' start-up check has succeeded; attribution events always go out.
///
/// The controller itself lives in the first scene and survives scene changes. At its start it
/// checks the services, registers the remote defaults, fetches the remote values and copies
/// the interstitial interval and the run-time internet warning into the session parameters.
class EventController : public Component {
  INK_COMPONENT(EventController)
 public:
  /// Set once the services' start-up check succeeded; analytics events are dropped before.
  static bool servicesInitDone;
  /// The zero prefix of the last level-numbered event; `AB_PLAY_LEVEL` reuses it.
  static std::string nameTempParam;
  /// The controller of this run; a copy met in a later scene removes itself.
  static Ref<EventController> instance;

  /// Every entry is a remote default. Entry 0 names the minimum seconds between interstitials
  /// (a decimal number), entry 1 the run-time internet warning ("0" is off).
  std::vector<RemoteDefaultInfo> remoteDefault;
  /// Where the remote values are served, as one JSON object; empty keeps the defaults.
  std::string remoteConfigUrl;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Registers `remoteDefault` with the service, then fetches; false when the defaults cannot
  /// be registered (a repeated key), which leaves the analytics gate closed.
  bool InitRemoteConfig();
  /// Fetches with a cache age of zero; the handle is the routine that then runs FetchComplete.
  RoutineHandle FetchDataAsync();
  /// Logs how the fetch went and copies the two active values into the session parameters.
  void FetchComplete(const ServiceTask<>& fetch);

  /// "00" below 10, "0" below 100, else empty, so that level numbers sort as text.
  static std::string ZeroPrefix(int number);

  // Analytics events (level numbers are 1-based).
  static void PLAY_LEVEL_EVENT(int level);
  static void AB_PLAY_LEVEL(int level);
  static void WIN_LEVEL_EVENT(int level);
  static void LOSE_LEVEL_EVENT(int level);
  static void FLOW_FIRST_OPEN(const std::string& value);
  static void FOLLOW_BUTTON_GAMEPLAY(const std::string& value);
  static void FOLLOW_BUTTON_MAIN(const std::string& value);
  static void MORE_GAME();
  static void SUM_VIDEO_SHOW_NAME(const std::string& placement);
  static void SKIP_LEVEL_NAME(int level);
  static void HINT_LEVEL_NAME(int level);
  static void AB_VIDEO(int count);
  static void SUM_INTER_ALL_GAME();
  static void AB_INTER(int count);
  static void AB_HINT(int count);
  static void REMOVE_ADS_FUNTION_BY_VIDEOREWARD();

  // Attribution events, never gated.
  static void AF_LEVEL_ACHIEVED();
  static void AF_INTERS_AD_ELIGIBLE();
  static void AF_INTERS_API_CALLED();
  static void AF_INTERS_DISPLAYED();
  static void SHOW_INTER_MILESTONE(int count);
  static void AF_VIDEO_AD_ELIGIBLE();
  static void AF_VIDEO_API_CALLED();
  static void AF_VIDEO_DISPLAYED();
  static void SHOW_VIDEO_MILESTONE(int count);

 private:
  Routine CheckServices();
  Routine FetchWhenRegistered(ServiceTask<> registered);
  Routine CompleteWhenFetched(ServiceTask<> fetch);
  void LogFetchStatus(const std::string& intervalKey);

  /// The services' handle, kept once their check succeeded.
  std::shared_ptr<RemoteConfigService> app;
};

}  // namespace ink
