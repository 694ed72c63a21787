#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class Image;
class TextNeedTranslate;
class WorldTheme;

/// The header row over a world's levels in the level grid: "World 2" and the world's name on
/// a band in the world's colours.
class WorldHeader : public Component {
  INK_COMPONENT(WorldHeader)
 public:
  Ref<Image> band;
  /// Shows the term "world xx" with the world's number.
  Ref<TextNeedTranslate> number;
  /// Shows the theme's name term.
  Ref<TextNeedTranslate> title;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  /// Shows world `world` (zero-based) in the colours of `theme`; without a theme, the number
  /// alone on the band's own colour.
  void Show(int world, const WorldTheme* theme);

 private:
  // The template's own colours, for a world without a theme on a recycled row.
  Color plainBand_;
  Color plainText_;
};

}  // namespace ink
