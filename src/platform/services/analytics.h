#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/storage/json_lines_file.h"

namespace ink {

/// One named parameter of an analytics event: a text or a number.
struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;
  bool operator==(const AnalyticsParameter&) const = default;
};

/// The analytics service: usage events by name, with named parameters.
class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  /// Hands one event to the service, which delivers it in its own time.
  virtual void LogEvent(const std::string& name,
                        const std::vector<AnalyticsParameter>& parameters) = 0;
};

/// The desktop back-end: each event becomes the line {"time":…,"event":…,"params":{…}} of
/// "analytics.jsonl" in `folder`.
class FileAnalytics : public AnalyticsService {
 public:
  explicit FileAnalytics(const std::filesystem::path& folder);
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters) override;
  JsonLinesFile& file() { return file_; }

 private:
  JsonLinesFile file_;
};

/// The back-end for tests: keeps every event in memory, in order.
class RecordingAnalytics : public AnalyticsService {
 public:
  struct Event {
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    bool operator==(const Event&) const = default;
  };
  void LogEvent(const std::string& name,
                const std::vector<AnalyticsParameter>& parameters) override;
  const std::vector<Event>& events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
};

namespace Analytics {
/// The service of this run: the installed one, else a FileAnalytics in the user data folder.
AnalyticsService& Service();
/// Makes `service` the analytics service until the next run-state reset.
void Install(std::shared_ptr<AnalyticsService> service);
/// Installs a fresh recorder and returns it.
std::shared_ptr<RecordingAnalytics> InstallRecorder();
/// Sends an event without parameters, or with one text parameter.
void LogEvent(const std::string& name);
void LogEvent(const std::string& name, const std::string& parameter, const std::string& value);
}  // namespace Analytics

}  // namespace ink
