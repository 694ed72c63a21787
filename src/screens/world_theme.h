#pragma once

#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class SpriteRenderer;

/// The root of a world's scenery template ("Themes/Sky"): its far, middle and near layers are
/// the children, and this names the world and gives the colours the level grid shows it in.
///   {"type": "WorldTheme", "term": "world sky", "sky": "Far/Sky",
///    "headerColor": "#5FA8D3", "headerTextColor": "#FFFFFF"}
class WorldTheme : public Component {
  INK_COMPONENT(WorldTheme)
 public:
  /// Localization term of the world's name.
  std::string term;
  /// The far layer's sky, fitted over the whole view; the flat background takes its colour.
  Ref<SpriteRenderer> sky;
  /// The world's band in the level grid and the colour of its texts.
  Color headerColor;
  Color headerTextColor;

  void Fields(FieldVisitor& v) override;

  /// The theme of world `world` (zero-based), or nullptr, with a diagnostic line, when its
  /// template is missing, unreadable or not a theme with a sky.
  static WorldTheme* Of(int world);
};

}  // namespace ink
