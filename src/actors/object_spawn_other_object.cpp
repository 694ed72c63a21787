/*
 * Fires at intervals while travelling along waypoints. ActiveMe starts both activities, and each
 * Update runs the countdown in SpawnObj before taking a step. Clearing canActive at the last
 * waypoint ends both; with no waypoints the shooter stays put and keeps firing.
 */
#include "actors/object_spawn_other_object.h"

#include "actors/shot.h"
#include "platform/base/math.h"
#include "platform/core/component_registry.h"
#include "platform/core/time.h"

namespace ink {

INK_REGISTER_COMPONENT(ObjectSpawnOtherObject);

void ObjectSpawnOtherObject::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("timeSpawn", timeSpawn);
  v.Field("speedMove", speedMove);
  v.Field("maxTimeSpawn", maxTimeSpawn);
  v.Field("currentPoint", currentPoint);
  v.Field("bulllet", bulllet);
  v.Field("spawmPoint", spawmPoint);
}

void ObjectSpawnOtherObject::ActiveMe() {
  // A count of zero makes the first shot come on the first update.
  timeSpawn = 0;
  canActive = true;
  // Waypoints parented to the shooter would move along with it and stay out of reach.
  for (const Ref<GameObject>& point : points)
    if (GameObject* waypoint = point.get())
      waypoint->transform().SetParent(nullptr, true);
}

void ObjectSpawnOtherObject::SpawnObj(float deltaTime) {
  if (!myLink)
    return;
  timeSpawn -= deltaTime;
  if (timeSpawn > 0)
    return;
  if (ObjectController* shot = FireShot(myLink.get(), spawmPoint.get()))
    bulllet = shot;
  // With maxTimeSpawn 1 and frames of 0.25 s, a shot comes every fourth update; any time past zero
  // is dropped, not carried over.
  timeSpawn = maxTimeSpawn;
}

void ObjectSpawnOtherObject::Update() {
  if (!canActive)
    return;
  float dt = Time::deltaTime();
  SpawnObj(dt);
  if (points.empty())
    return;
  if (currentPoint < 0 || currentPoint >= static_cast<int32_t>(points.size())) {
    canActive = false;
    return;
  }
  GameObject* waypoint = points[static_cast<size_t>(currentPoint)].get();
  Vec3 position = transform().position();
  // A waypoint lost from the scene is passed over rather than waited for forever.
  Vec2 goal = waypoint ? waypoint->transform().position().xy() : position.xy();
  Vec2 next = Vec2::MoveTowards(position.xy(), goal, dt * speedMove);
  transform().SetPosition({next.x, next.y, position.z});
  if (next.x != goal.x || next.y != goal.y)
    return;
  currentPoint += 1;
  if (currentPoint >= static_cast<int32_t>(points.size()))
    canActive = false;
}

}  // namespace ink
