#pragma once

#include <span>
#include <vector>

#include "platform/base/math.h"

namespace ink {

class GameObject;
class RectTransform;

/// Where a result card goes so that the characters' reaction stays in sight: the height of its
/// centre above the middle of a panel `panelHeight` tall, for a card `cardHeight` tall kept
/// `margin` inside the panel's edges. `keepClear` are the vertical spans (lowest, highest) that
/// the characters take in the panel's units, its middle at 0. The middle is taken when it
/// leaves them clear, else the top, else the bottom; when every place covers some, the one that
/// covers the least.
float CardHeightClearOf(std::span<const Vec2> keepClear, float cardHeight, float panelHeight,
                        float margin);

/// A card's place, and whether it is shown at its compact scale.
struct CardPlace {
  float height = 0;
  bool compact = false;
};
/// As `CardHeightClearOf`, for a card that may also be shown at `compactScale` of its size: the
/// full size where some place leaves the characters clear, else the compact size where it
/// covers less of them.
CardPlace CardPlaceClearOf(std::span<const Vec2> keepClear, float cardHeight, float panelHeight,
                           float margin, float compactScale);

/// The vertical spans that `characters` take on screen, in the units of `panel` with its middle
/// at 0 (through the main camera); characters without anything drawn take a small box around
/// their position.
std::vector<Vec2> CharacterSpans(std::span<GameObject* const> characters,
                                 const RectTransform& panel);

}  // namespace ink
