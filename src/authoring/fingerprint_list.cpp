#include "authoring/fingerprint_list.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <tuple>

namespace ink {

namespace {

constexpr size_t kFingerprintDigits = 16;

bool IsFingerprint(const std::string& text) {
  return text.size() == kFingerprintDigits &&
         std::all_of(text.begin(), text.end(),
                     [](unsigned char c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); });
}

// "level2" before "level10": the number of a name is compared as a number.
bool NaturalLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    size_t digits = s.find_first_of("0123456789");
    std::string stem = s.substr(0, digits);
    std::string number = digits == std::string::npos ? "" : s.substr(digits);
    number.erase(0, std::min(number.find_first_not_of('0'), number.size()));
    return std::tuple(stem, number.size(), number);
  };
  auto ka = split(a), kb = split(b);
  return ka != kb ? ka < kb : a < b;
}

}  // namespace

FingerprintList ReadFingerprintList(std::string_view text, const std::string& file) {
  FingerprintList list;
  std::istringstream in{std::string(text)};
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#')
      continue;
    std::istringstream fields(line);
    std::string name, fingerprint, extra;
    fields >> name >> fingerprint;
    std::string where = file + ":" + std::to_string(number) + ": ";
    if (fingerprint.empty() || (fields >> extra)) {
      list.problems.push_back(where + "expected \"name fingerprint\", got \"" + line + "\"");
    } else if (!IsFingerprint(fingerprint)) {
      list.problems.push_back(where + "\"" + fingerprint + "\" is not 16 lowercase hex digits");
    } else if (!list.byLevel.emplace(name, fingerprint).second) {
      list.problems.push_back(where + name + " is listed twice; the first line counts");
    }
  }
  return list;
}

std::string WriteFingerprintList(const std::map<std::string, std::string>& byLevel) {
  std::vector<std::string> names;
  for (const auto& [name, fingerprint] : byLevel)
    names.push_back(name);
  std::sort(names.begin(), names.end(), NaturalLess);
  std::string text =
      "# Where every body of a level is when its hint play is decided, as check_levels plays it.\n"
      "# A change to physics or to a level changes these; check_levels --update-fingerprints\n"
      "# rewrites them once the change is meant.\n";
  for (const std::string& name : names)
    text += name + " " + byLevel.at(name) + "\n";
  return text;
}

}  // namespace ink
