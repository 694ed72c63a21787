/*
 * Moves an actor's rigid body every frame while canActive is set, either from waypoint to waypoint
 * or around originPos. A follower starts in OnStart if the scene set it moving, otherwise through
 * Active, and both arm the actor first. The waypoints live in the actor's points, which Load fills
 * from the children of allPoint; currentPoint and state hold the progress along them.
 */
#include "actors/object_follow_path.h"

#include "audio/music_controller.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(ObjectFollowPath);
INK_REGISTER_COMPONENT(ObjectChildOfObjectFollowPath);

const char* const ObjectFollowPath::kTypeMoveNames[2] = {"PATH", "ROTATE"};

void ObjectFollowPath::Fields(FieldVisitor& v) {
  v.Field("dontactiveagain", dontactiveagain);
  v.Field("canActive", canActive);
  v.Field("objectController", objectController);
  v.Field("currentPoint", currentPoint);
  v.Field("speedMove", speedMove);
  v.Field("loop", loop);
  v.Field("allPoint", allPoint);
  v.Field("typeMove", typeMove, kTypeMoveNames);
  v.Field("state", state);
}

void ObjectFollowPath::Load() {
  ObjectController* actor = objectController.get();
  GameObject* parent = allPoint.get();
  if (!actor || !parent)
    return;
  // Cleared first, so that loading again replaces the waypoints instead of doubling them.
  actor->points.clear();
  for (Transform* child : parent->transform().children())
    actor->points.emplace_back(child->gameObject());
}

void ObjectFollowPath::OnStart() {
  if (!canActive)
    return;
  originPos = transform().position().xy();
  // Keeps a later Active from restarting this follower once it has finished its path and canActive
  // is false again.
  dontactiveagain = true;
  ActiveAllObjectController();
  LogError("state:{}", state);
}

void ObjectFollowPath::Active() {
  if (dontactiveagain || canActive)
    return;
  canActive = true;
  ActiveAllObjectController();
}

void ObjectFollowPath::ActiveAllObjectController() {
  ObjectController* actor = objectController.get();
  if (!actor)
    return;
  actor->canActive = true;
  actor->ActiveMe();
  if (actor->playSound)
    if (MusicController* music = MusicController::instance.get())
      music->SoundSaw();
}

void ObjectFollowPath::Update() {
  if (!canActive)
    return;
  ObjectController* actor = objectController.get();
  Rigidbody2D* body = actor ? actor->rid.get() : nullptr;
  if (!body)
    return;
  if (typeMove == TYPEMOVE::ROTATE) {
    // The offset to the centre, turned a quarter, gives the tangent. With the centre at {0, 0},
    // the body at {1, 0} and speed 2, the velocity is {0, -2}, so it circles clockwise.
    Vec2 d = originPos - body->position();
    body->SetVelocity(Vec2{-d.y, d.x}.Normalized() * speedMove);
    return;
  }
  const std::vector<Ref<GameObject>>& waypoints = actor->points;
  if (waypoints.empty())
    return;
  if (currentPoint < 0 || currentPoint >= static_cast<int32_t>(waypoints.size())) {
    LogError("{}: waypoint {} of {} does not exist; the follower stops", gameObject()->name,
             currentPoint, waypoints.size());
    canActive = false;
    return;
  }
  GameObject* waypoint = waypoints[currentPoint].get();
  if (!waypoint)
    return;
  Vec2 target = waypoint->transform().position().xy();
  // MoveTowards never overshoots: at speed 2 and a frame of 0.1 s the body moves 0.2 units, or
  // less if the waypoint is nearer.
  Vec2 reached = Vec2::MoveTowards(body->position(), target, Time::deltaTime() * speedMove);
  body->SetPosition(reached);
  // Exact: the step above lands on the waypoint rather than near it.
  if (reached.x != target.x || reached.y != target.y)
    return;
  if (state == 0) {
    currentPoint += 1;
    LogError("{}", currentPoint);
    if (currentPoint >= static_cast<int32_t>(waypoints.size())) {
      if (loop) {
        // The index steps back into range for the return. With three waypoints the order is 0, 1,
        // 2, 1, 0; index 2 is met twice, but the second time the body is already there.
        state = 1;
        currentPoint = static_cast<int32_t>(waypoints.size()) - 1;
        LogError("===== bat dau quay ve");
      } else {
        canActive = false;
      }
    }
    LogError("{}", currentPoint);
  } else {
    currentPoint -= 1;
    // Direction flips when index 0 becomes the target, not when it is reached, so arriving there
    // already counts as a forward step to 1.
    if (currentPoint <= 0) {
      state = 0;
      currentPoint = 0;
    }
  }
}

void ObjectChildOfObjectFollowPath::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("myObjectFollowPath", myObjectFollowPath);
}

void ObjectChildOfObjectFollowPath::ActiveMe() {
  ObjectController::ActiveMe();
  // Set after the base arming, so the object ends on this layer whatever the base chose.
  gameObject()->SetLayer(Layers::kDefault);
}

}  // namespace ink
