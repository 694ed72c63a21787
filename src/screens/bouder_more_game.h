#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class RawImage;
class Text;
struct InfoMoreGame;

/// One cross-promotion slot: the tile of the menu or of the result panel, which shows the first
/// game of the rotation, or a slot of the cross-promotion panel, which shows one panel game.
class BouderMoreGame : public Component {
  INK_COMPONENT(BouderMoreGame)
 public:
  /// Position of the slot in the panel: the panel game it shows.
  int32_t index = 0;
  Ref<Text> nameGameText;
  Ref<RawImage> icon;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  /// Shows `game`'s icon and name.
  void Show(const InfoMoreGame& game);
  /// The tile's press: opens the first game of the rotation, records the pick and moves the
  /// rotation on.
  void BtnMoreGame();
  /// A panel slot's press: opens the slot's game; nothing is recorded.
  void BtnClick();
  /// Shows panel game `index`.
  void Display();
};

/// Fills `tile` with the first game of the rotation and shows it, or hides it when the rotation
/// is empty (or there is no persistence controller).
void LoadMoreGameTile(GameObject* tile);

}  // namespace ink
