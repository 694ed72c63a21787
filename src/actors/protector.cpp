/*
 * Takes a character through a level and decides what each touch of its hit box means. Protector
 * goes through OnStart, then ActiveMe, then OnWaitResult, with activeMove telling FixedUpdate
 * whether to walk. BoxProtector receives the contacts: those that begin in the BEGIN state wait in
 * a list until Update finds the level in play, and the others go straight to Judge. Judge sorts
 * them by tag, name and actor type, and either reports a loss to the GameController, counts a
 * partner or sends the protector through a portal.
 */
#include "actors/protector.h"

#include <algorithm>

#include "actors/contact_names.h"
#include "actors/object_follow_path.h"
#include "actors/portal_object.h"
#include "actors/shooters.h"
#include "actors/shot.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/time.h"
#include "platform/physics/physics.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "session/object_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(Protector);

void Protector::Fields(FieldVisitor& v) {
  v.Field("disableWhenLose", disableWhenLose);
  v.Field("canskillbuyDrawn", canskillbuyDrawn);
  v.Field("box", box);
  v.Field("rid", rid);
  v.Field("canActive", canActive);
  v.Field("gravityWhenActive", gravityWhenActive);
  v.Field("canDectectFan", canDectectFan);
  v.Field("activeMove", activeMove);
  v.Field("speedMove", speedMove);
  v.Field("nameIdle", nameIdle);
  v.Field("nameWin", nameWin);
  v.Field("nameLose", nameLose);
  v.Field("nameLose2", nameLose2);
  v.Field("nameMove", nameMove);
  v.Field("nameFall", nameFall);
  v.Field("sa", sa);
  v.Field("loopWin", loopWin);
  v.Field("loopLose", loopLose);
  v.Field("disableBoxWhenLose", disableBoxWhenLose);
  v.Field("resetPos", resetPos);
  v.Field("originPos", originPos);
  v.Field("originRot", originRot);
  v.Field("bullet", bullet);
  v.Field("bulletTemp", bulletTemp);
  v.Field("spawnPoint", spawnPoint);
}

void Protector::PlayAnim(int index, const std::string& name, bool loop) {
  SkeletonPlayer* player = sa.get();
  // Ignoring a name that is already current keeps repeated contacts from restarting the same
  // animation.
  if (!player || name.empty() || player->CurrentAnimation(index) == name)
    return;
  player->SetAnimation(index, name, loop);
}

void Protector::OnStart() {
  if (SkeletonPlayer* player = sa.get()) {
    // A level set up twice must not hear each event twice.
    player->RemoveListener(completeListener_);
    player->RemoveListener(eventListener_);
    completeListener_ =
        player->AddCompleteListener(this, [this](const TrackEntry& t) { Complete(t); });
    eventListener_ = player->AddEventListener(
        this, [this](const TrackEntry& t, const SkeletonEvent& e) { EventFunc(t, e); });
    PlayAnim(0, nameIdle, true);
  }
  // Only x and y are kept; OnWaitResult puts the position's z and the rotation's z back as 0.
  if (resetPos) {
    originPos = transform().position().xy();
    Vec3 euler = transform().eulerAngles();
    originRot = {euler.x, euler.y};
  }
}

void Protector::ActiveMe() {
  // The layers change before the canActive test, so a protector that does not take part in the
  // release still moves to the default layer together with its hit box.
  gameObject()->SetLayer(Layers::kDefault);
  if (Collider2D* hitBox = box.get())
    hitBox->gameObject()->SetLayer(Layers::kDefault);
  if (!canActive)
    return;
  if (Rigidbody2D* body = rid.get()) {
    body->SetGravityScale(gravityWhenActive);
    // Only 0 is promoted; -1 stays, so a protector set never to walk just falls.
    if (activeMove == 0)
      activeMove = 1;
  }
  PlayAnim(0, nameFall, true);
}

void Protector::FixedUpdate() {
  Rigidbody2D* body = rid.get();
  if (activeMove != 1 || !body)
    return;
  Vec2 velocity = body->velocity();
  // Only x is replaced, so falling goes on undisturbed. right().x carries the facing: with
  // speedMove 100 and a 0.02 s step it gives 2 when facing right and -2 after a turn of 180
  // degrees about y.
  velocity.x = speedMove * (Time::deltaTime() * transform().right().x);
  body->SetVelocity(velocity);
}

