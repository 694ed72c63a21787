#pragma once

namespace ink {

/// The drawing speed (world units per second) at which the pen sounds at full volume; slower
/// strokes are quieter, a pen held still is silent.
inline constexpr float kPenFullSpeed = 14.0f;
/// How quickly the pen's level follows the speed (seconds): points are recorded a fixed
/// distance apart, so a slow stroke feeds its length in steps that must not be heard as bumps.
inline constexpr float kPenSmoothing = 0.08f;
/// At or below this speed the pen is silent (and stopped rather than left playing at volume 0),
/// so that it falls quiet soon after the finger stops or lifts.
inline constexpr float kPenStill = 0.5f;

/// Follows the speed of the stroke being drawn and gives the volume of the pen's loop.
class PenVoice {
 public:
  /// The stroke grew by `distance` world units since the last `Advance`.
  void Drawn(float distance) { pending_ += distance; }
  /// Moves on by `dt` seconds and returns the pen's volume (0 to 1).
  float Advance(float dt);
  float volume() const { return volume_; }

 private:
  float pending_ = 0;
  float speed_ = 0;
  float volume_ = 0;
};

}  // namespace ink
