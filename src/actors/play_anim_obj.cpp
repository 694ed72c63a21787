/*
 * Lets animation events decide when shots are fired. OnStart registers a listener on the figure,
 * ActiveMe plays "Shoot", and each event then reaches SpawnObj through EventFunc.
 */
#include "actors/play_anim_obj.h"

#include "actors/shot.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"

namespace ink {

INK_REGISTER_COMPONENT(PlayAnimObj);

void PlayAnimObj::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("bulllet", bulllet);
  v.Field("spawmPoint", spawmPoint);
}

void PlayAnimObj::OnStart() {
  PlayAnim(0, nameIdle, true);
  ObjectController::OnStart();
  SkeletonPlayer* player = sa.get();
  if (!player) {
    LogError("{}: an animated shooter without an animation player never fires",
             gameObject()->Path());
    return;
  }
  // A level set up twice must not fire twice for each event.
  player->RemoveListener(eventListener_);
  eventListener_ = player->AddEventListener(
      this, [this](const TrackEntry& t, const SkeletonEvent& e) { EventFunc(t, e); });
}

void PlayAnimObj::ActiveMe() {
  // A repeated release is ignored, so "Shoot" is not restarted midway.
  if (canActive)
    return;
  PlayAnim(0, "Shoot", false);
  canActive = true;
}

void PlayAnimObj::EventFunc(const TrackEntry&, const SkeletonEvent&) {
  SpawnObj();
}

void PlayAnimObj::SpawnObj() {
  // When no shot results, bulllet keeps the last one that did.
  if (ObjectController* shot = FireShot(myLink.get(), spawmPoint.get()))
    bulllet = shot;
}

}  // namespace ink
