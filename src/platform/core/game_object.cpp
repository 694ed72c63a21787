/*
 * Keeps an object's active state, scene membership and component list in step with the engine.
 * Activation flips, reparenting and root reordering report through NoteStructureChange, which lets
 * walks cached by structure version be rebuilt. Activation hooks need a current engine and an
 * object that belongs to a scene, so template objects change as plain data.
 */
#include "platform/core/game_object.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace ink {

GameObject::GameObject() = default;

// The engine detaches an object from its hierarchy before deleting it; template objects are
// deleted together with their whole tree.
GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name) {
  Engine* e = Engine::Current();
  return e ? e->CreateObject(name) : nullptr;
}

GameObject* GameObject::Find(std::string_view name) {
  Engine* e = Engine::Current();
  return e ? e->Find(name) : nullptr;
}

void GameObject::SetTag(const std::string& tag) {
  tag_ = tag.empty() ? "Untagged" : tag;
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31)
    return;
  layer_ = layer;
}

bool GameObject::activeInHierarchy() const {
  if (!scene_ || destroyed_)
    return false;
  for (const Transform* t = &transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_)
      return false;
  return true;
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_)
    return;
  // Must be read before the flag changes, since ApplyActivationChange compares this old state with
  // the new one.
  bool was = activeInHierarchy();
  activeSelf_ = active;
  NoteStructureChange();
  ApplyActivationChange(was);
}

void GameObject::ApplyActivationChange(bool wasActive) {
  Engine* e = Engine::Current();
  if (!e || templateObject_ || !scene_)
    return;
  bool now = activeInHierarchy();
  // Setting an object active under an inactive parent gives false before and after, so nothing in
  // its subtree is activated.
  if (now == wasActive)
    return;
  if (now)
    e->Activate(this);
  else
    e->Deactivate(this);
}

Component* GameObject::AddComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  raw->owner_ = this;
  components_.push_back(std::move(component));
  if (templateObject_)
    return raw;
  if (Engine* e = Engine::Current()) {
    e->RegisterComponent(raw);
    if (activeInHierarchy()) {
      // Awake and OnEnable may destroy the component, so this link is tested after each hook, and
      // the caller gets nullptr once it is gone.
      Ref<Component> alive(raw);
      raw->awake_ = true;
      raw->Awake();
      // Awake may also have disabled the component, deactivated the object or led to OnEnable
      // already; enabledCalled_ keeps it from running twice.
      if (alive && raw->enabled_ && activeInHierarchy() && !raw->enabledCalled_) {
        raw->enabledCalled_ = true;
        raw->OnEnable();
        if (alive)
          e->QueueStart(raw);
      }
      if (!alive)
        return nullptr;
    }
  }
  return raw;
}

std::string GameObject::Path() const {
  std::string path = name;
  for (const Transform* t = transform_.parent(); t; t = t->parent())
    path = t->gameObject()->name + "/" + path;
  return path;
}

void GameObject::NoteStructureChange() {
  if (Engine* e = Engine::Current())
    e->StructureChanged();
}

void GameObject::OnParentChanged() {
  NoteStructureChange();
  Scene* target = transform_.parent() ? transform_.parent()->gameObject()->scene_ : scene_;
  // The root entry must go while scene_ still names the old scene, because SetSceneRecursive
  // overwrites the only way to that list.
  if (scene_) {
    auto& roots = scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), this);
    if (transform_.parent() && it != roots.end())
      roots.erase(it);
  }
  if (target != scene_)
    SetSceneRecursive(target);
  if (!transform_.parent() && scene_) {
    auto& roots = scene_->roots_;
    if (std::find(roots.begin(), roots.end(), this) == roots.end())
      roots.push_back(this);
  }
}

void GameObject::SetSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (Transform* c : transform_.children())
    c->gameObject()->SetSceneRecursive(scene);
}

int GameObject::RootIndex() const {
  if (!scene_)
    return 0;
  auto& roots = scene_->roots_;
  // An object missing from the list yields the number of roots.
  return static_cast<int>(std::find(roots.begin(), roots.end(), this) - roots.begin());
}

void GameObject::SetRootIndex(int index) {
  if (!scene_)
    return;
  auto& roots = scene_->roots_;
  auto it = std::find(roots.begin(), roots.end(), this);
  if (it == roots.end())
    return;
  roots.erase(it);
  // The index counts the roots left after the erase: with A, B, C, moving A to 1 gives B, A, C. A
  // negative or too large index puts the object last.
  if (index < 0 || index > static_cast<int>(roots.size()))
    index = static_cast<int>(roots.size());
  roots.insert(roots.begin() + index, this);
  NoteStructureChange();
}

}  // namespace ink

namespace ink {

Object* SelectFromObject(GameObject* go, bool wantsGameObject,
                         const std::function<Object*(GameObject*)>& pickComponent) {
  if (!go)
    return nullptr;
  return wantsGameObject ? go : pickComponent(go);
}

}  // namespace ink
