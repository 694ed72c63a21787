#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/content/json.h"

namespace ink {

/// An append-only file of JSON records, one a line, that support can read with any text tool.
/// Before a line would take the file past its size limit, the file is moved aside to
/// "<name>.1" (replacing an older one), so the log never holds much more than twice the limit.
class JsonLinesFile {
 public:
  static constexpr uintmax_t kDefaultMaxBytes = 5 * 1024 * 1024;

  explicit JsonLinesFile(std::filesystem::path file, uintmax_t maxBytes = kDefaultMaxBytes);

  /// Appends `record` as one line; false (with a diagnostic line) when it cannot be written.
  bool Append(const OrderedJson& record);
  /// Appends the event record {"time": now as UTC text, "event": `event`, "params": `params`}.
  bool AppendEvent(const std::string& event, OrderedJson params);

  const std::filesystem::path& file() const { return file_; }
  /// Where the previous part of the log goes when the file is full.
  std::filesystem::path rotatedFile() const;
  uintmax_t maxBytes() const { return maxBytes_; }
  void SetMaxBytes(uintmax_t maxBytes) { maxBytes_ = maxBytes; }

 private:
  void RotateIfFull(uintmax_t incoming);

  std::filesystem::path file_;
  uintmax_t maxBytes_;
  // One diagnostic line per run of failures, not one per event.
  bool failing_ = false;
};

/// A moment as the UTC text of JSON logs: "2026-01-01T00:00:00.000Z".
std::string UtcTimestamp(int64_t millisSinceEpoch);

}  // namespace ink
