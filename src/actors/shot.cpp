/*
 * Copies a shot template into the level, finds the copy's matching actor and sets it going,
 * handing that actor back to the shooter.
 */
#include "actors/shot.h"

#include "audio/music_controller.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "session/object_controller.h"

namespace ink {

ObjectController* FireShot(ObjectController* shotTemplate, GameObject* spawnPoint) {
  if (!shotTemplate)
    return nullptr;
  GameObject* original = shotTemplate->gameObject();
  const Transform& from = spawnPoint ? spawnPoint->transform() : original->transform();
  GameObject* copy = Instantiate(original, from.position(), from.rotation());
  if (!copy) {
    LogError("shot template {} could not be copied", original->name);
    return nullptr;
  }
  // The copy's actor of the same kind as the template's: a template may carry several actors.
  ObjectController* shot = nullptr;
  // TypeName is compared as text, so the match is on the actor's exact class, not on a shared
  // base.
  for (ObjectController* candidate : copy->GetComponents<ObjectController>())
    if (std::string_view(candidate->TypeName()) == shotTemplate->TypeName()) {
      shot = candidate;
      break;
    }
  if (!shot)
    return nullptr;
  // The copy is armed and active before ActiveMe runs, since a template may be inactive and a
  // bullet launches from that call.
  shot->canActive = true;
  copy->SetActive(true);
  shot->ActiveMe();
  if (MusicController* music = MusicController::instance.get())
    music->SoundShoot();
  return shot;
}

}  // namespace ink
