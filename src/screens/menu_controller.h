#pragma once

namespace ink {

/// The controller of the "Menu" scene.
class MenuController {
 public:
  /// Set by the play scene's level-selection command: the menu opens its level grid on arrival.
  static bool showSelectLevel;
};

}  // namespace ink
