#include "platform/render/text_fit.h"

#include <algorithm>

namespace ink {

namespace {
// Pictures are set at whole pixel sizes, so a text measured to fit exactly may come out a
// little wider on screen: fitting leaves this part of the box free.
constexpr float kSafety = 0.97f;
// Wrapped layouts do not shrink in proportion (a word moves to the next line), so sizes are
// tried in steps of this part of the full size.
constexpr float kStep = 0.04f;

bool Within(Vec2 extent, Vec2 box) {
  return extent.x <= box.x + 1e-3f && extent.y <= box.y + 1e-3f;
}

Vec2 Measure(std::string_view text, const TextStyle& style, float size, float wrapWidth) {
  TextStyle at = style;
  at.size = size;
  return MeasureText(text, at, wrapWidth);
}

// The largest size from `start` down to `floor` at which the wrapped text fits.
TextFit FitWrapped(std::string_view text, const TextStyle& style, Vec2 room, float start,
                   float floor) {
  float step = std::max(style.size * kStep, 1e-3f);
  for (float s = start;; s = std::max(s - step, floor)) {
    Vec2 extent = Measure(text, style, s, room.x);
    if (Within(extent, room) || s <= floor)
      return {s, true, extent, Within(extent, room)};
  }
}
}  // namespace

TextFit FitText(std::string_view text, const TextStyle& style, Vec2 box, float minSize) {
  float floor =
      std::clamp(minSize > 0 ? minSize : style.size * kDefaultMinTextFraction, 0.0f, style.size);
  if (text.empty() || style.size <= 0 || box.x <= 0 || box.y <= 0)
    return {style.size, style.wrap, Measure(text, style, style.size, style.wrap ? box.x : 0)};
  Vec2 room{box.x * kSafety, box.y * kSafety};
  if (style.wrap)
    return FitWrapped(text, style, room, style.size, floor);
  // Set on its own lines, a text's extent grows in proportion to its size.
  Vec2 full = Measure(text, style, style.size, 0);
  float k =
      std::min({1.0f, full.x > 0 ? room.x / full.x : 1.0f, full.y > 0 ? room.y / full.y : 1.0f});
  // Whole-pixel glyphs do not scale exactly: a few slightly smaller sizes make up for it.
  float s = style.size * k;
  for (int attempt = 0; attempt < 4 && s >= floor; ++attempt, s *= 1 - kStep / 2) {
    Vec2 extent = Measure(text, style, s, 0);
    if (Within(extent, room))
      return {s, false, extent, true};
  }
  return FitWrapped(text, style, room, floor, floor);
}

}  // namespace ink
