/*
 * Counts and logs the contact hooks a component receives, then calls the test's own callback if
 * one is set. All recorders write to one log, which shows the order of contacts across objects.
 */
#include "support/contact_recorder.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace ink::test {

INK_REGISTER_COMPONENT(ContactRecorder);

std::vector<std::string>& ContactLog() {
  // Lives as long as the process, so entries remain until a test clears them.
  static std::vector<std::string> log;
  return log;
}

namespace {
std::string NameOf(const Ref<GameObject>& go) {
  return go ? go->name : "?";
}
}  // namespace

void ContactRecorder::Fields(FieldVisitor& v) {
  v.Field("label", label);
}

void ContactRecorder::OnCollisionEnter2D(const Collision2D& c) {
  ++enters;
  lastCollision = c;
  // Logged before the callback runs, so the callback already finds this contact recorded.
  ContactLog().push_back(label + ":enter:" + NameOf(c.gameObject));
  if (onEnter)
    onEnter(c);
}

void ContactRecorder::OnCollisionExit2D(const Collision2D& c) {
  ++exits;
  lastCollision = c;
  ContactLog().push_back(label + ":exit:" + NameOf(c.gameObject));
}

void ContactRecorder::OnTriggerEnter2D(Collider2D* other) {
  ++triggers;
  lastTrigger.Reset(other);
  ContactLog().push_back(label +
                         ":trigger:" + (other ? other->gameObject()->name : std::string("?")));
  if (onTrigger)
    onTrigger(other);
}

}  // namespace ink::test
