#include "session/losing_hit.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/state_player.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/camera.h"
#include "session/game_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(LosingHitFeedback);

float SlowMotionScale(float seconds, float slowScale, float hold, float ramp) {
  if (seconds < hold)
    return slowScale;
  if (ramp <= 0 || seconds >= hold + ramp)
    return 1;
  float t = (seconds - hold) / ramp;
  return slowScale + (1 - slowScale) * t * t * (3 - 2 * t);
}

Vec2 ShakeOffset(float seconds, float length, float amplitude) {
  if (length <= 0 || seconds >= length || seconds < 0)
    return {};
  float left = 1 - seconds / length;
  float strength = amplitude * left * left;
  // Two unrelated frequencies, so the camera wanders instead of swinging on one line; no
  // random numbers, so the game's own stream is untouched.
  return {strength * std::sin(seconds * 2 * kPi * 23), strength * std::cos(seconds * 2 * kPi * 17)};
}

void LosingHitFeedback::Fields(FieldVisitor& v) {
  v.Field("slowScale", slowScale);
  v.Field("slowHold", slowHold);
  v.Field("slowRamp", slowRamp);
  v.Field("shakeSeconds", shakeSeconds);
  v.Field("shakeAmplitude", shakeAmplitude);
}

void LosingHitFeedback::OnEnable() {
  elapsed_ = 0;
  GameController* session = GameController::instance.get();
  // A level lost by its countdown was not struck: the rest of the lose effect plays, the hit's
  // jolt does not.
  if (session && session->lostByCountdown)
    return;
  if (Camera* camera = Camera::main(); camera && shakeSeconds > 0) {
    camera_ = camera;
    cameraHome_ = camera->transform().position();
    shaking_ = true;
  }
  StatePlayer* outro = session ? session->GamePlayPanel.get() : nullptr;
  // Without an outro in progress there is nothing to keep the replay's time by, so the slow
  // motion is left out rather than let it delay the replay.
  if (!outro || !outro->IsPlaying() || Time::timeScale() != 1 || slowHold + slowRamp <= 0)
    return;
  outro_ = outro;
  outroWasUnscaled_ = outro->unscaledTime;
  outro->unscaledTime = true;
  slowing_ = true;
  setScale_ = 1;
  SetScale(SlowMotionScale(0, slowScale, slowHold, slowRamp));
}

void LosingHitFeedback::Update() {
  Advance(Time::unscaledDeltaTime());
}

void LosingHitFeedback::Advance(float realSeconds) {
  if (!running())
    return;
  elapsed_ += realSeconds;
  if (slowing_) {
    // The outro's end starts the wait for the replay: the game must be back at full speed by
    // then, however long the scene's outro is.
    bool outroOver = !outro_ || !outro_->IsPlaying();
    if (outroOver || elapsed_ >= slowHold + slowRamp)
      EndSlowMotion();
    else
      SetScale(SlowMotionScale(elapsed_, slowScale, slowHold, slowRamp));
  }
  if (shaking_) {
    if (!camera_ || elapsed_ >= shakeSeconds) {
      EndShake();
    } else {
      Vec2 off = ShakeOffset(elapsed_, shakeSeconds, shakeAmplitude);
      camera_->transform().SetPosition(
          {cameraHome_.x + off.x, cameraHome_.y + off.y, cameraHome_.z});
    }
  }
}

void LosingHitFeedback::SetScale(float scale) {
  if (Time::timeScale() != setScale_)
    return;
  Time::SetTimeScale(scale);
  setScale_ = scale;
}

void LosingHitFeedback::EndSlowMotion() {
  if (!slowing_)
    return;
  slowing_ = false;
  SetScale(1);
  if (outro_)
    outro_->unscaledTime = outroWasUnscaled_;
  outro_.Reset();
}

void LosingHitFeedback::EndShake() {
  if (!shaking_)
    return;
  shaking_ = false;
  if (camera_)
    camera_->transform().SetPosition(cameraHome_);
  camera_.Reset();
}

void LosingHitFeedback::OnDisable() {
  EndSlowMotion();
  EndShake();
}

void LosingHitFeedback::OnDestroy() {
  EndSlowMotion();
  EndShake();
}

}  // namespace ink
