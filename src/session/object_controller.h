#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ink {

class Rigidbody2D;
class Collider2D;
class SkeletonPlayer;

/// Base of a level's actors: physics links, animation names, result flags, and the arming that
/// turns an actor into a hazard when the player's first stroke ends.
class ObjectController : public Component {
  INK_COMPONENT(ObjectController)
 public:
  enum class TYPE : int32_t {
    STATIC = 0,
    SEESAWTYPE1 = 1,
    FAN = 2,
    SPAWNOTHEROBJECT = 3,
    PORTAL = 4,
    COUPLE = 5,
    BALL = 6,
    ROCK = 7,
    STATICLOSE = 8,
    BULLET = 9,
    ENEMY = 10,
    BREAK = 11,
    SEESAWTYPE2 = 12,
    SEESAWTYPE3 = 13,
    BOUCING = 14,
    DOWWHENDETECTDRAW = 15,
    PLAYANIM = 16,
    OBJECTOUTOTHEROBJECT = 17,
  };
  static const char* const kTypeNames[18];

  float gravityWhenActive = 1;
  float massWhenActive = 1;
  Ref<Rigidbody2D> rid;
  Ref<Collider2D> collider;
  bool canActive = false;
  bool disableWhenLose = false;
  bool disableWhenWin = false;
  bool notPlayAnimLoseIfProtectKilledByDraw = false;
  Ref<ObjectController> myLink;
  std::vector<Ref<GameObject>> points;
  bool canDectectFan = false;
  std::string nameIdle;
  std::string nameWin;
  std::string nameLose;
  Ref<SkeletonPlayer> sa;
  bool loopWin = false;
  bool loopLose = false;
  bool playSound = false;
  std::string nameLoseBonus;
  TYPE type = TYPE::STATIC;
  bool loseObj = false;

  void Fields(FieldVisitor& v) override;

  /// Starts `name` on track `index` unless it is empty, already playing, or there is no player.
  void PlayAnim(int index, const std::string& name, bool loop);
  /// Puts the actor into its waiting state; the base does nothing.
  virtual void OnStart() {}
  /// Arms the actor by its type when the first stroke ends (or when a shooter fires it).
  virtual void ActiveMe();
  /// The objects that `ActiveMe` would move to layer 0 now: the actor's own, then its
  /// collider's where that differs. Until the release they wait on their template's layers.
  std::vector<GameObject*> ArmedOntoDefaultLayer() const;

 protected:
  /// The tag "Collision" on the actor's object (and its collider's object with `both`).
  void TagCollision(bool both);
  /// The actor's object (and its collider's object with `both`) to layer 0.
  void ToDefaultLayer(bool both);
  /// Gravity scale and mass of the armed actor; the rigid body must exist.
  void ApplyPhysics();
};

}  // namespace ink
