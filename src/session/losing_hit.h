#pragma once

#include "platform/base/math.h"
#include "platform/core/component.h"

namespace ink {

class Camera;
class StatePlayer;

/// The game's time scale `seconds` of real time after the losing hit: `slowScale` for `hold`
/// seconds, then back up to 1 over `ramp` seconds, and 1 from then on.
float SlowMotionScale(float seconds, float slowScale, float hold, float ramp);
/// How far the camera is off its place `seconds` after the hit: a shake that dies away over
/// `length` seconds, at most `amplitude` on either axis, and none from then on.
Vec2 ShakeOffset(float seconds, float length, float amplitude);

/// The losing hit, felt: while the lost level's outro runs, the scene goes into a brief slow
/// motion and the camera shakes. It sits on the level's lose effect, which the session shows
/// once the level is decided, so nothing of the decision can change. The slow motion ends
/// before the outro does, and the outro is kept on real time meanwhile, so the replay comes
/// exactly as late as without it; leaving the scene in the middle restores everything. A level
/// lost by its countdown's end was not hit and gets neither.
class LosingHitFeedback : public Component {
  INK_COMPONENT(LosingHitFeedback)
 public:
  float slowScale = 0.3f;
  float slowHold = 0.18f;
  float slowRamp = 0.12f;
  float shakeSeconds = 0.3f;
  /// In world units.
  float shakeAmplitude = 0.22f;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  bool running() const { return slowing_ || shaking_; }

 private:
  void Advance(float realSeconds);
  void SetScale(float scale);
  void EndSlowMotion();
  void EndShake();

  float elapsed_ = 0;
  bool slowing_ = false;
  bool shaking_ = false;
  /// The scale this component last set: one set by anything else since (an ad that stops the
  /// game) is left alone.
  float setScale_ = 1;
  Ref<StatePlayer> outro_;
  bool outroWasUnscaled_ = false;
  Ref<Camera> camera_;
  Vec3 cameraHome_;
};

}  // namespace ink
