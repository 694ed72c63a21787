#pragma once

#include <span>
#include <string_view>

#include "platform/base/math.h"

namespace ink {

/// The inks the player can draw with, picked in the settings popup. The choice is kept in the
/// settings store under its own key (`kKey`) by the ink's name, so that a later palette may
/// reorder or add inks without changing anyone's choice. The first ink is the drawing
/// manager's own colour from the scene.
namespace LinePalette {

inline constexpr const char* kKey = "LineColor";

struct Ink {
  std::string_view name;
  /// Unused for the first ink, which keeps the scene's colours.
  Color color;
};

std::span<const Ink> Inks();
/// Index of the chosen ink; 0 when none was chosen or the store holds a name that is no ink
/// (one diagnostic line per such name), or without a settings store.
int Chosen();
/// Keeps ink `index` (wrapped into the palette) as the choice, written at once.
void Choose(int index);
/// The colour a line drawn now gets, given the scene's colour for the first ink.
Color LineColor(const Color& sceneColor);

}  // namespace LinePalette

}  // namespace ink
