/*
 * Limits the game to a 3:4 column of the window's height: 1000x800 gives a column 600 wide at x
 * 200, while 500x800 stays whole.
 */
#include "app/game_area.h"

#include <algorithm>

namespace ink {

namespace {
constexpr int kWidestAspectWidth = 3;
constexpr int kWidestAspectHeight = 4;
}  // namespace

GameArea FitGameArea(int pixelWidth, int pixelHeight) {
  // A side of 0 or less counts as 1, so the area is never empty.
  int w = std::max(pixelWidth, 1);
  int h = std::max(pixelHeight, 1);
  int widest = std::max(h * kWidestAspectWidth / kWidestAspectHeight, 1);
  if (w <= widest)
    return {0, 0, w, h};
  return {(w - widest) / 2, 0, widest, h};
}

}  // namespace ink
