/*
 * Walks the hand along a list of points, one fixed step at a time, and wraps to the first point
 * after the last. SetPosHand supplies the path and resets the index that FixedUpdate then
 * advances.
 */
#include "session/hand_tut.h"

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/time.h"

namespace ink {

INK_REGISTER_COMPONENT(HandTut);

void HandTut::Fields(FieldVisitor& v) {
  v.Field("posHand", posHand);
  v.Field("currentpoint", currentpoint);
}

void HandTut::SetPosHand(const std::vector<Ref<GameObject>>& points) {
  currentpoint = 0;
  posHand = points;
  if (posHand.empty() || !posHand.front()) {
    LogError("{}: the hand's path has no first point", gameObject()->Path());
    return;
  }
  transform().SetPosition(posHand.front()->transform().position());
}

void HandTut::AcitveMe() {
  gameObject()->SetActive(true);
}

void HandTut::DisableMe() {
  gameObject()->SetActive(false);
}

void HandTut::FixedUpdate() {
  if (posHand.empty())
    return;
  if (currentpoint < 0 || currentpoint >= static_cast<int>(posHand.size()))
    currentpoint = 0;
  GameObject* target = posHand[static_cast<size_t>(currentpoint)].get();
  if (!target)
    return;
  Vec3 here = transform().position();
  Vec3 goal = target->transform().position();
  // MoveTowards stops at the goal instead of overshooting, so the exact comparison below can
  // succeed. With a 0.02 s step the hand covers 0.1 units, and a point 0.25 away takes three
  // steps.
  Vec2 next = Vec2::MoveTowards(here.xy(), goal.xy(), kSpeed * Time::deltaTime());
  transform().SetPosition({next.x, next.y, 0});
  if (next.x == goal.x && next.y == goal.y)
    ++currentpoint;
  if (currentpoint >= static_cast<int>(posHand.size())) {
    // The next step finds the hand already on the first point and just advances the index.
    currentpoint = 0;
    if (posHand.front())
      transform().SetPosition(posHand.front()->transform().position());
  }
}

}  // namespace ink
