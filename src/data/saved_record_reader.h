#pragma once

#include <string_view>

#include "data/save_data.h"
#include "data/stored_reading.h"

namespace ink {

/// What a stored text of the saved record gave; a problem line stands for a member that was not
/// taken as stored.
struct SavedRecordReading : StoredReading {
  /// Every member that read well, the default for every other one.
  SaveData record;
};

/// Reads a stored text of the saved record member by member, so that one bad member costs only
/// itself. Empty text and "[]" mean that nothing is stored. A whole number reads in any JSON
/// notation (4.0 is 4); every number of the record counts up from 0, so one below 0 reads as 0
/// and one past the 32-bit range as its top, both reported.
SavedRecordReading ReadSavedRecord(std::string_view text);

}  // namespace ink
