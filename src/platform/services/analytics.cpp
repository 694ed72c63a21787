/*
 * Sends named events to the analytics service of the run, which either appends them to a JSON
 * lines file or keeps them in memory for tests. The free `LogEvent` functions go through
 * `Service`, so they reach whichever back-end the slot holds.
 */
#include "platform/services/analytics.h"

#include "platform/base/run_state.h"
#include "platform/services/service_slot.h"
#include "platform/storage/settings_store.h"

namespace ink {

FileAnalytics::FileAnalytics(const std::filesystem::path& folder)
    : file_(folder / "analytics.jsonl") {}

void FileAnalytics::LogEvent(const std::string& name,
                             const std::vector<AnalyticsParameter>& parameters) {
  OrderedJson params = OrderedJson::object();
  for (const auto& p : parameters)
    std::visit([&](const auto& value) { params[p.name] = value; }, p.value);
  file_.AppendEvent(name, std::move(params));
}

void RecordingAnalytics::LogEvent(const std::string& name,
                                  const std::vector<AnalyticsParameter>& parameters) {
  events_.push_back({name, parameters});
}

namespace Analytics {

namespace {
ServiceSlot<AnalyticsService>& Slot() {
  static ServiceSlot<AnalyticsService> slot(
      [] { return std::make_shared<FileAnalytics>(SettingsStore::CurrentDataDir()); });
  return slot;
}
INK_RUN_STATE_RESET([] { Slot().Reset(); });
}  // namespace

AnalyticsService& Service() {
  return Slot().Get();
}

void Install(std::shared_ptr<AnalyticsService> service) {
  Slot().Install(std::move(service));
}

std::shared_ptr<RecordingAnalytics> InstallRecorder() {
  return Slot().InstallNew<RecordingAnalytics>();
}

void LogEvent(const std::string& name) {
  // With the file back-end, this writes an empty "params" object.
  Service().LogEvent(name, {});
}

void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  Service().LogEvent(name, {{parameter, value}});
}

}  // namespace Analytics

}  // namespace ink
