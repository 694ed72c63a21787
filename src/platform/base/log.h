#pragma once

#include <fmt/format.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

/// The game's one diagnostic log. Every line is written at error level.
namespace Log {

/// Turns the whole log on or off.
void SetEnabled(bool enabled);
bool Enabled();
/// Also writes every later line to `path` (1 MiB, then moved aside to `path`.1). False with a
/// line on stderr when the file cannot be opened; the log then stays on stderr alone.
bool AlsoWriteTo(const std::string& path);
/// Writes one diagnostic line.
void Error(const std::string& line);
/// Formats and writes one diagnostic line; a malformed format writes the format itself.
void ErrorFormat(std::string_view format, fmt::format_args args);

/// How much of one outside text a line shows.
constexpr size_t kMaxShownBytes = 200;
/// Text from outside the game (server answers, addresses, remote values, library error texts)
/// as a log line may show it: at most kMaxShownBytes of it, with a note of the full length when
/// cut, and every byte outside printable ASCII escaped, so that an answer can neither flood the
/// log nor start a line of its own.
std::string Printable(std::string_view text);

/// While alive, diagnostic lines are also collected in memory so that tests can read them.
class Capture {
 public:
  Capture();
  ~Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  const std::vector<std::string>& lines() const;
  /// True when some line contains `part`.
  bool Contains(const std::string& part) const;
  void Clear();
};

}  // namespace Log

/// Formats and writes one diagnostic line.
template <class... Args>
void LogError(fmt::format_string<Args...> format, Args&&... args) {
  if (!Log::Enabled())
    return;
  Log::Error(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace ink
