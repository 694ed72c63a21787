#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/math.h"

namespace ink {

class Engine;
class Harness;
class LevelController;

/// How fast a scripted finger glides along a path, in world units per second.
constexpr float kHintStrokeSpeed = 8;

/// A scripted stroke for a headless play of one level: the level's hint path, a tap on its
/// first point, a file of finger positions (one per frame), or `points` glided along at `speed`.
struct AutoplayStroke {
  enum class Kind { kHint, kTap, kFile, kPath };
  Kind kind = Kind::kHint;
  std::filesystem::path file;
  std::vector<Vec2> points;
  float speed = kHintStrokeSpeed;
};

/// The part of a headless play a frame belongs to.
enum class AutoplayFrame { kDrawing, kRelease, kPlaying };

struct AutoplayOptions {
  int level = 1;  // 1-based
  AutoplayStroke stroke;
  double seconds = 15;
  bool asNewPlayer = false;
  /// Runs once the level is in play, before the stroke (a tool looks at the start here).
  std::function<void(Harness&)> whenPlayable;
  /// Runs each frame from the first touch on in place of `Harness::Step` (a benchmark times
  /// the frames here).
  std::function<void(Harness&, AutoplayFrame)> stepFrame;
};

/// The world points of the level's first hint path, the one a hint stroke follows; empty when
/// the level has none.
std::vector<Vec2> FirstHintPath(const LevelController& level);

/// Reads `{"points": [[x, y], ...]}`; false with `error` for anything else.
bool ReadStrokeFile(const std::filesystem::path& file, std::vector<Vec2>& points,
                    std::string& error);

/// The finger positions, one per frame, that glide along `path` at `speed` world units per
/// second, then rest `restFrames` frames on the last point.
std::vector<Vec2> GlidePositions(const std::vector<Vec2>& path, float speed, float frameSeconds,
                                 int restFrames);

/// A hash of the world position and rotation of every active rigid body, in creation order, as
/// 16 hex digits: the same play gives the same text, and a change to physics or to a level
/// changes it.
std::string BodyFingerprint(const Engine& engine);

/// Boots the game on `harness` and brings `options.level` into play as a player would, from the
/// first scene through the menu; false with `error` when the level cannot be played.
bool StartLevel(Harness& harness, const AutoplayOptions& options, std::string& error);

/// Draws `options.stroke` on the level in play (after `StartLevel`, before any stroke) and waits
/// for the decision; the report as `PlayLevel` gives it.
std::string PlayStroke(Harness& harness, const AutoplayOptions& options, std::string& error);

/// Plays one level on a booted harness as the game starts, draws the stroke and waits for the
/// decision. Returns the one-line JSON report, or empty text with `error` when the level could
/// not be played. The report carries the `BodyFingerprint` at the decision.
std::string PlayLevel(Harness& harness, const AutoplayOptions& options, std::string& error);

}  // namespace ink
