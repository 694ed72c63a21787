#include "data/worlds.h"

#include <algorithm>
#include <array>

namespace ink::Worlds {

namespace {
// In the order a player meets them: from the daylight of the first levels to the night of the
// last ones.
constexpr std::array<const char*, kThemeCount> kThemes{"Sky", "Forest", "Desert", "Snow", "Night"};
}  // namespace

int WorldOf(int levelIndex) {
  return std::max(levelIndex, 0) / kLevelsPerWorld;
}

int Count(int levelCount) {
  return levelCount <= 0 ? 0 : (levelCount + kLevelsPerWorld - 1) / kLevelsPerWorld;
}

int FirstLevel(int world) {
  return std::max(world, 0) * kLevelsPerWorld;
}

int LevelsIn(int world, int levelCount) {
  if (world < 0)
    return 0;
  return std::clamp(levelCount - FirstLevel(world), 0, kLevelsPerWorld);
}

std::string ThemePath(int world) {
  return std::string("Themes/") + kThemes[static_cast<size_t>(std::max(world, 0) % kThemeCount)];
}

}  // namespace ink::Worlds
