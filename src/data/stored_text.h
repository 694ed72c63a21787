#pragma once

#include <optional>
#include <string_view>

#include "data/stored_reading.h"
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

/// The object a stored record's text holds, to be read part by part into `reading`. Nothing
/// when nothing is stored, and nothing when the text cannot be read at all, which marks
/// `reading` unreadable with the reason so that its caller keeps the text aside.
inline std::optional<Json> ObjectToRead(std::string_view text, StoredReading& reading) {
  if (IsNoRecordText(text))
    return std::nullopt;
  const char* why = nullptr;
  std::optional<Json> doc = StoredObject(text, why);
  if (!doc) {
    reading.unreadable = true;
    reading.problems = {why};
  }
  return doc;
}

}  // namespace ink