void Protector::OnWaitResult(bool win, bool loseByDraw) {
  // Ends the walking for good: FixedUpdate acts only on 1, and ActiveMe raises only 0.
  activeMove = -1;
  if (Rigidbody2D* body = rid.get())
    body->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  if (Collider2D* hitBox = box.get(); hitBox && disableBoxWhenLose)
    hitBox->SetEnabled(false);
  if (win) {
    // A loss by drawing without a nameLose2 falls through to the ordinary loss animation and
    // leaves playSoundEmojiForLose alone.
    PlayAnim(0, nameWin, loopWin);
  } else if (loseByDraw && !nameLose2.empty()) {
    PlayAnim(0, nameLose2, loopLose);
    DataParam::playSoundEmojiForLose = true;
  } else {
    PlayAnim(0, nameLose, loopLose);
  }
  if (resetPos) {
    transform().SetPosition({originPos.x, originPos.y, 0});
    transform().SetEulerAngles({originRot.x, originRot.y, 0});
  }
}

void Protector::Shoot() {
  // When nothing was fired, bulletTemp keeps the previous bullet.
  if (ObjectController* shot = FireShot(bullet.get(), spawnPoint.get()))
    bulletTemp = shot;
}

void Protector::EventFunc(const TrackEntry&, const SkeletonEvent& e) {
  LogError("{}", e.name);
  if (e.name == "Shoot")
    Shoot();
}

void Protector::Complete(const TrackEntry& trackEntry) {
  // Firing hangs on the event named "Shoot", the return to idle on the end of the animation named
  // "Shoot"; other animations that finish are left as they are.
  if (trackEntry.animation == "Shoot")
    PlayAnim(0, nameIdle, true);
}

INK_REGISTER_COMPONENT(BoxProtector);

void BoxProtector::Fields(FieldVisitor& v) {
  v.Field("myProtector", myProtector);
  v.Field("coupleTemp", coupleTemp);
  v.Field("rotateTemp", rotateTemp);
}

void BoxProtector::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  GameController* session = GameController::instance.get();
  if (!other || !session)
    return;
  // Contacts that begin in any state other than BEGIN and PLAY are dropped, so nothing is judged
  // once the level is decided.
  if (session->state == GameController::STATE::BEGIN)
    waiting_.emplace_back(other);
  else if (session->state == GameController::STATE::PLAY)
    Judge(*other);
}

void BoxProtector::OnCollisionExit2D(const Collision2D& collision) {
  // Each begun contact adds one entry and each ended one removes one, so an object that touches
  // twice and leaves once is still waiting.
  auto left = std::find(waiting_.begin(), waiting_.end(), collision.gameObject);
  if (left != waiting_.end())
    waiting_.erase(left);
}

void BoxProtector::Update() {
  GameController* session = GameController::instance.get();
  if (waiting_.empty() || !session || session->state == GameController::STATE::BEGIN)
    return;
  // The list is taken out before judging, so a contact that begins meanwhile cannot disturb the
  // loop. The state is tested again for each object because judging one may end the level, and the
  // remaining ones must then have no effect.
  std::vector<Ref<GameObject>> touching = std::move(waiting_);
  waiting_.clear();
  for (const Ref<GameObject>& other : touching)
    if (other && other->activeInHierarchy() && session->state == GameController::STATE::PLAY)
      Judge(*other);
}

void BoxProtector::Judge(GameObject& otherObject) {
  GameObject* other = &otherObject;
  GameController* session = GameController::instance.get();
  Protector* protector = myProtector.get();
  if (!session || !protector)
    return;

  if (other->CompareTag("OnDraw")) {
    // Started before LoseFunc, so that it cannot replace an animation that the loss starts.
    protector->PlayAnim(0, protector->nameMove, true);
    LevelController* level = session->levelController.get();
    if (level && level->type == LevelController::TYPE::DRAWOBJKILL && protector->canskillbuyDrawn)
      session->LoseFunc(true);
    return;
  }
  if (!other->CompareTag("Collision"))
    return;

  LogError("{}", other->name);
  ObjectController* actor = nullptr;
  if (NameContains(*other, "Enemy")) {
    // An enemy is settled here completely: without loseObj it does nothing, and its nameLoseBonus
    // is not played.
    if (Enemy* enemy = other->GetComponent<Enemy>(); enemy && enemy->loseObj)
      LosingContact(*enemy);
    return;
  }
  if (NameContains(*other, "Bullet")) {
    actor = other->GetComponent<BulletObj>();
    if (!actor)
      return;
    LogError("====== cham dan");
  } else if (NameContains(*other, "FollowPath")) {
    auto* piece = other->GetComponent<ObjectChildOfObjectFollowPath>();
    if (!piece || !piece->loseObj)
      return;
    // The piece stops where it hit, before the loss freezes the rest of the level.
    if (ObjectFollowPath* follower = piece->myObjectFollowPath.get())
      follower->canActive = false;
    LosingContact(*piece);
    return;
  } else {
    actor = other->GetComponent<ObjectController>();
    if (!actor)
      return;
    LogError("{} {}", other->name, actor->TypeName());
    // Neither contact rule ends the judging: a partner or portal that also has loseObj goes on to
    // lose the level below.
    if (actor->type == ObjectController::TYPE::COUPLE)
      CoupleContact(*actor);
    else if (actor->type == ObjectController::TYPE::PORTAL && actor->canActive)
      PortalContact(*actor);
  }

  if (!actor->loseObj)
    return;
  LosingContact(*actor);
  if (actor->nameLoseBonus.empty())
    return;
  // Played after LosingContact so that the bonus animation has the last word on track 0.
  protector->PlayAnim(0, actor->nameLoseBonus, false);
  if (MusicController* music = MusicController::instance.get())
    if (LevelController* level = session->levelController.get())
      music->PlaySoundFinishToLose(true, level->indexSoundLoseBonus);
}

