#pragma once

namespace ink {

/// The part of the window the game is drawn in, in pixels from the window's top-left corner.
struct GameArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const GameArea&) const = default;
};

/// The game is laid out for portrait screens up to a tablet's 3:4. A window wider than that
/// shows it in a centred column of the full height, with bars of the background at the sides;
/// narrower windows use their whole surface.
GameArea FitGameArea(int pixelWidth, int pixelHeight);

}  // namespace ink
