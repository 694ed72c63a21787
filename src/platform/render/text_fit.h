#pragma once

#include <string_view>

#include "platform/render/render.h"

namespace ink {

/// How a text is set so that it stays inside its box: the size it is drawn at and whether its
/// lines are broken at the box's width.
struct TextFit {
  float size = 0;
  bool wrap = false;
  /// Width and height the text takes when set so.
  Vec2 extent;
  /// False when even the smallest allowed setting overflows the box.
  bool fits = true;
};

/// A minimum of 0 lets a text shrink to this part of its own size.
inline constexpr float kDefaultMinTextFraction = 0.6f;

/// Sets `text` in `box` (width and height in the style's units) at the largest size from
/// `style.size` down to `minSize` at which it fits. A wrapping style breaks lines at every
/// size; any other text keeps its own lines while it can, and only at `minSize` are its lines
/// broken at the box's width. A box without area leaves the style as it is.
TextFit FitText(std::string_view text, const TextStyle& style, Vec2 box, float minSize);

}  // namespace ink
