/*
 * Shifts an entering object by the way from pad to destination, using a carrier as its temporary
 * parent.
 */
#include "actors/teleport.h"

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(Teleport);

void Teleport::Fields(FieldVisitor& v) {
  v.Field("endPos", endPos);
  v.Field("carrier", carrier);
}

void Teleport::OnTriggerEnter2D(Collider2D* other) {
  GameObject* destination = endPos.get();
  GameObject* carrierObject = carrier.get();
  if (!other)
    return;
  if (!destination || !carrierObject) {
    LogError("teleport {} needs its endPos and carrier", gameObject()->Path());
    return;
  }
  // What moves is the body the collider belongs to, with all its colliders.
  Rigidbody2D* body = other->attachedRigidbody();
  GameObject* entering = body ? body->gameObject() : other->gameObject();
  Transform& carried = entering->transform();
  Transform& carrierTransform = carrierObject->transform();
  // The carrier must stand on the pad before the object is attached, as its next move is the
  // shift. With the pad at (2, 0) and endPos at (10, 5), an object at (2.5, 0.2) ends at (10.5,
  // 5.2).
  carrierTransform.SetPosition(transform().position());
  carried.SetParent(&carrierTransform, true);
  carrierTransform.SetPosition(destination->transform().position());
  // The object ends without a parent, whatever it had before.
  carried.SetParent(nullptr, true);
}

}  // namespace ink
