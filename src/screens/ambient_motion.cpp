/*
 * Moves scenery objects, or switches their children's sprites on and off, as a function of the
 * time since Awake. Awake records the starting local position; Update adds up frame times and asks
 * PositionAt or ShownAt for the state at that moment. Each position is worked out afresh from the
 * start, not from the previous frame's position.
 */
#include "screens/ambient_motion.h"

#include <array>
#include <cmath>
#include <numbers>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/render/sprite_renderer.h"

namespace ink {

INK_REGISTER_COMPONENT(AmbientMotion);

namespace {
constexpr std::array<const char*, 4> kKindNames{"Drift", "Sway", "Fall", "Twinkle"};

// `value` brought into [-span / 2, span / 2) by whole turns of the track.
float OnTrack(float value, float span) {
  if (span <= 0)
    return value;
  // Adding half a span first centres the wrap on zero: with span 14, a value of 8 becomes 15,
  // wraps to 1 and comes out as -6.
  float half = span / 2;
  float t = std::fmod(value + half, span);
  // fmod keeps the sign of its first argument, so values below the track need one more span: -8
  // gives -1, then 13, then 6.
  if (t < 0)
    t += span;
  return t - half;
}
}  // namespace

void AmbientMotion::Fields(FieldVisitor& v) {
  v.Field("kind", kind, kKindNames);
  v.Field("speed", speed);
  v.Field("amplitude", amplitude);
  v.Field("period", period);
  v.Field("phase", phase);
  v.Field("span", span);
  v.Field("shownPart", shownPart);
}

void AmbientMotion::Awake() {
  start_ = transform().localPosition();
  elapsed_ = 0;
}

void AmbientMotion::Update() {
  elapsed_ += Time::deltaTime();
  if (kind == Kind::kTwinkle) {
    // Shown and hidden, never dimmed: a new tint would tessellate the shape again. Only the
    // renderers switch, so that the object tree keeps its shape.
    bool shown = ShownAt(elapsed_);
    for (int i = 0; i < transform().childCount(); ++i) {
      auto* glint = transform().GetChild(i)->gameObject()->GetComponent<SpriteRenderer>();
      if (glint && glint->enabled() != shown)
        glint->SetEnabled(shown);
    }
    return;
  }
  transform().SetLocalPosition(PositionAt(elapsed_));
}

Vec3 AmbientMotion::PositionAt(float seconds) const {
  float wave =
      period > 0 ? std::sin(2 * std::numbers::pi_v<float> * (seconds + phase) / period) : 0.0f;
  Vec3 p = start_;
  switch (kind) {
    case Kind::kDrift:
      p.x = OnTrack(start_.x + speed * seconds, span);
      break;
    case Kind::kSway:
      p.x = start_.x + amplitude * wave;
      break;
    case Kind::kFall:
      p.x = start_.x + amplitude * wave;
      p.y = OnTrack(start_.y - speed * seconds, span);
      break;
    case Kind::kTwinkle:
      break;
  }
  return p;
}

bool AmbientMotion::ShownAt(float seconds) const {
  if (kind != Kind::kTwinkle || period <= 0)
    return true;
  float t = std::fmod(seconds + phase, period);
  if (t < 0)
    t += period;
  // With period 4 and shownPart 0.7 the glint shows for the first 2.8 seconds of each cycle and
  // hides for 1.2.
  return t < shownPart * period;
}

}  // namespace ink
