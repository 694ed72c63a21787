#pragma once

#include <string>
#include <vector>

namespace ink {

/// What reading a stored record gave, beside the record itself.
struct StoredReading {
  /// Nothing of the text could be used: it is not JSON, not an object, or holds a NUL byte.
  bool unreadable = false;
  /// Why the text is unreadable, or one line per part of it that was not taken as stored.
  std::vector<std::string> problems;

  /// The record is not what the text says, so the text is worth keeping.
  bool Damaged() const { return unreadable || !problems.empty(); }
};

}  // namespace ink
