#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace ink {

class Scene;
class GameObject;
struct TemplateSource;

namespace Resources {
GameObject* LoadTemplate(const std::string& path);
std::shared_ptr<const TemplateSource> SourceOf(const GameObject* templateObject);
}  // namespace Resources

/// An object of a scene (or of a template): a name, tag, layer, active flag, transform, and its
/// components. Created through `GameObject::Create`, `Instantiate`, or a scene or template file.
class GameObject : public Object {
 public:
  ~GameObject() override;

  /// A new empty object at the root of the active scene, active.
  static GameObject* Create(const std::string& name = "GameObject");
  /// The first active object (in creation order) with exactly this name, or nullptr.
  static GameObject* Find(std::string_view name);

  std::string name;

  const std::string& tag() const { return tag_; }
  /// Sets the tag; an empty tag reads as "Untagged".
  void SetTag(const std::string& tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  void SetLayer(int layer);

  bool activeSelf() const { return activeSelf_; }
  /// Active itself and all its ancestors, and in a scene (template objects never are).
  bool activeInHierarchy() const;
  void SetActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  /// The scene the object belongs to, or nullptr for a template object.
  Scene* scene() const { return scene_; }
  bool isTemplate() const { return templateObject_; }
  /// True once `Destroy` was asked for (the object goes at the end of the frame).
  bool destroyPending() const { return destroyPending_; }

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  /// Searches this object, then its descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  /// Searches this object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* AddComponent();
  /// Attaches `component`; it wakes at once when the object is active.
  Component* AddComponent(std::unique_ptr<Component> component);
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// The object's path from its root, for diagnostics ("Level/Rock").
  std::string Path() const;

 private:
  friend class Transform;
  friend class Engine;
  friend class Component;
  friend class TemplateBuilder;
  friend GameObject* Resources::LoadTemplate(const std::string& path);
  friend std::shared_ptr<const TemplateSource> Resources::SourceOf(const GameObject*);
  GameObject();

  /// Tells the engine that the trees changed shape (see `Engine::structureVersion`).
  void NoteStructureChange();
  void OnParentChanged();
  /// Runs the hooks after the hierarchy's activity may have changed from `wasActive`.
  void ApplyActivationChange(bool wasActive);
  int RootIndex() const;
  void SetRootIndex(int index);
  void SetSceneRecursive(Scene* scene);

  Transform transform_{this};
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool templateObject_ = false;
  bool destroyPending_ = false;
  bool destroyed_ = false;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<const TemplateSource> templateSource_;
};

template <class T>
T* FindComponentOfType(GameObject* go) {
  return go ? go->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponent() const {
  for (const auto& c : components_) {
    if (c->destroyed_)
      continue;
    if (auto* t = dynamic_cast<T*>(c.get()))
      return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_)
      out.push_back(t);
  return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy() && !templateObject_)
    return nullptr;
  if (T* t = GetComponent<T>())
    return t;
  for (Transform* c : transform_.children()) {
    GameObject* child = c->gameObject();
    if (!includeInactive && !child->activeSelf())
      continue;
    if (T* t = child->GetComponentInChildren<T>(includeInactive))
      return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy() && !templateObject_)
    return out;
  for (T* t : GetComponents<T>())
    out.push_back(t);
  for (Transform* c : transform_.children()) {
    GameObject* child = c->gameObject();
    if (!includeInactive && !child->activeSelf())
      continue;
    for (T* t : child->GetComponentsInChildren<T>(includeInactive))
      out.push_back(t);
  }
  return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>())
      return c;
  return nullptr;
}

template <class T>
T* GameObject::AddComponent() {
  return static_cast<T*>(AddComponent(std::make_unique<T>()));
}

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace ink
