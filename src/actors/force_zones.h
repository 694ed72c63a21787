#pragma once

#include "platform/base/math.h"
#include "session/object_controller.h"

namespace ink {

class Protector;
class HingeJoint2D;

/// A fan: its zone (`FanDir`) blows what enters along one world axis, once per entry.
class FanObj : public ObjectController {
  INK_COMPONENT(FanObj)
 public:
  enum class DIR : int32_t { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };
  static const char* const kDirNames[4];

  float speedMove = 400;
  DIR dir = DIR::UP;

  void Fields(FieldVisitor& v) override;
  /// The push a body gets when it enters the zone.
  Vec2 Push() const;
  /// Whether what the fan pushes stops falling; a sideways push to the right leaves gravity on.
  bool Floats() const { return dir != DIR::RIGHT; }
};

/// The airflow zone of a fan.
class FanDir : public Component {
  INK_COMPONENT(FanDir)
 public:
  Ref<FanObj> myFan;
  /// Optional: plays "Shoot" whenever a stroke body enters.
  Ref<Protector> protector;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

/// A spring pad: kicks what enters its trigger along its own up direction.
class BoucingObj : public ObjectController {
  INK_COMPONENT(BoucingObj)
 public:
  float speedMove = 200;
  /// Stroke bodies are kicked only after a fan has pushed them.
  bool boucingAfterFan = false;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

/// A turn zone that makes a protector face a set way, or a kill border that loses the level.
class ChangeDirProtector : public Component {
  INK_COMPONENT(ChangeDirProtector)
 public:
  /// The rotation applied last: X and Y angles.
  Vec2 rotateTemp;
  bool bouderKillProtect = false;
  /// The Y angle, in degrees, given to the protector whose hit box enters.
  float rot = 0;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter2D(Collider2D* other) override;
};

/// A board on a hinge that swings once the level is armed.
class SeeSawObj : public ObjectController {
  INK_COMPONENT(SeeSawObj)
 public:
  Ref<HingeJoint2D> hinge;
  Ref<Collider2D> board;

  void Fields(FieldVisitor& v) override;
  /// The first type holds its board still until the level is armed.
  void OnStart() override;
  /// Frees the hinge and, by type, makes the board a hazard that falls and weighs.
  void ActiveMe() override;
};

}  // namespace ink
