/*
 * Pushes, kicks or turns what enters a trigger, and frees seesaw boards at the release. FanDir
 * receives the contact and takes direction and strength from its FanObj. It also sets the fan flag
 * on a stroke, which a BoucingObj with boucingAfterFan requires before it kicks that stroke.
 * Forces are applied once on entry, so a body that stays inside gets no further push.
 */
#include "actors/force_zones.h"

#include <string>

#include "actors/contact_names.h"
#include "actors/in_play.h"
#include "actors/protector.h"
#include "audio/music_controller.h"
#include "drawing/destroy_path.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"
#include "session/game_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(FanObj);
INK_REGISTER_COMPONENT(FanDir);
INK_REGISTER_COMPONENT(BoucingObj);
INK_REGISTER_COMPONENT(ChangeDirProtector);
INK_REGISTER_COMPONENT(SeeSawObj);

// Listed in the order of the DIR values, because an entry's index is the value it names.
const char* const FanObj::kDirNames[4] = {"UP", "DOWN", "LEFT", "RIGHT"};

namespace {

/// The protector whose hit box is `box`, if it is one.
Protector* HitBoxOwner(const GameObject& box) {
  // A protector's hit box is a separate object, so its body is reached through myProtector; null
  // covers both a missing component and an unset reference.
  auto* hitBox = box.GetComponent<BoxProtector>();
  return hitBox ? hitBox->myProtector.get() : nullptr;
}

void Blow(Rigidbody2D& body, Vec2 push) {
  // Force mode acts over one physics step: 400 on a mass of 1 with a step of 0.02 s adds 8 units
  // per second.
  body.AddForce(push, ForceMode2D::Force);
  if (MusicController::instance)
    MusicController::instance->SoundFan();
}

}  // namespace

void FanObj::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("speedMove", speedMove);
  v.Field("dir", dir, kDirNames);
}

Vec2 FanObj::Push() const {
  switch (dir) {
    case DIR::UP:
      return {0, speedMove};
    case DIR::DOWN:
      return {0, -speedMove};
    case DIR::LEFT:
      return {-speedMove, 0};
    // RIGHT shares the final return, which also gives a value outside the four names a defined
    // push. At speedMove 400, LEFT yields {-400, 0} and RIGHT {400, 0}.
    case DIR::RIGHT:
      break;
  }
  return {speedMove, 0};
}

void FanDir::Fields(FieldVisitor& v) {
  v.Field("myFan", myFan);
  v.Field("protector", protector);
}

void FanDir::OnTriggerEnter2D(Collider2D* other) {
  FanObj* fan = myFan.get();
  if (!other || !fan || !fan->canActive || !InPlay())
    return;
  GameObject& go = *other->gameObject();
  if (NameContains(go, "Protect")) {
    Protector* pushed = HitBoxOwner(go);
    if (!pushed || !pushed->canDectectFan || !pushed->rid)
      return;
    Blow(*pushed->rid, fan->Push());
    // Gravity is switched off for good as far as the zone is concerned: it has no exit handler to
    // restore it.
    if (fan->Floats())
      pushed->rid->SetGravityScale(0);
    return;
  }
  // What is neither a protector nor a stroke is taken for the collider child of an actor, so the
  // actor and its body are looked up on the parent; without a parent nothing is blown.
  if (!go.CompareTag("OnDraw")) {
    Transform* parent = go.transform().parent();
    ObjectController* actor =
        parent ? parent->gameObject()->GetComponent<ObjectController>() : nullptr;
    if (!actor || !actor->canDectectFan || !actor->rid)
      return;
    // A blown actor is out of its own rules for the rest of the level.
    actor->canActive = false;
    Blow(*actor->rid, fan->Push());
    if (fan->Floats())
      actor->rid->SetGravityScale(0);
    LogError("==={}", go.name);
    return;
  }
  // Leaves the mark that BoucingObj checks, so it is set even when the stroke has no body to push.
  if (auto* stroke = go.GetComponent<DestroyPath>())
    stroke->fan = true;
  if (protector)
    protector->PlayAnim(0, "Shoot", false);
  if (auto* body = go.GetComponent<Rigidbody2D>()) {
    Blow(*body, fan->Push());
    // Only a fan blowing upwards holds a line up; the others let it fall after the push.
    if (fan->dir == FanObj::DIR::UP)
      body->SetGravityScale(0);
  }
}

