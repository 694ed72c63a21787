#pragma once

#include <string>

#include "platform/base/math.h"
#include "session/object_controller.h"

namespace ink {

/// A projectile, flying straight along its up direction or thrown in an arc.
class BulletObj : public ObjectController {
  INK_COMPONENT(BulletObj)
 public:
  enum class TYPEMOVE : int32_t { MOVESTRAIGHT = 0, PARABOl = 1 };
  static const char* const kTypeMoveNames[2];

  float speedMove = 2;
  /// After its first collision the bullet falls with gravity scale 1.
  bool down = true;
  /// The release does not launch this bullet.
  bool dontActiveAgain = false;
  TYPEMOVE typeMove = TYPEMOVE::MOVESTRAIGHT;
  /// The aim point of the last turn step.
  Vec3 v_diff;
  /// The angle of the last turn step, in radians.
  float atan2 = 0;
  /// An arcing bullet turns to face its flight.
  bool lookAt = true;
  /// Arc mode: the throw direction, turned into the launch velocity at the launch.
  Vec2 dir{-1, 1};

  void Fields(FieldVisitor& v) override;
  /// A bullet placed armed in the level flies from the set-up, before any drawing.
  void OnStart() override;
  /// The release or a shooter arms and launches it, unless `dontActiveAgain` keeps it flying
  /// as it is.
  void ActiveMe() override;
  /// The arcing bullet's turn step, after every frame's updates.
  void LateUpdate() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 private:
  /// Sets the launch velocity: along `dir` (scaled by the speed) in an arc, else along up.
  void Launch();
};

/// An enemy, killed by a stroke body that a fan has pushed.
class Enemy : public ObjectController {
  INK_COMPONENT(Enemy)
 public:
  /// Played when the enemy is killed.
  std::string nameShoot = "Shoot";

  void Fields(FieldVisitor& v) override;
  /// The kill by a fan-pushed stroke body while the level is in play.
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace ink
