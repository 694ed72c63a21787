/*
 * Switches a level object from waiting to taking part, by changing its tag, layer and body
 * settings according to its type. ActiveMe does the switching, and canActive selects between two
 * sets of rules: one for objects already active, one for those still inactive, some of which it
 * then marks active. ArmedOntoDefaultLayer answers beforehand which objects that call would move
 * to layer 0, so the two must be changed together.
 */
#include "session/object_controller.h"

#include "audio/music_controller.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/physics/physics.h"

namespace ink {

INK_REGISTER_COMPONENT(ObjectController);

// The bound is explicit: adding a name means raising it, and removing one without lowering it
// leaves a null pointer at the end.
const char* const ObjectController::kTypeNames[18] = {"STATIC",      "SEESAWTYPE1",
                                                      "FAN",         "SPAWNOTHEROBJECT",
                                                      "PORTAL",      "COUPLE",
                                                      "BALL",        "ROCK",
                                                      "STATICLOSE",  "BULLET",
                                                      "ENEMY",       "BREAK",
                                                      "SEESAWTYPE2", "SEESAWTYPE3",
                                                      "BOUCING",     "DOWWHENDETECTDRAW",
                                                      "PLAYANIM",    "OBJECTOUTOTHEROBJECT"};

void ObjectController::Fields(FieldVisitor& v) {
  v.Field("gravityWhenActive", gravityWhenActive);
  v.Field("massWhenActive", massWhenActive);
  v.Field("rid", rid);
  v.Field("collider", collider);
  v.Field("canActive", canActive);
  v.Field("disableWhenLose", disableWhenLose);
  v.Field("disableWhenWin", disableWhenWin);
  v.Field("notPlayAnimLoseIfProtectKilledByDraw", notPlayAnimLoseIfProtectKilledByDraw);
  v.Field("myLink", myLink);
  v.Field("points", points);
  v.Field("canDectectFan", canDectectFan);
  v.Field("nameIdle", nameIdle);
  v.Field("nameWin", nameWin);
  v.Field("nameLose", nameLose);
  v.Field("sa", sa);
  v.Field("loopWin", loopWin);
  v.Field("loopLose", loopLose);
  v.Field("playSound", playSound);
  v.Field("nameLoseBonus", nameLoseBonus);
  v.Field("type", type, kTypeNames);
  v.Field("loseObj", loseObj);
}

void ObjectController::PlayAnim(int index, const std::string& name, bool loop) {
  // Asking for the animation already on this track does nothing, so a running loop isn't
  // restarted; a different loop flag is then ignored too. An empty name means the actor has no
  // such animation.
  if (!sa || name.empty() || sa->CurrentAnimation(index) == name)
    return;
  sa->SetAnimation(index, name, loop);
}

void ObjectController::TagCollision(bool both) {
  gameObject()->SetTag("Collision");
  if (both && collider)
    collider->gameObject()->SetTag("Collision");
}

void ObjectController::ToDefaultLayer(bool both) {
  gameObject()->SetLayer(0);
  if (both && collider)
    collider->gameObject()->SetLayer(0);
}

// Repeats the layer choices of ActiveMe without applying them. Call it before arming, as canActive
// may change: an inactive FAN yields its own object, but once armed it yields nothing.
std::vector<GameObject*> ObjectController::ArmedOntoDefaultLayer() const {
  using T = TYPE;
  bool own = false, both = false;
  if (canActive) {
    both = type == T::COUPLE || type == T::BULLET || type == T::OBJECTOUTOTHEROBJECT ||
           ((type == T::BALL || type == T::ROCK) && rid);
    own = both || type == T::ENEMY;
  } else {
    both = type == T::BULLET || type == T::DOWWHENDETECTDRAW;
    own = both || type == T::FAN || type == T::ENEMY || type == T::BREAK;
  }
  std::vector<GameObject*> moved;
  if (own)
    moved.push_back(gameObject());
  // The collider may sit on the actor's own object, which must not be listed twice.
  if (both && collider && collider->gameObject() != gameObject())
    moved.push_back(collider->gameObject());
  return moved;
}

// Gives the body its active gravity and mass. A missing body is logged and the rest of the arming
// stands.
void ObjectController::ApplyPhysics() {
  if (!rid) {
    LogError("{}: armed without the rigid body it needs", gameObject()->Path());
    return;
  }
  rid->SetGravityScale(gravityWhenActive);
  rid->SetMass(massWhenActive);
}

void ObjectController::ActiveMe() {
  using T = TYPE;
  if (canActive) {
    switch (type) {
      case T::PORTAL:
      case T::STATICLOSE:
        TagCollision(false);
        break;
      case T::COUPLE:
      case T::BULLET:
      case T::OBJECTOUTOTHEROBJECT:
        TagCollision(true);
        ToDefaultLayer(true);
        ApplyPhysics();
        break;
      case T::BALL:
      case T::ROCK:
        // For these two types a body is optional: without one they keep their tag and layer, and
        // no error is logged. The rock's sound below doesn't depend on it.
        if (rid) {
          TagCollision(true);
          ToDefaultLayer(true);
          ApplyPhysics();
        }
        if (type == T::ROCK && playSound && MusicController::instance)
          MusicController::instance->SoundRock();
        break;
      case T::ENEMY:
        TagCollision(false);
        ToDefaultLayer(false);
        ApplyPhysics();
        break;
      default:
        break;
    }
    return;
  }
  switch (type) {
    case T::FAN:
      TagCollision(true);
      // Only the fan's own object changes layer, although both were tagged; a collider on a
      // separate object keeps its layer.
      ToDefaultLayer(false);
      canActive = true;
      if (collider)
        collider->SetEnabled(true);
      break;
    case T::BULLET:
      TagCollision(true);
      ToDefaultLayer(true);
      // Set before the body is touched, so the bullet counts as active even if ApplyPhysics finds
      // no body.
      canActive = true;
      ApplyPhysics();
      break;
    case T::ENEMY:
    case T::BREAK:
      TagCollision(false);
      ToDefaultLayer(false);
      // An enemy that starts inactive gets no gravity or mass here; those are applied only in the
      // branch for actors already active.
      canActive = true;
      break;
    // canActive stays false here, so another call would take this same branch again.
    case T::DOWWHENDETECTDRAW:
      TagCollision(true);
      ToDefaultLayer(true);
      break;
    default:
      break;
  }
}

}  // namespace ink
