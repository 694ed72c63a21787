/*
 * Turns contacts into level outcomes for blocks, gifts, boxed objects, markers and falling bodies.
 * BreakObj picks one of two handlers by killByRock: RockHit wins the level as soon as the block
 * breaks, while StrokeHit lowers the level's own countBreak and wins once that runs out. Winning
 * here means only setting the level's typeTime to ENDTIMEWIN; carrying out the win is left to the
 * level controller.
 */
#include "actors/breakables.h"

#include <string>

#include "actors/contact_names.h"
#include "actors/in_play.h"
#include "actors/protector.h"
#include "actors/shooters.h"
#include "audio/music_controller.h"
#include "drawing/destroy_path.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(BreakObj);
INK_REGISTER_COMPONENT(TakeGiftObj);
INK_REGISTER_COMPONENT(ObjectOutOtherObject);
INK_REGISTER_COMPONENT(XObject);
INK_REGISTER_COMPONENT(DownObj);

namespace {

// Null when there is no session or the session has no level, so callers check the result before
// use.
LevelController* Level() {
  GameController* session = GameController::instance.get();
  return session ? session->levelController.get() : nullptr;
}

void MarkWon() {
  if (LevelController* level = Level())
    level->typeTime = LevelController::TYPETIME::ENDTIMEWIN;
}

}  // namespace

void BreakObj::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("countBreak", countBreak);
  v.Field("killByRock", killByRock);
  v.Field("drag", drag);
  v.Field("detectDraw", detectDraw);
  v.Field("myProtector", myProtector);
  v.Field("disableProtectorWhenWin", disableProtectorWhenWin);
  v.Field("notwin", notwin);
}

// The gravity scale is written after the base arming, so that gravityWhenActive has the last word
// over anything the base sets.
void BreakObj::ActiveMe() {
  ObjectController::ActiveMe();
  if (drag && rid)
    rid->SetGravityScale(gravityWhenActive);
}

void BreakObj::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  // Contacts count only in play and while canActive is set, so a touch before the release costs
  // the block no hits.
  if (!other || !InPlay() || !canActive)
    return;
  if (killByRock)
    RockHit(*other);
  else
    StrokeHit(*other);
}

void BreakObj::Crack() {
  // Called after the hit is counted off: a block with countBreak 3 plays "Nut2", then "Nut1", and
  // its third hit breaks it without a crack.
  PlayAnim(0, "Nut" + std::to_string(countBreak), false);
  if (MusicController::instance)
    MusicController::instance->SoundCrack();
}

void BreakObj::RockHit(GameObject& other) {
  if (!NameContains(other, "Rock") && !NameContains(other, "Bullet"))
    return;
  // A hazard flagged disableWhenWin is hidden by each hit it lands, including one that only cracks
  // the block.
  if (auto* hazard = other.GetComponent<ObjectController>(); hazard && hazard->disableWhenWin)
    other.SetActive(false);
  countBreak -= 1;
  // A countBreak of 0 or 1 breaks at the first hit, since the count is then 0 or lower.
  if (countBreak > 0) {
    Crack();
    return;
  }
  MarkWon();
  // With the collider off, the block takes no more hits through it while its win animation plays.
  if (collider)
    collider->SetEnabled(false);
  if (sa)
    PlayAnim(0, nameWin, loopWin);
  else
    gameObject()->SetActive(false);
  if (Protector* protector = myProtector.get()) {
    if (disableProtectorWhenWin)
      protector->gameObject()->SetActive(false);
    else
      protector->PlayAnim(0, protector->nameWin, protector->loopWin);
  }
  if (MusicController* music = MusicController::instance.get()) {
    music->SoundBreak();
    if (playSound)
      if (LevelController* level = Level())
        music->PlaySoundFinishToWin(true, level->indexSoundFinishToWin);
  }
}

void BreakObj::StrokeHit(GameObject& other) {
  if (other.layer() != Layers::kDrawing)
    return;
  // The stroke is hidden before the portal test below, so one that fails the test is used up as
  // well.
  if (!drag)
    other.SetActive(false);
  // A notwin block leaves its own count untouched; a countBreak above 0 is what makes it stop at
  // the crack, before the level's count is lowered.
  if (notwin)
    gameObject()->SetActive(false);
  else
    countBreak -= 1;
  if (detectDraw) {
    auto* stroke = other.GetComponent<DestroyPath>();
    if (!stroke || !stroke->portal)
      return;
  }
  if (countBreak > 0) {
    Crack();
    return;
  }
  // With two blocks to break, the first takes the level from 2 to 1 and play goes on; the second
  // brings it to 0 and wins.
  if (LevelController* level = Level()) {
    level->countBreak -= 1;
    if (level->countBreak <= 0)
      level->typeTime = LevelController::TYPETIME::ENDTIMEWIN;
  }
  if (MusicController::instance)
    MusicController::instance->SoundBreak();
  // Without a figure there is no win animation to show, so the block vanishes at once and the
  // protector celebrates instead; the objects in points are left alone.
  if (!sa) {
    gameObject()->SetActive(false);
    if (Protector* protector = myProtector.get())
      protector->PlayAnim(0, protector->nameWin, protector->loopWin);
    return;
  }
  PlayAnim(0, nameWin, loopWin);
  if (collider)
    collider->SetEnabled(false);
  for (auto& point : points)
    if (point)
      point->SetActive(false);
}

void TakeGiftObj::OnTriggerEnter2D(Collider2D* other) {
  if (!other || !InPlay())
    return;
  GameObject& go = *other->gameObject();
  if (NameContains(go, "Bullet") || NameContains(go, "Rock"))
    MarkWon();
}

void ObjectOutOtherObject::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  if (!other || !InPlay())
    return;
  LogError("{}: touched by {}", gameObject()->name, other->name);
  if (NameContains(*other, "Rock") && rid) {
    // Lifts every position and rotation lock, so that physics can move the object out of its box.
    rid->SetConstraints(RigidbodyConstraints2D::None);
    LogError("{}: set free by {}", gameObject()->name, other->name);
  }
}

void ObjectOutOtherObject::OnCollisionExit2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  if (!other || !InPlay() || !NameContains(*other, "boxOut"))
    return;
  MarkWon();
  LogError("out box");
}

// The name decides which component is looked up. An object named "Enemy" without an Enemy
// component gives null and is ignored, with no second lookup as a plain actor.
void XObject::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  if (!other || !other->CompareTag("Collision") || !InPlay())
    return;
  ObjectController* actor = nullptr;
  if (NameContains(*other, "Enemy"))
    actor = other->GetComponent<Enemy>();
  else if (NameContains(*other, "Bullet"))
    actor = other->GetComponent<BulletObj>();
  else
    actor = other->GetComponent<ObjectController>();
  if (actor && actor->loseObj)
    gameObject()->SetActive(false);
}

// Unlike the other handlers here, this one does not ask whether the session is in play; canActive
// is its gate.
void DownObj::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  if (other && other->layer() == Layers::kDrawing && canActive && rid)
    rid->SetGravityScale(gravityWhenActive);
}

}  // namespace ink
