/*
 * Makes one copy of a template object at `Start`, under `parent` if set, and keeps it in
 * `instance`.
 */
#include "platform/scene_tools.h"

#include "platform/component_registry.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace ink {

INK_REGISTER_COMPONENT(InstantiateOnStart);

void InstantiateOnStart::Fields(FieldVisitor& v) {
  v.Field("prefab", prefab);
  v.Field("parent", parent);
  v.Field("position", position);
  v.Field("copyName", copyName);
}

void InstantiateOnStart::Start() {
  if (!prefab) {
    LogError("{}: InstantiateOnStart has no template", gameObject()->Path());
    return;
  }
  Transform* under = parent ? &parent->transform() : nullptr;
  GameObject* copy = Instantiate(prefab.get(), under);
  if (!copy)
    return;
  // Relative to `parent` when there is one. An empty `copyName` below leaves the name that
  // `Instantiate` gave.
  copy->transform().SetLocalPosition(position);
  if (!copyName.empty())
    copy->name = copyName;
  instance = copy;
}

}  // namespace ink
