#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/json.h"

namespace ink {

/// The outcome of the authoring step over one level file.
struct LevelBakeResult {
  /// False when the file could not be baked at all (see `errors`).
  bool ok = false;
  /// The file with what `Load` filled in, written into the components where they stand.
  OrderedJson baked;
  /// One line per value that `Load` changed ("Hints/Hint0 DrawObj.drawPoint: ... (was ...)").
  std::vector<std::string> changes;
  /// Why the file, or a value of it, could not be baked.
  std::vector<std::string> errors;
};

/// Runs the level container's authoring step (`LevelController::Load`) over the level template
/// text and writes the lists, counters, hint-path data and follower points it fills back into
/// the JSON of their components, links as paths from the template's root. Everything else of
/// the file stays as it was. The written file is built again to check that it reads back as
/// the step left it. `file` names the file in messages.
LevelBakeResult BakeLevel(std::string_view text, const std::string& file);

/// The layout of level files: a value that fits on one line is written on one line, the
/// objects of the tree and longer values one member per line.
std::string FormatLevelJson(const OrderedJson& doc);

}  // namespace ink
