/*
 * Writes lifecycle hooks to one process-wide log and runs optional callbacks, so tests can check
 * hook order and act from inside a hook. FixedUpdate and Update only raise counters.
 */
#include "support/recorder.h"

#include "platform/core/component_registry.h"

namespace ink::test {

INK_REGISTER_COMPONENT(Recorder);

// The log outlives scenes and components, so entries stay until a caller clears them.
std::vector<std::string>& HookLog() {
  static std::vector<std::string> log;
  return log;
}

void Recorder::Fields(FieldVisitor& v) {
  v.Field("label", label);
  v.Field("count", count);
  v.Field("speed", speed);
  v.Field("flag", flag);
  v.Field("offset", offset);
  v.Field("other", other);
  v.Field("peer", peer);
  v.Field("list", list);
  v.Field("numbers", numbers);
}

void Recorder::Awake() {
  // Logged before the callback, so hooks the callback triggers appear after this entry.
  HookLog().push_back(label + ":Awake");
  if (onAwake)
    onAwake(*this);
}
void Recorder::OnEnable() {
  HookLog().push_back(label + ":OnEnable");
}
void Recorder::Start() {
  HookLog().push_back(label + ":Start");
  if (onStart)
    onStart(*this);
}
void Recorder::FixedUpdate() {
  ++fixedUpdates;
}
void Recorder::Update() {
  ++updates;
  if (onUpdate)
    onUpdate(*this);
}
void Recorder::OnDisable() {
  HookLog().push_back(label + ":OnDisable");
}
void Recorder::OnDestroy() {
  HookLog().push_back(label + ":OnDestroy");
  if (onDestroy)
    onDestroy(*this);
}

}  // namespace ink::test
