#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace ink {

class SlotLevel;

/// One row of the level grid: its level buttons in column order.
class ManagerSlotLevel : public Component {
  INK_COMPONENT(ManagerSlotLevel)
 public:
  std::vector<Ref<SlotLevel>> slotLevelView;

  void Fields(FieldVisitor& v) override;
  /// Button i shows item `startingIndex` + i, or hides its face past the end of `data`.
  void SetData(const std::vector<std::string>& data, int startingIndex,
               const std::vector<Sprite>& sps, const std::vector<Color>& colors);
};

}  // namespace ink
