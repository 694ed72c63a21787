/*
 * Reads the A and D keys each frame into movex and applies it to the body in the physics step.
 */
#include "actors/player_movement.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(PlayerMovement);

void PlayerMovement::Fields(FieldVisitor& v) {
  v.Field("Speed", Speed);
  v.Field("movex", movex);
}

void PlayerMovement::Start() {
  Speed = 5;
}

void PlayerMovement::Update() {
  // A is tested first, so it wins when both keys are held.
  if (Input::GetKey(KeyCode::kA))
    movex = -1;
  else if (Input::GetKey(KeyCode::kD))
    movex = 1;
  else
    movex = 0;
}

void PlayerMovement::FixedUpdate() {
  Rigidbody2D* body = gameObject()->GetComponent<Rigidbody2D>();
  if (!body || body->bodyType() == RigidbodyType2D::Static)
    return;
  // Vertical speed is passed through, so that falling is unaffected.
  body->SetVelocity({movex * Speed, body->velocity().y});
}

}  // namespace ink
