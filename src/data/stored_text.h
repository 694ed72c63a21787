#pragma once

#include <string_view>

namespace ink {

/// Empty text and the exact text "[]" mean that nothing is stored, for every record the game
/// reads (saved record, click record, catalogue).
inline bool IsNoRecordText(std::string_view text) {
  return text.empty() || text == "[]";
}

}  // namespace ink
