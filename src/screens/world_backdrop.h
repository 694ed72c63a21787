#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class GameObject;
class SpriteRenderer;

/// A scene's background (the play scene's, the menu's): the scenery of a level's world over the
/// flat colour of `plain`, or that flat colour alone when the world's theme cannot be used.
///   {"type": "WorldBackdrop", "plain": "Background", "showCurrentWorld": false}
class WorldBackdrop : public Component {
  INK_COMPONENT(WorldBackdrop)
 public:
  /// The flat background that covers every screen shape; it takes the sky's colour so that a
  /// window made taller after the fit shows no seam.
  Ref<SpriteRenderer> plain;
  /// Shows the world of the saved record's current level when the scene starts: the menu has
  /// no level of its own to ask for it.
  bool showCurrentWorld = false;
  /// The backdrop of the scene on screen.
  static Ref<WorldBackdrop> instance;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  /// Shows the scenery of the world of the level at catalogue place `levelIndex` and hides
  /// the level's own "Decor", which the scenery takes the place of. False when the theme
  /// cannot be used: the plain background and the level's decor stay.
  bool ShowWorldOf(int levelIndex, GameObject* level);
  /// The template of the scenery shown, empty while only the plain background is.
  const std::string& shownTheme() const { return shownTheme_; }

 private:
  Ref<GameObject> shown_;
  std::string shownTheme_;
};

}  // namespace ink
