#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/render/render.h"

namespace ink {

class GameObject;
class Image;
class Shadow;
class StarRow;
class Text;

/// One level button of the grid: locked, current (the highest unlocked level) or passed.
/// A tap on an unlocked one starts that level through the menu's loading screen.
class SlotLevel : public Component {
  INK_COMPONENT(SlotLevel)
 public:
  /// The button face; hidden on the empty places of the last row.
  Ref<Image> container;
  /// The one-based level number.
  Ref<Text> text;
  /// Active exactly when the level is locked.
  Ref<GameObject> lockLevel;
  /// Its colour marks the state.
  Ref<Shadow> shadow;
  Color colorShadow;
  /// The best stars won on the level; hidden while it is locked.
  Ref<StarRow> stars;
  /// Zero-based level index.
  int32_t indexLevel = 0;

  enum class Face : int32_t { kLocked = 0, kCurrent = 1, kPassed = 2 };

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  /// Shows the level held by `item` (its index in decimal), or hides the face when null.
  void SetData(const std::string* item, const std::vector<Sprite>& sps,
               const std::vector<Color>& colors);
  void BtnSelectLevel();

  /// The face of level `level` when `highest` is the highest unlocked level.
  static Face FaceFor(int level, int highest);
};

}  // namespace ink
