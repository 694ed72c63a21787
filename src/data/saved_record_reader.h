#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/save_data.h"

namespace ink {

/// What a stored text of the saved record gave.
struct SavedRecordReading {
  /// Every member that read well, the default for every other one.
  SaveData record;
  /// Nothing of the text could be used: it is not JSON, not an object, or holds a NUL byte.
  bool unreadable = false;
  /// Why the text is unreadable, or one line per member that was not taken as stored.
  std::vector<std::string> problems;

  /// The record is not what the text says, so the text is worth keeping.
  bool Damaged() const { return unreadable || !problems.empty(); }
};

/// Reads a stored text of the saved record member by member, so that one bad member costs only
/// itself. Empty text and "[]" mean that nothing is stored. A whole number reads in any JSON
/// notation (4.0 is 4); every number of the record counts up from 0, so one below 0 reads as 0
/// and one past the 32-bit range as its top, both reported.
SavedRecordReading ReadSavedRecord(std::string_view text);

}  // namespace ink
