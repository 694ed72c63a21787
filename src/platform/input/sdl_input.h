#pragma once

#include <cstdint>
#include <vector>

#include "platform/input/input.h"

union SDL_Event;

namespace ink {

/// The desktop back-end of the input: turns SDL events into touches and keys. The left mouse
/// button is touch 0; each finger of a touch screen is a touch of its own, and the mouse events
/// that SDL makes up from fingers are dropped so that one finger is one touch. The wheel turns
/// whatever is under the mouse. Positions go from window points to screen pixels, y up from the
/// bottom-left corner.
class SdlInput {
 public:
  /// Window size in points and drawable size in pixels (they differ on high-density screens).
  void SetWindowSize(int pointsWidth, int pointsHeight, int pixelWidth, int pixelHeight);
  /// Touches are given from the bottom-left corner of the part of the window the game is drawn
  /// in: `left` pixels right of the window's left edge and `bottom` pixels below its top edge.
  /// SetWindowSize resets it to the window's own bottom-left corner.
  void SetGameOrigin(int left, int bottom);
  /// Feeds one event; true when it was input.
  bool Feed(const SDL_Event& event);

 private:
  Vec2 FromPoints(float x, float y) const;
  Vec2 FromNormalized(float x, float y) const;
  int FingerId(int64_t sdlFinger, bool create);

  float scaleX_ = 1, scaleY_ = 1;
  int pixelWidth_ = 540, pixelHeight_ = 960;
  int areaLeft_ = 0, areaBottom_ = 960;
  bool mouseDown_ = false;
  /// Where the mouse last was, pressed or not: the wheel turns what is under it.
  Vec2 hover_;
  std::vector<std::pair<int64_t, int>> fingers_;
};

}  // namespace ink
