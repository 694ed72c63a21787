#pragma once

#include <limits>
#include <string>
#include <vector>

#include "authoring/level_rules.h"
#include "data/ink_stars.h"

namespace ink {

/// What the level check learnt of a level's stars from the strokes it played.
struct StarFindings {
  StarBounds bounds;
  /// The hint won, with `hintInk` units of line.
  bool hintWon = false;
  float hintInk = 0;
  /// The least ink of any stroke that won, and that stroke's name; infinite when none won.
  float thriftiestInk = std::numeric_limits<float>::infinity();
  std::string thriftiest;

  /// Notes a stroke that won with `ink` units of line.
  void Won(const std::string& stroke, float ink);
};

/// Rules of a level's stars: its bounds are set and in order, its hint earns at least two
/// stars, and three stay reachable, which a stroke that the check played proves by winning
/// with no more ink than the three-star bound. `level` is the catalogue number, `file` the
/// template's file.
std::vector<RuleProblem> CheckStarRules(const StarFindings& found, int level,
                                        const std::string& file);

}  // namespace ink
