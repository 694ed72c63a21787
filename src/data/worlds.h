#pragma once

#include <string>

namespace ink {

/// The levels are grouped in worlds by their place in the catalogue, never by their template
/// number, so that reordering the catalogue moves a level into the world of its new place.
namespace Worlds {

/// Levels in each world; the catalogue's last world may hold fewer.
inline constexpr int kLevelsPerWorld = 12;
/// How many scenery themes there are; a catalogue longer than that many worlds reuses them.
inline constexpr int kThemeCount = 5;

/// The zero-based world of the level at zero-based catalogue place `levelIndex`; a negative
/// place (a damaged record) counts as the first level.
int WorldOf(int levelIndex);
/// How many worlds a catalogue of `levelCount` levels fills, the last one maybe partly.
int Count(int levelCount);
/// The catalogue place of the world's first level.
int FirstLevel(int world);
/// How many of the catalogue's `levelCount` levels are in `world`: 12, fewer for a partial
/// last world, 0 past the end.
int LevelsIn(int world, int levelCount);
/// The template of the world's scenery, "Themes/Sky" for the first.
std::string ThemePath(int world);

}  // namespace Worlds

}  // namespace ink
