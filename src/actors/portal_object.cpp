/*
 * Carries a touching rock, partner, bullet or stroke body to the first point of the linked portal
 * and sends it off from there. OnCollisionEnter2D first settles that the portal is usable and has
 * an exit, then picks one rule by the object's layer or name. Each rule moves the object before
 * touching its velocity: bullets get a new flight velocity, the others go through Throw.
 */
#include "actors/portal_object.h"

#include "actors/contact_names.h"
#include "actors/shooters.h"
#include "audio/music_controller.h"
#include "drawing/destroy_path.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(PortalObject);

GameObject* PortalExit(const ObjectController& portal) {
  const ObjectController* exitPortal = portal.myLink.get();
  // Only points[0] is looked at, so an empty first slot also gives null.
  if (!exitPortal || exitPortal->points.empty())
    return nullptr;
  return exitPortal->points[0].get();
}

namespace {

void PlayPortalSound() {
  if (MusicController* music = MusicController::instance.get())
    music->SoundJumpPortal();
}

}  // namespace

void PortalObject::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("detectDraw", detectDraw);
}

void PortalObject::Throw(Rigidbody2D* body, const GameObject& exit) {
  if (!body)
    return;
  // Clearing the velocity makes the exit speed independent of the entry speed. Here massWhenActive
  // is the gravity scale and gravityWhenActive the size of the push, both read from this portal
  // and not from the thrown object.
  body->SetVelocity({0, 0});
  body->SetGravityScale(massWhenActive);
  body->AddForce(exit.transform().up().xy() * gravityWhenActive, ForceMode2D::Force);
}

void PortalObject::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  if (!other || !canActive || !myLink)
    return;
  GameObject* exit = PortalExit(*this);
  if (!exit) {
    LogError("portal {} has no exit point", gameObject()->Path());
    return;
  }
  Vec3 exitPosition = exit->transform().position();

  if (other->layer() == Layers::kDrawing) {
    DestroyPath* stroke = other->GetComponent<DestroyPath>();
    if (!detectDraw || !stroke)
      return;
    stroke->portal = true;
    Rigidbody2D* body = collision.rigidbody.get();
    // A stroke body's origin is the world's, far from the line: its centre of mass is what
    // lands on the exit, as a rock's centre does.
    Vec3 offset{};
    if (body) {
      Vec3 centre = other->transform().TransformPoint(Vec3(body->centerOfMass(), 0));
      // With the centre at (4, 1) and the origin at (0, 0) the offset is (-4, -1); an exit at (10,
      // 5) then puts the origin at (6, 4).
      offset = other->transform().position() - centre;
    }
    other->transform().SetPosition(
        {exitPosition.x + offset.x, exitPosition.y + offset.y, other->transform().position().z});
    LogError("{} {}", exitPosition.x, exitPosition.y);
    PlayPortalSound();
    Throw(body, *exit);
    return;
  }

  if (NameContains(*other, "Rock") || NameContains(*other, "Couple")) {
    ObjectController* actor = other->GetComponent<ObjectController>();
    if (!actor)
      return;
    actor->transform().SetPosition(exitPosition);
    PlayPortalSound();
    Throw(actor->rid.get(), *exit);
    return;
  }
  if (NameContains(*other, "Bullet")) {
    BulletObj* bullet = other->GetComponent<BulletObj>();
    if (!bullet)
      return;
    bullet->transform().SetPosition(exitPosition);
    PlayPortalSound();
    Rigidbody2D* body = bullet->rid.get();
    if (!body)
      return;
    // An arc starts over with its stored launch velocity, whatever the exit's rotation. A straight
    // bullet has to be turned before up() is read, or it would keep its old heading.
    if (bullet->typeMove == BulletObj::TYPEMOVE::PARABOl) {
      body->SetVelocity(bullet->dir);
    } else {
      bullet->transform().SetRotation(exit->transform().rotation());
      body->SetVelocity(bullet->transform().up().xy() * bullet->speedMove);
    }
  }
}

}  // namespace ink
