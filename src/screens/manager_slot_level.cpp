/*
 * Hands a run of consecutive level entries to one grid row's buttons, so a recycled row is
 * refilled by nothing more than a new starting index.
 */
#include "screens/manager_slot_level.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "screens/slot_level.h"

namespace ink {

INK_REGISTER_COMPONENT(ManagerSlotLevel);

void ManagerSlotLevel::Fields(FieldVisitor& v) {
  v.Field("slotLevelView", slotLevelView);
}

void ManagerSlotLevel::SetData(const std::vector<std::string>& data, int startingIndex,
                               const std::vector<Sprite>& sps, const std::vector<Color>& colors) {
  for (size_t i = 0; i < slotLevelView.size(); ++i) {
    SlotLevel* slot = slotLevelView[i].get();
    if (!slot)
      continue;
    size_t index = static_cast<size_t>(startingIndex) + i;
    // The sign is tested as well because startingIndex -1 would wrap round to item 0 at button 1.
    slot->SetData(startingIndex >= 0 && index < data.size() ? &data[index] : nullptr, sps, colors);
  }
}

}  // namespace ink
