#include "actors/shooters.h"

#include "platform/core/component_registry.h"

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

void Enemy::Fields(FieldVisitor& v) {
  ObjectController::Fields(v);
  v.Field("nameShoot", nameShoot);
}

}  // namespace ink
