#pragma once

// core: objects, transforms, components and their field lists, operations named in scene
// files, routines, time and the engine's frame loop. Uses base; loads scenes through content
// and reads the frame's input from input.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/game_object.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace ink {

class Engine;

/// A loaded scene: its name and its root objects in sibling order.
class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<GameObject*>& roots() const { return roots_; }

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  std::vector<GameObject*> roots_;
};

/// One active object of the scenes' trees (see `Engine::activeTree`).
struct ActiveNode {
  GameObject* object;
  /// The entry of its parent, or -1 for a root.
  int parent;
  /// One past the entry of its last descendant.
  int end;
};

/// A scene load in the background; the switch waits while `allowSceneActivation` is false.
struct AsyncOperation {
  std::string sceneName;
  bool allowSceneActivation = true;
  bool isDone = false;
  /// 0 until loaded, 0.9 while held back, 1 once switched.
  float progress = 0;
};

/// A facility that the frame loop drives (physics, input back-ends, UI, rendering...).
/// Systems register a factory once; every engine creates its own set, ordered by `order`.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// After input is read, before any component's update: UI presses are dispatched here.
  virtual void AfterInput() {}
  /// After the components' `FixedUpdate` of one step.
  virtual void PhysicsStep(float /*step*/) {}
  /// After `LateUpdate`, when a frame is drawn.
  virtual void Render() {}
  /// Before the objects of `scene` are destroyed on a switch.
  virtual void SceneUnloading(Scene&) {}
  /// A new active scene exists; its objects are not built yet.
  virtual void SceneCreated(Scene&) {}
};

using SystemFactory = std::function<std::unique_ptr<EngineSystem>()>;
/// Registers a system factory; lower `order` runs first in every hook.
bool RegisterSystem(const char* name, int order, SystemFactory factory);

/// The engine of one run: objects, scenes, time, routines and the frame loop.
class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine of the running boot, or nullptr.
  static Engine* Current();

  /// Runs one frame of `frameTicks` of real time.
  void Frame(int64_t frameTicks);

  // Scenes.
  Scene& activeScene() { return *active_; }
  /// The objects kept across scene loads.
  Scene& persistentScene() { return *persistent_; }
  /// Switches to the scene at the end of the frame; false when its file cannot be loaded.
  bool LoadScene(const std::string& name);
  /// Loads in the background; the switch comes at the end of the frame in which it is loaded
  /// and allowed.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  /// Builds and starts the first scene now (used at boot).
  bool LoadSceneNow(const std::string& name);
  /// Keeps a root object (and its children) across scene loads.
  void DontDestroyOnLoad(GameObject* go);

  // Objects.
  GameObject* CreateObject(const std::string& name);
  /// Copies an object or a template into the active scene.
  GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);
  GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
  /// Destroys at the end of the frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  /// Destroys now; a routine may destroy its own owner this way.
  void DestroyImmediate(GameObject* go);
  void DestroyImmediate(Component* c);
  GameObject* Find(std::string_view name) const;
  template <class T>
  T* FindObjectOfType() const;
  /// Every live object in creation order.
  const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

  /// Moves whenever the scenes' trees change shape: an object is made, destroyed, moved in the
  /// hierarchy or set active or inactive, or a component is added or removed. What is derived
  /// from the trees each frame (the draw walk, the UI's layout and hit targets) is kept until
  /// it moves. No two engines of a process ever hold the same value.
  uint64_t structureVersion() const { return structureVersion_; }
  void StructureChanged();
  /// The active objects of the active scene, then of the kept one: each tree depth-first in
  /// sibling order, an inactive object's subtree left out. Rebuilt when `structureVersion`
  /// has moved, so that the frame's walks need not search the trees again.
  const std::vector<ActiveNode>& activeTree();

  // Time.
  int64_t gameTicks() const { return gameTicks_; }
  int64_t realTicks() const { return realTicks_; }
  float deltaTime() const {
    return inFixedStep_ ? kFixedStepTicks / float(kTicksPerSecond) : delta_;
  }
  float unscaledDeltaTime() const { return unscaledDelta_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  int64_t frameCount() const { return frameCount_; }
  /// How far game time has gone from the last physics step towards the next, 0 to 1: the part
  /// of a step that waits in the accumulator. Drawing blends the last two steps' poses by it.
  float fixedStepFraction() const {
    return static_cast<float>(static_cast<double>(fixedAccumulator_) / kFixedStepTicks);
  }
  /// At most this many physics steps run in one frame; the backlog beyond is dropped.
  int maxFixedStepsPerFrame = 8;
  int targetFrameRate = -1;

  RoutineScheduler& routines() { return routines_; }

  /// Finds a system of type T, or nullptr.
  template <class T>
  T* GetSystem() const {
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get()))
        return t;
    return nullptr;
  }

  /// Tells every active component that the app gained or lost focus, or paused.
  void SendApplicationFocus(bool focused);
  void SendApplicationPause(bool paused);

 private:
  friend class GameObject;
  friend class Component;
  friend class TemplateBuilder;

  void RegisterObject(std::unique_ptr<GameObject> go);
  void RegisterComponent(Component* c);
  void QueueStart(Component* c);
  void RunPendingStarts();
  void RunFixedStep();
  template <class F>
  void ForEachComponent(F&& f);
  void Activate(GameObject* go);
  void Deactivate(GameObject* go);
  void DestroyNow(GameObject* go);
  void DestroyComponentNow(Component* c);
  void EndOfFrame();
  void SwitchScene(const std::string& name);
  void Forget(GameObject* go);
  void ForgetComponent(Component* c);

  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> persistent_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  RoutineScheduler routines_;
  std::string pendingScene_;
  std::shared_ptr<AsyncOperation> pendingAsync_;
  int64_t gameTicks_ = 0;
  int64_t realTicks_ = 0;
  int64_t fixedAccumulator_ = 0;
  int64_t frameCount_ = 0;
  float delta_ = 0;
  float unscaledDelta_ = 0;
  float timeScale_ = 1;
  bool inFixedStep_ = false;
  bool compactNeeded_ = false;
  uint64_t structureVersion_ = 0;
  uint64_t activeTreeVersion_ = 0;
  std::vector<ActiveNode> activeTree_;
};

template <class T>
T* Engine::FindObjectOfType() const {
  for (auto& go : objects_)
    if (go && go->activeInHierarchy())
      if (T* t = go->GetComponent<T>())
        return t;
  return nullptr;
}

/// Shorthands for the running engine.
GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Transform* parent = nullptr);
void Destroy(GameObject* go);
void Destroy(Component* c);
void DestroyImmediate(GameObject* go);
void DestroyImmediate(Component* c);
void DontDestroyOnLoad(GameObject* go);

}  // namespace ink
