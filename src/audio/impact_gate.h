#pragma once

#include <cstdint>
#include <map>

namespace ink {

/// Below this speed (world units per second of velocity change) a hit makes no sound: resting,
/// rolling and sliding contacts begin and end all the time without being heard.
inline constexpr float kQuietestImpact = 1.0f;
/// From this speed on a hit is at full volume.
inline constexpr float kLoudestImpact = 10.0f;
/// However many hits there are, sounds start at least this far apart (seconds)...
inline constexpr double kImpactGap = 0.06;
/// ...and one body's sounds at least this far apart, so a rock that jitters on the line clicks
/// once rather than buzzing.
inline constexpr double kImpactGapPerBody = 0.2;

/// The volume (0 to 1) of a hit at `speed`: silent below `kQuietestImpact`, then rising with
/// the square root of the speed, as loudness follows energy, to 1 at `kLoudestImpact`.
float ImpactVolume(float speed);

/// Decides which hits are heard when many arrive together.
class ImpactGate {
 public:
  /// Whether a hit of `body` at `now` (seconds, never going back) may sound; an admitted hit
  /// holds off the next ones.
  bool Admit(uint64_t body, double now);

 private:
  double lastAny_ = 0;
  bool anyYet_ = false;
  std::map<uint64_t, double> lastOf_;
};

}  // namespace ink
