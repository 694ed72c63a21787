#pragma once

#include "platform/core/game_object.h"
#include "session/object_controller.h"

namespace ink {

/// A shooter on the move: from the release it travels along its waypoints (`points`) and
/// fires a copy of its template (`myLink`) every `maxTimeSpawn` seconds, until it reaches the
/// last waypoint.
class ObjectSpawnOtherObject : public ObjectController {
  INK_COMPONENT(ObjectSpawnOtherObject)
 public:
  /// Seconds until the next shot.
  float timeSpawn = 0;
  /// Travel speed along the waypoints, units per second.
  float speedMove = 2;
  /// Seconds between shots.
  float maxTimeSpawn = 1;
  /// The waypoint being approached.
  int32_t currentPoint = 0;
  /// The last actor fired.
  Ref<ObjectController> bulllet;
  /// Where shots appear, with its rotation.
  Ref<GameObject> spawmPoint;

  void Fields(FieldVisitor& v) override;
  /// Starts travelling and firing; the waypoints stay where they are while it moves.
  void ActiveMe() override;
  /// Counts down by `deltaTime` and fires when the count runs out.
  void SpawnObj(float deltaTime);
  void Update() override;
};

}  // namespace ink
