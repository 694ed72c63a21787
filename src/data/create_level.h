#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/fields.h"

namespace ink {

/// One level of the catalogue.
struct InfoCreateLevel {
  /// 1-based number written by the authoring tool; the entry's position decides the order.
  int32_t level = 0;
  /// The level template is "AllLevel/level" followed by this number.
  int32_t prefab = 0;

  /// The resource path of the level template.
  std::string TemplatePath() const { return "AllLevel/level" + std::to_string(prefab); }

  void Fields(FieldVisitor& v) {
    v.Field("level", level);
    v.Field("prefab", prefab);
  }
};

/// The level catalogue: its entry count is the number of levels in the game.
struct CreateLevel {
  /// Analytics event names begin with it.
  std::string version = "0.1";
  /// Entry 0 is level 1.
  std::vector<InfoCreateLevel> info;

  void Fields(FieldVisitor& v) {
    v.Field("version", version);
    v.Field("info", info);
  }
};

}  // namespace ink
