#pragma once

#include "platform/core/game_object.h"
#include "session/object_controller.h"

namespace ink {

struct TrackEntry;
struct SkeletonEvent;

/// A shooter driven by its figure: idles until the release, then plays "Shoot" once and fires
/// a copy of its template (`myLink`) at every event of its animation.
class PlayAnimObj : public ObjectController {
  INK_COMPONENT(PlayAnimObj)
 public:
  /// The last actor fired.
  Ref<ObjectController> bulllet;
  /// Where shots appear, with its rotation.
  Ref<GameObject> spawmPoint;

  void Fields(FieldVisitor& v) override;
  /// Idle, and the event callback; the figure's own timing decides when the shots come.
  void OnStart() override;
  /// Plays "Shoot" once; the base arming is not run.
  void ActiveMe() override;
  /// Every event fires, whatever its name.
  void EventFunc(const TrackEntry& trackEntry, const SkeletonEvent& e);
  /// Fires a copy of `myLink` at `spawmPoint`.
  void SpawnObj();

 private:
  int eventListener_ = 0;
};

}  // namespace ink
