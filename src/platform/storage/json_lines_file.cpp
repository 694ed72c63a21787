/*
 * Appends JSON records to a log file, one per line, and formats the UTC times they carry.
 * AppendEvent wraps an event in a record and passes it to Append, which creates the folder,
 * rotates a full file and opens the file anew for each line, so no handle is held between calls.
 */
#include "platform/storage/json_lines_file.h"

#include <ctime>
#include <fstream>
#include <system_error>

#include "platform/base/log.h"
#include "platform/core/time.h"

namespace ink {

namespace fs = std::filesystem;

JsonLinesFile::JsonLinesFile(fs::path file, uintmax_t maxBytes)
    : file_(std::move(file)), maxBytes_(maxBytes) {}

fs::path JsonLinesFile::rotatedFile() const {
  fs::path rotated = file_;
  rotated += ".1";
  return rotated;
}

void JsonLinesFile::RotateIfFull(uintmax_t incoming) {
  std::error_code ec;
  uintmax_t size = fs::file_size(file_, ec);
  // A missing or empty file is not moved, so a line longer than the limit is still written whole.
  // With a limit of 100 and 90 bytes present, 10 more fit and 11 rotate.
  if (ec || size == 0 || size + incoming <= maxBytes_)
    return;
  fs::rename(file_, rotatedFile(), ec);
  if (ec)
    LogError("event log: cannot move {} aside ({}); it keeps growing", file_.string(),
             ec.message());
}

bool JsonLinesFile::Append(const OrderedJson& record) {
  std::string line = record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  line += '\n';
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  // Must come before the stream opens, or the line would follow the renamed file.
  RotateIfFull(line.size());
  std::ofstream out(file_, std::ios::binary | std::ios::app);
  out.write(line.data(), static_cast<std::streamsize>(line.size()));
  out.flush();
  if (!out) {
    if (!failing_)
      LogError("event log: cannot write to {}; events are dropped until it works again",
               file_.string());
    failing_ = true;
    return false;
  }
  failing_ = false;
  return true;
}

bool JsonLinesFile::AppendEvent(const std::string& event, OrderedJson params) {
  OrderedJson record;
  record["time"] = UtcTimestamp(Clock::UtcNow().millis);
  record["event"] = event;
  record["params"] = std::move(params);
  return Append(record);
}

std::string UtcTimestamp(int64_t millis) {
  int64_t seconds = millis / 1000;
  int64_t rest = millis % 1000;
  // Division rounds toward zero, so times before 1970 need a borrow: -1 becomes second -1 and 999
  // ms, giving 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return fmt::format("{}.{:03}Z", text, rest);
}

}  // namespace ink
