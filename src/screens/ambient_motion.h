#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"

namespace ink {

/// A little life in the scenery: clouds that drift, tree crowns that sway, snow flakes that
/// fall, stars that twinkle. It only moves its object or shows and hides it, never turns or
/// scales it: a vector shape keeps its tessellation while it only moves, so a scenery full of
/// these costs a few translated meshes a frame.
///   {"type": "AmbientMotion", "kind": "Drift", "speed": 0.15, "span": 14}
class AmbientMotion : public Component {
  INK_COMPONENT(AmbientMotion)
 public:
  enum class Kind : int32_t { kDrift, kSway, kFall, kTwinkle };
  Kind kind = Kind::kDrift;
  /// Drift and fall: units a second.
  float speed = 0.2f;
  /// Sway and fall: the reach to either side, in units.
  float amplitude = 0.1f;
  /// Seconds of one sway, one fall wobble or one twinkle.
  float period = 4;
  /// Seconds into its cycle at the start, so that neighbours do not move as one.
  float phase = 0;
  /// Drift and fall: the length of the track, centred on the parent's origin, that the object
  /// goes round; it leaves at one end and comes back at the other.
  float span = 14;
  /// Twinkle: the part of each period the sprites of the object's children (its glint) are
  /// shown.
  float shownPart = 0.7f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  /// Where the object is `seconds` after the start, from its place at the start.
  Vec3 PositionAt(float seconds) const;
  /// Whether a twinkling object's glint is shown `seconds` after the start (always for the
  /// others).
  bool ShownAt(float seconds) const;

 private:
  Vec3 start_;
  float elapsed_ = 0;
};

}  // namespace ink
