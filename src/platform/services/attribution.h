#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/storage/json_lines_file.h"

namespace ink {

/// The attribution service: events by name, each with a map of text values.
class AttributionService {
 public:
  virtual ~AttributionService() = default;
  /// Hands one event to the service, which delivers it in its own time.
  virtual void SendEvent(const std::string& name,
                         const std::map<std::string, std::string>& values) = 0;
};

/// The desktop back-end: each event becomes the line {"time":…,"event":…,"params":{…}} of
/// "attribution.jsonl" in `folder`.
class FileAttribution : public AttributionService {
 public:
  explicit FileAttribution(const std::filesystem::path& folder);
  void SendEvent(const std::string& name,
                 const std::map<std::string, std::string>& values) override;
  JsonLinesFile& file() { return file_; }

 private:
  JsonLinesFile file_;
};

/// The back-end for tests: keeps every event in memory, in order.
class RecordingAttribution : public AttributionService {
 public:
  struct Event {
    std::string name;
    std::map<std::string, std::string> values;
    bool operator==(const Event&) const = default;
  };
  void SendEvent(const std::string& name,
                 const std::map<std::string, std::string>& values) override;
  const std::vector<Event>& events() const { return events_; }
  void Clear() { events_.clear(); }

 private:
  std::vector<Event> events_;
};

namespace Attribution {
/// The service of this run: the installed one, else a FileAttribution in the user data folder.
AttributionService& Service();
/// Makes `service` the attribution service until the next run-state reset.
void Install(std::shared_ptr<AttributionService> service);
/// Installs a fresh recorder and returns it.
std::shared_ptr<RecordingAttribution> InstallRecorder();
void SendEvent(const std::string& name, const std::map<std::string, std::string>& values);
}  // namespace Attribution

}  // namespace ink
