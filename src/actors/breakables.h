#pragma once

#include "session/object_controller.h"

namespace ink {

class Protector;

/// A block that cracks under hits and marks the level as won when it breaks: hit by rocks and
/// bullets (`killByRock`), or by released stroke bodies.
class BreakObj : public ObjectController {
  INK_COMPONENT(BreakObj)
 public:
  /// Hits still needed; each crack plays "Nut" followed by what is left.
  int32_t countBreak = 0;
  bool killByRock = false;
  /// Once armed it falls, and a stroke body that hits it stays.
  bool drag = false;
  /// Stroke mode: only a body that has passed through a portal cracks or breaks it.
  bool detectDraw = false;
  Ref<Protector> myProtector;
  /// Rock mode: the break hides `myProtector` instead of playing its win.
  bool disableProtectorWhenWin = false;
  /// Not counted among the level's breakables; the first stroke hit hides it.
  bool notwin = false;

  void Fields(FieldVisitor& v) override;
  void ActiveMe() override;
  void OnCollisionEnter2D(const Collision2D& collision) override;

 private:
  void RockHit(GameObject& other);
  void StrokeHit(GameObject& other);
  void Crack();
};

/// A gift: a rock or a bullet reaching it wins the level.
class TakeGiftObj : public Component {
  INK_COMPONENT(TakeGiftObj)
 public:
  void OnTriggerEnter2D(Collider2D* other) override;
};

/// An object held in a box: a rock sets it free, and leaving the box wins the level.
class ObjectOutOtherObject : public ObjectController {
  INK_COMPONENT(ObjectOutOtherObject)
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
};

/// A marker that vanishes when a hazard that loses the level touches it.
class XObject : public Component {
  INK_COMPONENT(XObject)
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

/// A body that starts to fall when a released stroke body touches it.
class DownObj : public ObjectController {
  INK_COMPONENT(DownObj)
 public:
  void OnCollisionEnter2D(const Collision2D& collision) override;
};

}  // namespace ink
