#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class BouderMoreGame;
class Datacontroller;
class ScrollRect;

/// The row of promoted games that the result card shows after the last level: one slot per
/// game of the panel list, on a view that scrolls sideways.
class MoreGamePanel : public Component {
  INK_COMPONENT(MoreGamePanel)
 public:
  /// The slots, in order, as `Load` collected them from the row.
  std::vector<Ref<BouderMoreGame>> bouderMoreGame;
  /// The row; its first child holds the slots.
  Ref<ScrollRect> sc;
  Ref<Datacontroller> dataController;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  /// Shows the panel when there is a game to show.
  void Open();
  /// Fills the slots with the panel games, hides the slots left over and shows the row from
  /// its start; does nothing while the panel list is empty.
  void SetEnablePopupEnd();
  void Close();
  /// Authoring: collects the slots of the row, numbering them in order.
  void Load();
  void LoadScript() { Load(); }
};

}  // namespace ink
