#include "platform/base/number_text.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <locale>

namespace ink::NumberText {

// from_chars and to_chars never look at a locale, unlike strtod, printf and streams.
std::optional<double> ParseDecimal(std::string_view text) {
  double value = 0;
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end || text.empty() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::string FormatDecimal(double value) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
  if (ec != std::errc())
    return "0";
  return std::string(buf, end);
}

void UseFullStopEverywhere() {
  // The classic C++ locale has a name, so this also sets the C library's locale to "C".
  std::locale::global(std::locale::classic());
  std::setlocale(LC_ALL, "C");
}

}  // namespace ink::NumberText
