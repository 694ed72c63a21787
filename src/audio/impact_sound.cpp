#include "audio/impact_sound.h"

#include "audio/music_controller.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(ImpactSound);

namespace {

// The player's stroke bodies carry this tag.
constexpr const char* kLineTag = "OnDraw";

// Only the line and the fixed scenery ring out: a hazard meeting another hazard or a character
// has sounds of its own.
bool IsLineOrGround(const Collision2D& c) {
  if (c.gameObject && c.gameObject->CompareTag(kLineTag))
    return true;
  return !c.rigidbody || c.rigidbody->bodyType() != RigidbodyType2D::Dynamic;
}

}  // namespace

void ImpactSound::Fields(FieldVisitor& v) {
  v.Field("clip", clip);
  v.Field("body", body);
}

void ImpactSound::Awake() {
  if (!body)
    body.Reset(GetComponent<Rigidbody2D>());
}

void ImpactSound::FixedUpdate() {
  if (body)
    before_ = body->velocity();
}

void ImpactSound::OnCollisionEnter2D(const Collision2D& collision) {
  if (!body || !MusicController::instance || !IsLineOrGround(collision))
    return;
  float speed = Vec2::Distance(before_, body->velocity());
  MusicController::instance->SoundImpact(clip, speed, gameObject()->id());
}

}  // namespace ink