void BoucingObj::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("speedMove", speedMove);
  v.Field("boucingAfterFan", boucingAfterFan);
}

void BoucingObj::OnTriggerEnter2D(Collider2D* other) {
  if (!canActive || !other)
    return;
  GameObject& go = *other->gameObject();
  LogError("{}: {} entered", gameObject()->name, go.name);
  if (!InPlay())
    return;
  Rigidbody2D* body = nullptr;
  if (NameContains(go, "Protect")) {
    Protector* kicked = HitBoxOwner(go);
    body = kicked ? kicked->rid.get() : nullptr;
  } else if (go.layer() == Layers::kDrawing) {
    // The flag is tested before the velocity is cleared, so a stroke that no fan has touched
    // passes through undisturbed.
    auto* stroke = go.GetComponent<DestroyPath>();
    if (boucingAfterFan && !(stroke && stroke->fan))
      return;
    body = go.GetComponent<Rigidbody2D>();
    // Cancels the incoming speed, so that the kick is the same however fast the stroke arrived.
    // Protectors and other actors keep theirs.
    if (body)
      body->SetVelocity({0, 0});
  } else if (Transform* parent = go.transform().parent()) {
    body = parent->gameObject()->GetComponent<Rigidbody2D>();
  }
  if (!body)
    return;
  // The direction follows the pad's rotation: turned 90 degrees counterclockwise, a pad with
  // speedMove 200 pushes by {-200, 0}, to the left.
  body->AddForce(transform().up().xy() * speedMove, ForceMode2D::Force);
  if (MusicController::instance)
    MusicController::instance->SoundBounce();
}

void ChangeDirProtector::Fields(FieldVisitor& v) {
  v.Field("rotateTemp", rotateTemp);
  v.Field("bouderKillProtect", bouderKillProtect);
  v.Field("rot", rot);
}

void ChangeDirProtector::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !NameContains(*other->gameObject(), "Protect"))
    return;
  // A kill border ends here and never turns the protector, so rot has no effect on it.
  if (bouderKillProtect) {
    if (GameController* session = GameController::instance.get())
      session->LoseFunc(false);
    return;
  }
  // The figure and the walk belong to the protector, not to its hit box child: turning the box
  // alone would change nothing that shows, so the protector is turned, as a portal exit does.
  Protector* owner = HitBoxOwner(*other->gameObject());
  Transform& turned = owner ? owner->transform() : other->gameObject()->transform();
  Vec3 angles = turned.localEulerAngles();
  rotateTemp = {angles.x, rot};
  // X is kept while Z is reset to 0: angles {10, 0, 5} with rot 180 become {10, 180, 0}.
  turned.SetLocalEulerAngles({angles.x, rot, 0});
  LogError("{}: {} turned to {}", gameObject()->name, turned.gameObject()->name, rot);
}

void SeeSawObj::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("hinge", hinge);
  v.Field("board", board);
}

void SeeSawObj::OnStart() {
  ObjectController::OnStart();
  if (type == TYPE::SEESAWTYPE1 && hinge)
    hinge->SetEnabled(false);
}

void SeeSawObj::ActiveMe() {
  // The hinge is enabled whatever the type; the branches below only decide on physics, tag and
  // layer.
  if (hinge)
    hinge->SetEnabled(true);
  if (type == TYPE::SEESAWTYPE1) {
    ApplyPhysics();
    TagCollision(true);
    ToDefaultLayer(true);
    // The board is tagged and layered separately because its collider may sit on an object of its
    // own.
    if (board) {
      board->gameObject()->SetTag("Collision");
      board->gameObject()->SetLayer(0);
    }
  } else if (type == TYPE::SEESAWTYPE3) {
    ApplyPhysics();
    if (collider) {
      TagCollision(true);
      ToDefaultLayer(true);
    }
  }
}

}  // namespace ink
