/*
 * Flies bullets and lets enemies die. A bullet is launched either at set-up, when it is placed
 * with canActive, or through ActiveMe; both ways end in Launch, and LateUpdate then turns an
 * arcing bullet. An enemy's death is counted on the level, and the last one starts the win.
 */
#include "actors/shooters.h"

#include <cmath>

#include "drawing/destroy_path.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {

INK_REGISTER_COMPONENT(BulletObj);
INK_REGISTER_COMPONENT(Enemy);

const char* const BulletObj::kTypeMoveNames[2] = {"MOVESTRAIGHT", "PARABOl"};

void BulletObj::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("speedMove", speedMove);
  v.Field("down", down);
  v.Field("dontActiveAgain", dontActiveAgain);
  v.Field("typeMove", typeMove, kTypeMoveNames);
  v.Field("v_diff", v_diff);
  v.Field("atan2", atan2);
  v.Field("lookAt", lookAt);
  v.Field("dir", dir);
}

void BulletObj::Launch() {
  Rigidbody2D* body = rid.get();
  if (!body) {
    LogError("{}: a bullet without a rigid body cannot fly", gameObject()->Path());
    return;
  }
  if (typeMove == TYPEMOVE::PARABOl) {
    // `dir` keeps the launch velocity: a portal gives it back to the bullet (see PortalObject).
    dir = {speedMove * dir.x + speedMove / -100, speedMove * dir.y};
    body->SetVelocity(dir);
  } else {
    body->SetVelocity(transform().up().xy() * speedMove);
  }
}

void BulletObj::OnStart() {
  ObjectController::OnStart();
  if (canActive)
    Launch();
}

void BulletObj::ActiveMe() {
  if (!dontActiveAgain) {
    ObjectController::ActiveMe();
    Launch();
    return;
  }
  // The bullet is already in flight, so its velocity is left alone; only an arcing one changes its
  // tag and layer now.
  if (typeMove == TYPEMOVE::PARABOl) {
    TagCollision(true);
    ToDefaultLayer(true);
  }
}

void BulletObj::LateUpdate() {
  Rigidbody2D* body = rid.get();
  if (!canActive || typeMove != TYPEMOVE::PARABOl || !lookAt || !body)
    return;
  Vec2 velocity = body->velocity();
  Vec3 position = transform().position();
  // The angle is taken from the world's origin to this point, and the factor 100 makes the
  // velocity outweigh the position: at (3, 1) with velocity (2, 2) the point is (203, 201), about
  // 44.7 degrees.
  v_diff = {position.x + 100 * velocity.x, position.y + 100 * velocity.y, position.z};
  atan2 = std::atan2(v_diff.y, v_diff.x);
  transform().SetEulerAngles({0, 0, atan2 * 57.29578f});
}

void BulletObj::OnCollisionEnter2D(const Collision2D&) {
  if (down && rid)
    rid->SetGravityScale(1);
}

void Enemy::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("nameShoot", nameShoot);
}

void Enemy::OnCollisionEnter2D(const Collision2D& collision) {
  GameObject* other = collision.gameObject.get();
  GameController* session = GameController::instance.get();
  if (!other || other->layer() != Layers::kDrawing || !session ||
      session->state != GameController::STATE::PLAY || !canActive)
    return;
  DestroyPath* stroke = other->GetComponent<DestroyPath>();
  // Two stroke bodies reaching it in one physics step kill it once.
  if (!stroke || !stroke->fan || (collider && !collider->enabled()))
    return;
  // The disabled collider is also the mark of a dead enemy, which the test above reads before
  // anything is counted.
  if (collider)
    collider->SetEnabled(false);
  if (LevelController* level = session->levelController.get()) {
    level->countEnemy -= 1;
    if (level->countEnemy <= 0)
      level->typeTime = LevelController::TYPETIME::ENDTIMEWIN;
  }
  // An enemy with an animation player stays visible to play its death; one without is hidden at
  // once.
  if (sa)
    PlayAnim(0, nameShoot, false);
  else
    gameObject()->SetActive(false);
  if (!points.empty())
    if (GameObject* shown = points[0].get())
      shown->SetActive(true);
}

}  // namespace ink
