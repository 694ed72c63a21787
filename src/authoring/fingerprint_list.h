#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ink {

/// The recorded body fingerprint of each level template at the decision of its hint play
/// ("level12" → "9f3a..."), which a change to physics or to the level changes.
struct FingerprintList {
  std::map<std::string, std::string> byLevel;
  /// Lines that could not be read ("file:line: ..."); they are left out.
  std::vector<std::string> problems;
};

/// Reads the list: one "name fingerprint" line per level template, '#' starts a comment line.
FingerprintList ReadFingerprintList(std::string_view text, const std::string& file);

/// The text of the list, one line per level template in name order (level2 before level10),
/// under a header that says how it is rewritten.
std::string WriteFingerprintList(const std::map<std::string, std::string>& byLevel);

}  // namespace ink
