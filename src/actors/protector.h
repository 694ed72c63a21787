#pragma once

#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"

namespace ink {

class Rigidbody2D;
class Collider2D;
class SkeletonPlayer;
class ObjectController;
struct TrackEntry;
struct SkeletonEvent;

/// The character the player keeps safe: idles while the player draws, falls (and may walk)
/// when the level's actors are released, fires a bullet on its "Shoot" animation event, and
/// shows a win or loss animation when the level is decided. Its hit box is a `BoxProtector`.
class Protector : public Component {
  INK_COMPONENT(Protector)
 public:
  /// Hidden when a hazard reaches it and that contact loses the level.
  bool disableWhenLose = false;
  /// In `DRAWOBJKILL` levels a stroke body touching it loses the level.
  bool canskillbuyDrawn = true;
  /// The hit box, carrying the `BoxProtector`.
  Ref<Collider2D> box;
  Ref<Rigidbody2D> rid;
  /// Whether the release of the level's actors affects this protector.
  bool canActive = false;
  /// Gravity scale given to `rid` at the release.
  float gravityWhenActive = 1;
  /// Fans push this protector.
  bool canDectectFan = false;
  /// Walking state: -1 never walks, 0 starts walking at the release, 1 walks.
  int32_t activeMove = -1;
  /// Walking speed factor: 100 walks 2 units per second at a 0.02 s step.
  float speedMove = 100;
  std::string nameIdle;
  std::string nameWin;
  std::string nameLose;
  /// Loss by a stroke body; optional.
  std::string nameLose2;
  /// Reaction to a touch of a stroke body.
  std::string nameMove;
  /// Falling after the release.
  std::string nameFall;
  Ref<SkeletonPlayer> sa;
  bool loopWin = false;
  bool loopLose = false;
  /// Disables the hit box as soon as the result comes, on a win as well as a loss.
  bool disableBoxWhenLose = false;
  /// Returns to the start pose when the result comes.
  bool resetPos = false;
  /// Start position, and the x and y of the start rotation (degrees), taken in `OnStart`.
  Vec2 originPos;
  Vec2 originRot;
  /// Bullet template fired on the "Shoot" event; optional.
  Ref<ObjectController> bullet;
  /// The last bullet fired.
  Ref<ObjectController> bulletTemp;
  /// Where bullets appear, with its rotation.
  Ref<GameObject> spawnPoint;

  void Fields(FieldVisitor& v) override;

  /// Starts `name` on track `index` unless it is empty, already playing, or there is no player.
  void PlayAnim(int index, const std::string& name, bool loop);
  /// Sets the protector up when the level starts: callbacks, idle, start pose.
  void OnStart();
  /// The release of the level's actors at the end of the first stroke.
  void ActiveMe();
  /// The level is decided: freeze, hit box, result animation, start pose.
  void OnWaitResult(bool win, bool loseByDraw);
  /// Fires a copy of `bullet` at `spawnPoint`.
  void Shoot();
  /// Event callback of the animation player.
  void EventFunc(const TrackEntry& trackEntry, const SkeletonEvent& e);
  /// Completion callback of the animation player.
  void Complete(const TrackEntry& trackEntry);

  /// The walking rule.
  void FixedUpdate() override;

 private:
  int completeListener_ = 0;
  int eventListener_ = 0;
};

/// The hit box of a protector: judges every contact that begins with it.
class BoxProtector : public Component {
  INK_COMPONENT(BoxProtector)
 public:
  Ref<Protector> myProtector;
  /// The partner counted last; a partner touching again in a row counts once.
  Ref<ObjectController> coupleTemp;
  /// The x and y Euler angles taken from a portal's exit point.
  Vec2 rotateTemp;

  void Fields(FieldVisitor& v) override;
  void OnCollisionEnter2D(const Collision2D& collision) override;
  void OnCollisionExit2D(const Collision2D& collision) override;
  /// Judges the contacts that began before the level was in play and still touch.
  void Update() override;

 private:
  /// The contact rules for `other` touching the hit box in play.
  void Judge(GameObject& other);
  /// The level is lost by `actor` reaching the protector.
  void LosingContact(ObjectController& actor);
  void CoupleContact(ObjectController& couple);
  void PortalContact(ObjectController& portal);

  /// What began touching the hit box while the level was not yet in play (its opening): a rock
  /// released then still rests on the protector when the play begins.
  std::vector<Ref<GameObject>> waiting_;
};

}  // namespace ink
