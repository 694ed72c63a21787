#pragma once

#include <string>
#include <vector>

namespace ink {

class Harness;

/// A rule of the game broken by a level or a scene, with the file that breaks it.
struct RuleProblem {
  std::string file;
  std::string rule;
};

/// Rules a level template must follow for the game to play it: a `LevelController` on the
/// root with `winObj` and `loseObj`, a first hint path with at least one point, and the lists
/// that the authoring step fills up to date. `path` is the resource path ("AllLevel/level3").
std::vector<RuleProblem> CheckLevelRules(const std::string& path);

/// Rules of the drawing set-up of the scene loaded on `harness`: the drawing manager's
/// `layerMask` leaves out the pointer's layer and "OnDraw", and its stroke-body template
/// carries the tag "OnDraw". `scene` is the scene's resource path ("scenes/GamePlay").
std::vector<RuleProblem> CheckDrawingRules(Harness& harness, const std::string& scene);

}  // namespace ink
