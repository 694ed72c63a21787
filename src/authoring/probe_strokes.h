#pragma once

#include <string>
#include <vector>

#include "app/autoplay.h"
#include "platform/base/math.h"

namespace ink {

/// A stroke the level check draws to see how a level answers to what a player might do:
/// `points` glided along at `speed` world units per second through the real drawing path.
struct ProbeStroke {
  std::string name;  // "shift right", "cup 1.2 at (0, -2)", ...
  std::vector<Vec2> points;
  float speed = kHintStrokeSpeed;
};

/// Hint strokes as a player's hand would draw them: the whole path shifted a little in eight
/// directions, drawn slower and faster, and with wobbly points (a fixed seed, so every run
/// draws the same twenty strokes).
std::vector<ProbeStroke> PerturbedHints(const std::vector<Vec2>& hint);

/// How many of the simple strokes to draw: all of them, or an even fifth of them where the
/// time of the check counts.
enum class SimpleStrokeSet { kFull, kSmall };

/// A fixed family of simple strokes over the play area of a level, the same for every level:
/// flat lines, walls, roofs and cups at several places and sizes, and scribbles from a fixed
/// seed. The share of them that wins a level says how easy it is.
std::vector<ProbeStroke> SimpleStrokes(SimpleStrokeSet set);

}  // namespace ink
