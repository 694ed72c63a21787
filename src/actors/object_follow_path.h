#pragma once

#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "session/object_controller.h"

namespace ink {

/// Moves one actor of the level along its waypoints (forwards and, looping, back again) or
/// makes it circle a centre.
class ObjectFollowPath : public Component {
  INK_COMPONENT(ObjectFollowPath)
 public:
  enum class TYPEMOVE : int32_t { PATH = 0, ROTATE = 1 };
  static const char* const kTypeMoveNames[2];

  /// When set, the release of the actors does not start this follower.
  bool dontactiveagain = true;
  /// The follower is moving; set in the scene, it starts when the level is set up.
  bool canActive = false;
  /// The moved actor: its rigid body moves and its `points` are the waypoints.
  Ref<ObjectController> objectController;
  /// Index of the waypoint being approached.
  int32_t currentPoint = 0;
  /// Path mode: world units per second. Circle mode: speed along the circle.
  float speedMove = 2;
  /// Path mode: after the last waypoint go back to the first, and repeat.
  bool loop = false;
  /// Parent of the waypoint objects, in order.
  Ref<GameObject> allPoint;
  /// Circle mode: the centre; the follower's own position only when it starts at set-up.
  Vec2 originPos;
  TYPEMOVE typeMove = TYPEMOVE::PATH;
  /// Path mode: 0 going forwards, 1 going back.
  int32_t state = 0;

  void Fields(FieldVisitor& v) override;

  /// Authoring step: the moved actor's waypoints become the children of `allPoint`.
  void Load();
  /// Level set-up: a follower set moving in the scene starts here.
  void OnStart();
  /// Release of the actors: starts the follower unless it started already or must not.
  void Active();
  /// Arms the moved actor.
  void ActiveAllObjectController();

  /// The movement step.
  void Update() override;
};

/// An actor moved by a path follower; it knows its follower so that a protector's hit box can
/// stop it when this piece reaches the protector.
class ObjectChildOfObjectFollowPath : public ObjectController {
  INK_COMPONENT(ObjectChildOfObjectFollowPath)
 public:
  Ref<ObjectFollowPath> myObjectFollowPath;

  void Fields(FieldVisitor& v) override;
  /// The base arming, then the object to layer 0.
  void ActiveMe() override;
};

}  // namespace ink
