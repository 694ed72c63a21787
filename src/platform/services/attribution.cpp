/*
 * Sends named events to the attribution back-end of the current run. Unless one is installed, the
 * first use makes a FileAttribution in the current data folder, and the run-state reset drops
 * whichever is in place. The recorder instead appends events to a vector for later reading.
 */
#include "platform/services/attribution.h"

#include "platform/base/run_state.h"
#include "platform/services/service_slot.h"
#include "platform/storage/settings_store.h"

namespace ink {

FileAttribution::FileAttribution(const std::filesystem::path& folder)
    : file_(folder / "attribution.jsonl") {}

void FileAttribution::SendEvent(const std::string& name,
                                const std::map<std::string, std::string>& values) {
  OrderedJson params = OrderedJson::object();
  // A std::map iterates in key order, so the params of a line are inserted sorted by key, whatever
  // order the caller filled them in.
  for (const auto& [key, value] : values)
    params[key] = value;
  file_.AppendEvent(name, std::move(params));
}

void RecordingAttribution::SendEvent(const std::string& name,
                                     const std::map<std::string, std::string>& values) {
  events_.push_back({name, values});
}

namespace Attribution {

namespace {
ServiceSlot<AttributionService>& Slot() {
  static ServiceSlot<AttributionService> slot(
      [] { return std::make_shared<FileAttribution>(SettingsStore::CurrentDataDir()); });
  return slot;
}
INK_RUN_STATE_RESET([] { Slot().Reset(); });
}  // namespace

AttributionService& Service() {
  return Slot().Get();
}

void Install(std::shared_ptr<AttributionService> service) {
  Slot().Install(std::move(service));
}

std::shared_ptr<RecordingAttribution> InstallRecorder() {
  return Slot().InstallNew<RecordingAttribution>();
}

void SendEvent(const std::string& name, const std::map<std::string, std::string>& values) {
  Service().SendEvent(name, values);
}

}  // namespace Attribution

}  // namespace ink
