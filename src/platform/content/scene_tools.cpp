/*
 * On start, instantiates a template under an optional parent, then sets the copy's local position
 * and, if one is given, its name, and keeps a link to it.
 */
#include "platform/content/scene_tools.h"

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"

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
  // Set after copying, so it replaces the position the template gave.
  copy->transform().SetLocalPosition(position);
  if (!copyName.empty())
    copy->name = copyName;
  instance = copy;
}

}  // namespace ink
