/*
 * Sends diagnostic lines to a stderr logger and, once AlsoWriteTo has succeeded, to a file as
 * well. ErrorFormat ends in Error, so both obey the same on/off switch and both reach the
 * in-memory list that exists while a Capture is alive.
 */
#include "platform/base/log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include "platform/base/run_state.h"

namespace ink::Log {

namespace {
bool enabled = true;
std::vector<std::string>* captured = nullptr;
int capture_depth = 0;

spdlog::logger& Logger() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("inkguard");
    l->set_pattern("[%H:%M:%S.%e] %v");
    l->set_level(spdlog::level::err);
    return l;
  }();
  return *logger;
}

// Only the switch is reset; an added file and a running capture stay in place.
INK_RUN_STATE_RESET([] { enabled = true; });

constexpr size_t kLogFileBytes = 1024 * 1024;
}  // namespace

bool AlsoWriteTo(const std::string& path) {
  try {
    // The sink opens its file on construction, so a failure throws before the logger has been
    // changed.
    auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, kLogFileBytes, 1);
    file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] %v");
    file->set_level(spdlog::level::err);
    Logger().sinks().push_back(std::move(file));
    Logger().flush_on(spdlog::level::err);
    return true;
  } catch (const spdlog::spdlog_ex& e) {
    Logger().error("the log file {} cannot be written: {}", path, e.what());
    return false;
  }
}

void SetEnabled(bool on) {
  enabled = on;
}
bool Enabled() {
  return enabled;
}

void Error(const std::string& line) {
  if (!enabled)
    return;
  if (captured)
    captured->push_back(line);
  // The line goes in as an argument, so braces inside it are not read as format fields.
  Logger().error("{}", line);
}

void ErrorFormat(std::string_view format, fmt::format_args args) {
  if (!enabled)
    return;
  try {
    Error(fmt::vformat(format, args));
  } catch (const fmt::format_error&) {
    Error(std::string(format));
  }
}

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text.substr(0, kMaxShownBytes)) {
    // Where char is signed, bytes from 0x80 up would otherwise be negative. The backslash is
    // escaped too, so that literal text cannot pass for an escape; a newline comes out as \x0a.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7f || c == '\\')
      out += fmt::format("\\x{:02x}", byte);
    else
      out += c;
  }
  if (text.size() > kMaxShownBytes)
    out += fmt::format("... ({} bytes in all)", text.size());
  return out;
}

Capture::Capture() {
  // Nested captures share the outermost one's list: an inner one also sees earlier lines, and its
  // Clear empties the list for both.
  if (capture_depth++ == 0)
    captured = new std::vector<std::string>();
}

Capture::~Capture() {
  if (--capture_depth == 0) {
    delete captured;
    captured = nullptr;
  }
}

const std::vector<std::string>& Capture::lines() const {
  return *captured;
}

bool Capture::Contains(const std::string& part) const {
  for (const auto& l : *captured)
    if (l.find(part) != std::string::npos)
      return true;
  return false;
}

void Capture::Clear() {
  captured->clear();
}

}  // namespace ink::Log
