#pragma once

#include <optional>
#include <string_view>

#include "platform/content/json.h"

namespace ink {

/// Empty text and the exact text "[]" mean that nothing is stored, for every record the game
/// reads (saved record, click record, catalogue).
inline bool IsNoRecordText(std::string_view text) {
  return text.empty() || text == "[]";
}

/// Parses a stored record that must be one JSON object; nothing when the text holds a NUL byte
/// (the parser would take it for the end and drop the rest unseen), is malformed or is not an
/// object, with the reason in `why`.
inline std::optional<Json> StoredObject(std::string_view text, const char*& why) {
  if (text.find('\0') != std::string_view::npos) {
    why = "it holds a NUL byte";
    return std::nullopt;
  }
  std::optional<Json> doc = ParseJson(text);
  if (!doc)
    why = "malformed JSON";
  else if (!doc->is_object())
    why = "not a JSON object";
  else
    return doc;
  return std::nullopt;
}

}  // namespace ink
