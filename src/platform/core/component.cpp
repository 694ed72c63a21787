/*
 * Passes a component's routine requests to the current engine with the component as owner, and
 * turns changes of its enabled flag into hook calls. Without a current engine, routine calls do
 * nothing and the flag is merely stored.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ink {

Component::~Component() = default;

Transform& Component::transform() const {
  return owner_->transform();
}

const std::string& Component::name() const {
  return owner_->name;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == enabled_)
    return;
  enabled_ = enabled;
  Engine* e = Engine::Current();
  // On an inactive object, or before Awake, just the flag changes; Engine::Activate reads it later
  // and calls OnEnable then. A component that already ran Start is not queued again.
  if (!e || !owner_ || owner_->isTemplate() || !owner_->activeInHierarchy() || !awake_)
    return;
  if (enabled && !enabledCalled_) {
    enabledCalled_ = true;
    OnEnable();
    if (!started_)
      e->QueueStart(this);
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  Engine* e = Engine::Current();
  if (!e || destroyed_ || !owner_ || !owner_->activeInHierarchy())
    return {};
  return e->routines().Start(this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& handle) {
  if (Engine* e = Engine::Current())
    e->routines().Stop(handle.id());
}

void Component::StopAllRoutines() {
  if (Engine* e = Engine::Current())
    e->routines().StopAllOf(this);
}

}  // namespace ink