void BoxProtector::LosingContact(ObjectController& actor) {
  // Read before LoseFunc: the result may hide or replace what the links point at.
  Protector* protector = myProtector.get();
  GameObject* actorObject = actor.gameObject();
  bool hideActor = actor.disableWhenLose;
  // The argument tells that no stroke caused the loss; the "OnDraw" rule passes true instead.
  GameController::instance->LoseFunc(false);
  if (hideActor && actorObject)
    actorObject->SetActive(false);
  if (protector && protector->disableWhenLose)
    protector->gameObject()->SetActive(false);
}

void BoxProtector::CoupleContact(ObjectController& couple) {
  GameController* session = GameController::instance.get();
  LevelController* level = session->levelController.get();
  Protector* protector = myProtector.get();
  LogError("======== couple 1: {} {}", couple.canActive, couple.loseObj);
  // A partner with loseObj is a hazard and is not counted here. The session and the protector are
  // used without a test because Judge has already checked both.
  if (!couple.canActive || couple.loseObj || coupleTemp.get() == &couple || !level)
    return;
  coupleTemp = &couple;
  // With two partners the first contact leaves 1 and the level goes on; the second leaves 0 and
  // starts the win.
  level->coutCouple -= 1;
  LogError("======== couple 2");
  if (level->coutCouple <= 0) {
    level->typeTime = LevelController::TYPETIME::ENDTIMEWIN;
    if (MusicController* music = MusicController::instance.get())
      music->PlaySoundFinishToWin(true, level->indexSoundFinishToWin);
    protector->PlayAnim(0, protector->nameWin, protector->loopWin);
    couple.PlayAnim(0, couple.nameWin, couple.loopWin);
    level->DisableAllObjWhenWhin();
  }
  LogError("======== couple 3");
  // This happens for each counted partner, not just the last: the protector stops walking and both
  // bodies freeze where they met.
  protector->activeMove = -1;
  for (Rigidbody2D* body : {protector->rid.get(), couple.rid.get()})
    if (body)
      body->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  if (couple.disableWhenWin)
    couple.gameObject()->SetActive(false);
}

void BoxProtector::PortalContact(ObjectController& portal) {
  GameObject* exit = PortalExit(portal);
  if (!exit) {
    LogError("portal {} has no exit point", portal.gameObject()->name);
    return;
  }
  Protector* protector = myProtector.get();
  LevelController* level = GameController::instance->levelController.get();
  Transform& body = protector->transform();
  // The position changes in both kinds of level; what follows depends on specialLevel. A special
  // level throws the protector out along the exit's up and sets ENDTIMEKILL, while any other lets
  // it walk on.
  body.SetPosition(exit->transform().position());
  if (MusicController* music = MusicController::instance.get())
    music->SoundJumpPortal();
  if (level && level->specialLevel != 0) {
    if (Rigidbody2D* rid = protector->rid.get()) {
      rid->SetVelocity({0, 0});
      rid->AddForce(exit->transform().up().xy() * portal.gravityWhenActive, ForceMode2D::Force);
    }
    level->typeTime = LevelController::TYPETIME::ENDTIMEKILL;
    return;
  }
  // Walking starts here even for a protector that stood still before. The velocity is not cleared,
  // so the vertical speed from before the portal carries over.
  protector->activeMove = 1;
  Vec3 exitEuler = exit->transform().localEulerAngles();
  // The exit's z angle is left out, so a tilted exit does not tilt the protector. Its y angle
  // decides the walking direction: 180 makes FixedUpdate walk to the left.
  rotateTemp = {exitEuler.x, exitEuler.y};
  body.SetLocalEulerAngles({rotateTemp.x, rotateTemp.y, 0});
}

}  // namespace ink
