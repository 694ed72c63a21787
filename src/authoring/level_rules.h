#pragma once

#include <cstdint>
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
/// root with `winObj` and `loseObj`, a countdown of at least one second, a first hint path with at
/// least one point, the lists that the authoring step fills up to date, and the rules of its
/// shooters, portals and pads (`CheckActorRules`). `path` is the resource path ("AllLevel/level3").
std::vector<RuleProblem> CheckLevelRules(const std::string& path);

/// Rules of the drawing set-up of the scene loaded on `harness`: the drawing manager's
/// `layerMask` leaves out the pointer's layer and "OnDraw", and its stroke-body template
/// carries the tag "OnDraw". `scene` is the scene's resource path ("scenes/GamePlay").
std::vector<RuleProblem> CheckDrawingRules(Harness& harness, const std::string& scene);

/// The layers that neither the pointer nor a stroke being drawn collides with, as the drawing
/// manager of the scene loaded on `harness` has set them up: where what waits for the release
/// belongs.
uint32_t LayersClearOfDrawing(Harness& harness);

/// Rules of what waits for the release in the level `path`: a protector, its hit box, and every
/// actor that the release moves to layer 0 sit on a layer of `clearOfDrawing`, so that a line
/// drawn through them before the release does not shove them.
std::vector<RuleProblem> CheckWaitingRules(const std::string& path, uint32_t clearOfDrawing);

/// Rules of what the player reads at the start of the level in play on `harness` (its play
/// scene started, no stroke drawn yet): no actor of the level covers the level's caption, its
/// description or the countdown, nor comes within a hair of the texts' glyphs, and every actor
/// is wholly on screen. `path` is the level's resource path, for the report.
std::vector<RuleProblem> CheckTextClearRules(Harness& harness, const std::string& path);

}  // namespace ink
