#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/fields.h"

namespace ink {

/// The cross-promotion click record, stored under "savemoregame": the `index` of every promoted
/// game the player opened from the tile, in click order.
struct SaveMoreGame {
  std::vector<int32_t> indexClicked;

  void Fields(FieldVisitor& v) { v.Field("indexClicked", indexClicked); }

  bool operator==(const SaveMoreGame&) const = default;
};

}  // namespace ink
