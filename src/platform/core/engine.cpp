/*
 * Runs the life of objects and components, scene switches and the frame loop. Destroy and the
 * scene load requests only queue work for EndOfFrame, while queued Start calls run before each
 * fixed step and again before Update. Hooks may create or destroy objects, so the walks here use
 * snapshots of Ref, and removed entries stay as null slots until EndOfFrame compacts the lists.
 * Changes to the tree made here call StructureChanged, because activeTree rebuilds only when the
 * version has moved.
 */
#include "platform/core/engine.h"

#include <algorithm>

#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"
#include "platform/content/template_builder.h"
#include "platform/input/input.h"

namespace ink {

namespace {
Engine* current_engine = nullptr;

// Shared by every engine, so that a list kept by the version of one never passes for the trees
// of the next.
uint64_t last_structure_version = 0;

struct SystemEntry {
  const char* name;
  int order;
  SystemFactory factory;
};

std::vector<SystemEntry>& SystemFactories() {
  static std::vector<SystemEntry> factories;
  return factories;
}

// Binary search that relies on ids ascending through the list. A null slot counts as not less than
// the key, which can steer the search left of the real entry, so callers check the hit and fall
// back to a linear scan.
template <class T>
auto FindById(std::vector<T>& list, uint64_t id) {
  return std::lower_bound(list.begin(), list.end(), id,
                          [](const T& item, uint64_t key) { return item && item->id() < key; });
}

std::optional<Json> LoadSceneJson(const std::string& name) {
  auto file = Resources::Locate("scenes/" + name, {".json"});
  if (!file) {
    LogError("scene '{}' not found", name);
    return std::nullopt;
  }
  auto text = Resources::ReadFile(*file);
  auto doc = text ? ParseJson(*text) : std::nullopt;
  if (!doc || !doc->is_object()) {
    LogError("{}: scene '{}' is not a readable JSON object", file->string(), name);
    return std::nullopt;
  }
  return doc;
}
}  // namespace

bool RegisterSystem(const char* name, int order, SystemFactory factory) {
  SystemFactories().push_back({name, order, std::move(factory)});
  return true;
}

Engine::Engine()
    : active_(std::make_unique<Scene>("")),
      persistent_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  // Set before the factories run, so a system can already reach the engine through Current().
  current_engine = this;
  StructureChanged();
  auto factories = SystemFactories();
  // Works on a copy of the registered list; the stable sort keeps registration order among systems
  // of equal order.
  std::stable_sort(factories.begin(), factories.end(),
                   [](const SystemEntry& a, const SystemEntry& b) { return a.order < b.order; });
  for (auto& f : factories)
    systems_.push_back(f.factory());
  for (auto& s : systems_)
    s->SceneCreated(*active_);
}

Engine::~Engine() {
  // Everything goes as in a scene switch, so hooks still find the engine.
  for (auto& s : systems_)
    s->SceneUnloading(*active_);
  for (auto* scene : {active_.get(), persistent_.get()}) {
    // A copy, because DestroyNow erases each root from the scene's own list.
    auto roots = scene->roots_;
    for (GameObject* r : roots)
      DestroyNow(r);
  }
  routines_.StopAllOf(nullptr);
  systems_.clear();
  objects_.clear();
  // An engine created later may have taken over as current; in that case it stays current.
  if (current_engine == this)
    current_engine = nullptr;
}

Engine* Engine::Current() {
  return current_engine;
}

// ---------------------------------------------------------------------------------------------
// Objects

void Engine::RegisterObject(std::unique_ptr<GameObject> go) {
  objects_.push_back(std::move(go));
}

void Engine::RegisterComponent(Component* c) {
  components_.push_back(c);
  StructureChanged();
}

void Engine::StructureChanged() {
  structureVersion_ = ++last_structure_version;
}

// Flattens the active objects into a list with each parent before its children, rebuilt only after
// a structure change. Each node stores its parent's index (-1 for a root) and the index just past
// its subtree. For a root A with children B and C, and D under B, the order is A, B, D, C with
// ends 4, 3, 3, 4. An inactive object drops its whole branch.
const std::vector<ActiveNode>& Engine::activeTree() {
  if (activeTreeVersion_ == structureVersion_)
    return activeTree_;
  activeTree_.clear();
  auto visit = [&](auto&& self, GameObject* go, int parent) -> void {
    if (!go->activeSelf())
      return;
    const int at = static_cast<int>(activeTree_.size());
    activeTree_.push_back({go, parent, 0});
    for (Transform* child : go->transform().children())
      self(self, child->gameObject(), at);
    // Goes through the index, since the push_back calls of the recursion may have moved the nodes
    // in memory.
    activeTree_[static_cast<size_t>(at)].end = static_cast<int>(activeTree_.size());
  };
  for (Scene* scene : {active_.get(), persistent_.get()})
    for (GameObject* root : scene->roots_)
      visit(visit, root, -1);
  activeTreeVersion_ = structureVersion_;
  return activeTree_;
}

GameObject* Engine::CreateObject(const std::string& name) {
  std::unique_ptr<GameObject> go(new GameObject());
  GameObject* raw = go.get();
  raw->name = name;
  RegisterObject(std::move(go));
  raw->scene_ = active_.get();
  active_->roots_.push_back(raw);
  StructureChanged();
  return raw;
}

// The copy is first entered as a root of the active scene, then parented, then placed. Activation
// comes last, so Awake and OnEnable already see the final parent, position and rotation. Under an
// inactive parent the hooks wait until the copy becomes active.
GameObject* Engine::Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
  GameObject* copy = TemplateBuilder::Clone(this, original, nullptr);
  if (!copy)
    return nullptr;
  copy->SetSceneRecursive(active_.get());
  active_->roots_.push_back(copy);
  StructureChanged();
  if (parent)
    copy->transform().SetParent(parent, false);
  copy->transform().SetPosition(position);
  copy->transform().SetRotation(rotation);
  if (copy->activeInHierarchy())
    Activate(copy);
  return copy;
}

// Sets no position or rotation of its own, so the copy keeps the transform values that Clone gave
// it.
GameObject* Engine::Instantiate(GameObject* original, Transform* parent) {
  if (!original)
    return nullptr;
  GameObject* copy = TemplateBuilder::Clone(this, original, nullptr);
  if (!copy)
    return nullptr;
  copy->SetSceneRecursive(active_.get());
  active_->roots_.push_back(copy);
  StructureChanged();
  if (parent)
    copy->transform().SetParent(parent, false);
  if (copy->activeInHierarchy())
    Activate(copy);
  return copy;
}

void Engine::Destroy(GameObject* go) {
  if (!go || go->isTemplate() || go->destroyPending_)
    return;
  // The mark makes repeated requests harmless; the object stays alive until the queue is drained
  // in EndOfFrame.
  go->destroyPending_ = true;
  pendingDestroy_.emplace_back(go);
}

void Engine::Destroy(Component* c) {
  if (!c || c->destroyed_)
    return;
  // Components have no pending mark, so one may be queued twice; the second Ref is empty by the
  // time it is reached.
  pendingDestroy_.emplace_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (go && !go->isTemplate())
    DestroyNow(go);
}

void Engine::DestroyImmediate(Component* c) {
  if (c && c->gameObject() && !c->gameObject()->isTemplate())
    DestroyComponentNow(c);
}

GameObject* Engine::Find(std::string_view name) const {
  for (auto& go : objects_)
    if (go && go->name == name && go->activeInHierarchy())
      return go.get();
  return nullptr;
}

void Engine::DontDestroyOnLoad(GameObject* go) {
  if (!go || go->isTemplate())
    return;
  // Scenes list only roots, so the whole tree containing the object moves, not just the object
  // passed in.
  while (go->transform().parent())
    go = go->transform().parent()->gameObject();
  if (go->scene_ == persistent_.get())
    return;
  if (go->scene_) {
    auto& roots = go->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  }
  go->SetSceneRecursive(persistent_.get());
  persistent_->roots_.push_back(go);
  StructureChanged();
}

// ---------------------------------------------------------------------------------------------
// Activation and destruction

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_)
    return;
  // Stops a component that is disabled and enabled again before its Start from being queued twice.
  c->startQueued_ = true;
  pendingStart_.emplace_back(c);
}

// Runs Awake and OnEnable for one component before going on to the next, then descends to the
// children. A component's OnEnable can therefore run before the Awake of a later one on the same
// object. Each step checks again that the object is alive and active, as the previous hook may
// have changed that.
void Engine::Activate(GameObject* go) {
  Ref<GameObject> alive(go);
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components_)
    comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c || c->destroyed_ || !alive || !go->activeInHierarchy())
      continue;
    if (!c->awake_) {
      // Set before the hook so that SetEnabled(true) inside Awake takes effect at once; the
      // enabledCalled_ test below then prevents a second OnEnable.
      c->awake_ = true;
      c->Awake();
    }
    if (ref && c->enabled_ && !c->enabledCalled_ && alive && go->activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->OnEnable();
      if (ref)
        QueueStart(c);
    }
  }
  if (!alive || !go->activeInHierarchy())
    return;
  std::vector<Ref<GameObject>> children;
  for (Transform* t : go->transform().children())
    children.emplace_back(t->gameObject());
  for (auto& child : children)
    if (child && child->activeSelf() && child->activeInHierarchy())
      Activate(child.get());
}

// Routines stop even on disabled components, but OnDisable goes only to those whose OnEnable ran,
// which keeps the two hooks paired.
void Engine::Deactivate(GameObject* go) {
  Ref<GameObject> alive(go);
  std::vector<Ref<Component>> comps;
  for (auto& c : go->components_)
    comps.emplace_back(c.get());
  for (auto& ref : comps) {
    Component* c = ref.get();
    if (!c)
      continue;
    routines_.StopAllOf(c);
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
  if (!alive)
    return;
  std::vector<Ref<GameObject>> children;
  for (Transform* t : go->transform().children())
    children.emplace_back(t->gameObject());
  for (auto& child : children)
    if (child && child->activeSelf())
      Deactivate(child.get());
}

// Nulls the slot instead of erasing it, because ForEachComponent may be walking the list by index
// and an erase would make it skip an entry.
void Engine::ForgetComponent(Component* c) {
  auto it = FindById(components_, c->id());
  if (it != components_.end() && *it == c) {
    *it = nullptr;
  } else {
    auto lin = std::find(components_.begin(), components_.end(), c);
    if (lin != components_.end())
      *lin = nullptr;
  }
  compactNeeded_ = true;
}

void Engine::DestroyComponentNow(Component* c) {
  if (c->destroyed_)
    return;
  GameObject* go = c->owner_;
  routines_.StopAllOf(c);
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  // Set after OnDisable and before OnDestroy, so an attempt by OnDestroy to destroy the same
  // component returns at the top.
  c->destroyed_ = true;
  StructureChanged();
  if (c->awake_)
    c->OnDestroy();
  // Catches routines that OnDisable started after the first stop.
  routines_.StopAllOf(c);
  // Must come before the erase below, which deletes the component, while its id can still be read.
  ForgetComponent(c);
  auto& list = go->components_;
  auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
  if (it != list.end())
    list.erase(it);
}

// Destroys a tree in passes: OnDisable for all of it, then OnDestroy for all of it, then unlinking
// and deletion. No object of the tree is deleted until the hook passes are over, so OnDestroy can
// still reach its parent or children.
void Engine::DestroyNow(GameObject* go) {
  if (!go || go->destroyed_)
    return;
  // Collect the tree first: hooks below may change the hierarchy.
  std::vector<GameObject*> tree;
  auto collect = [&](auto&& self, GameObject* g) -> void {
    tree.push_back(g);
    for (Transform* c : g->transform().children())
      self(self, c->gameObject());
  };
  collect(collect, go);

  bool wasActive = go->activeInHierarchy();
  std::vector<Ref<GameObject>> refs(tree.begin(), tree.end());
  // The whole tree is marked before any hook runs, so a hook that destroys another object of the
  // same tree returns at once.
  for (GameObject* g : tree)
    g->destroyed_ = true;
  StructureChanged();
  for (auto& ref : refs) {
    GameObject* g = ref.get();
    if (!g)
      continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_)
      comps.emplace_back(c.get());
    for (auto& cref : comps) {
      Component* c = cref.get();
      if (!c)
        continue;
      routines_.StopAllOf(c);
      if (wasActive && c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  }
  for (auto& ref : refs) {
    GameObject* g = ref.get();
    if (!g)
      continue;
    std::vector<Ref<Component>> comps;
    for (auto& c : g->components_)
      comps.emplace_back(c.get());
    for (auto& cref : comps) {
      Component* c = cref.get();
      if (!c || c->destroyed_)
        continue;
      c->destroyed_ = true;
      if (c->awake_)
        c->OnDestroy();
      routines_.StopAllOf(c);
    }
  }

  // Detach the root of the destroyed tree, then delete every object of it.
  go->transform().DetachFromParent();
  if (go->scene_) {
    auto& roots = go->scene_->roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), go), roots.end());
  }
  for (auto& ref : refs) {
    GameObject* g = ref.get();
    if (!g)
      continue;
    for (auto& c : g->components_)
      ForgetComponent(c.get());
    // Objects are deleted one by one, parents first, so the links between them are cut before the
    // first goes.
    g->transform().children_.clear();
    g->transform().parent_ = nullptr;
  }
  for (auto& ref : refs) {
    GameObject* g = ref.get();
    if (!g)
      continue;
    auto it = FindById(objects_, g->id());
    if (it == objects_.end() || it->get() != g)
      it = std::find_if(objects_.begin(), objects_.end(), [g](auto& p) { return p.get() == g; });
    // Deletes the object but leaves its slot, so other entries keep their positions until
    // EndOfFrame.
    if (it != objects_.end())
      it->reset();
  }
  StructureChanged();
  compactNeeded_ = true;
}

void Engine::EndOfFrame() {
  // Destruction can ask for more destruction; drain until none is left.
  while (!pendingDestroy_.empty()) {
    // Taking the batch out lets hooks queue more destruction without disturbing this loop; the
    // outer loop picks it up.
    auto batch = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& ref : batch) {
      Object* o = ref.get();
      if (!o)
        continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(c);
    }
  }

  // Frame raises progress to 0.9 only after this check. An operation requested during frame 5 thus
  // switches at the end of frame 6 at the earliest, and later if allowSceneActivation is held
  // false.
  if (pendingAsync_ && pendingAsync_->progress >= 0.9f && pendingAsync_->allowSceneActivation) {
    auto op = std::move(pendingAsync_);
    // Cleared before the switch, so that a load requested by a hook of the new scene is kept for a
    // later frame.
    pendingAsync_.reset();
    SwitchScene(op->sceneName);
    op->progress = 1;
    op->isDone = true;
  } else if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SwitchScene(name);
  }

  // Done after the frame's component loops, when shifting entries is harmless to them. Both
  // erasures keep the remaining order, which FindById needs.
  if (compactNeeded_) {
    std::erase(components_, nullptr);
    std::erase_if(objects_, [](auto& p) { return !p; });
    compactNeeded_ = false;
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes

bool Engine::LoadScene(const std::string& name) {
  if (!Resources::Locate("scenes/" + name, {".json"})) {
    LogError("scene '{}' not found", name);
    return false;
  }
  // The latest request wins: a plain load drops a pending asynchronous one, and LoadSceneAsync
  // clears a pending plain one.
  pendingScene_ = name;
  pendingAsync_.reset();
  return true;
}

std::shared_ptr<AsyncOperation> Engine::LoadSceneAsync(const std::string& name) {
  auto op = std::make_shared<AsyncOperation>();
  op->sceneName = name;
  if (!Resources::Locate("scenes/" + name, {".json"})) {
    LogError("scene '{}' not found", name);
    // Marked done at once, so code waiting on the operation does not wait forever for a scene that
    // was not found.
    op->isDone = true;
    return op;
  }
  pendingAsync_ = op;
  pendingScene_.clear();
  return op;
}

bool Engine::LoadSceneNow(const std::string& name) {
  if (!Resources::Locate("scenes/" + name, {".json"})) {
    LogError("scene '{}' not found", name);
    return false;
  }
  SwitchScene(name);
  return true;
}

void Engine::SwitchScene(const std::string& name) {
  // Read before anything is torn down, so a missing or unreadable file leaves the current scene
  // running.
  auto doc = LoadSceneJson(name);
  if (!doc)
    return;

  for (auto& s : systems_)
    s->SceneUnloading(*active_);
  // Only the active scene's roots are destroyed; objects moved to the persistent scene survive the
  // switch.
  auto roots = active_->roots_;
  for (GameObject* r : roots)
    DestroyNow(r);
  // Drops queued starts whose components are gone and keeps those of surviving objects.
  pendingStart_.erase(
      std::remove_if(pendingStart_.begin(), pendingStart_.end(), [](auto& r) { return !r; }),
      pendingStart_.end());
  active_ = std::make_unique<Scene>(name);
  StructureChanged();
  for (auto& s : systems_)
    s->SceneCreated(*active_);

  std::string file = "scenes/" + name + ".json";
  // The builder's pending links point into the parsed document, so `doc` has to live until
  // ResolveLinks has run.
  TemplateBuilder builder(this, file);
  std::vector<GameObject*> built;
  auto objects = doc->find("objects");
  if (objects != doc->end() && objects->is_array()) {
    for (const Json& node : *objects) {
      GameObject* root = builder.Build(node, nullptr);
      if (!root)
        continue;
      root->SetSceneRecursive(active_.get());
      active_->roots_.push_back(root);
      StructureChanged();
      built.push_back(root);
    }
  } else {
    LogError("{}: a scene needs an \"objects\" list", file);
  }
  // Links are resolved once every root exists, and hooks run only after that, so an Awake can use
  // a link to an object listed later in the file.
  builder.ResolveLinks(&active_->roots_, true);
  // Waking one root may destroy another, hence Refs.
  std::vector<Ref<GameObject>> refs(built.begin(), built.end());
  for (auto& r : refs)
    if (r && r->activeInHierarchy())
      Activate(r.get());
}

// ---------------------------------------------------------------------------------------------
// Frame loop

template <class F>
void Engine::ForEachComponent(F&& f) {
  // The count is fixed up front, so components added by a hook wait for the next pass. Indexing
  // stays valid when such an addition reallocates the list.
  size_t n = components_.size();
  for (size_t i = 0; i < n && i < components_.size(); ++i) {
    Component* c = components_[i];
    // Requiring started_ keeps a component from getting an update before its Start.
    if (c && c->started_ && c->enabledCalled_ && !c->destroyed_)
      f(c);
  }
}

void Engine::RunPendingStarts() {
  // Loops until the queue is empty, so a component enabled by another's Start also starts in this
  // call.
  while (!pendingStart_.empty()) {
    auto batch = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& ref : batch) {
      Component* c = ref.get();
      if (!c)
        continue;
      // Cleared even when Start is skipped below, so a component disabled while waiting can be
      // queued again by its next OnEnable.
      c->startQueued_ = false;
      if (c->started_ || !c->enabledCalled_ || c->destroyed_)
        continue;
      c->started_ = true;
      c->Start();
    }
  }
}

void Engine::RunFixedStep() {
  inFixedStep_ = true;
  // Gives components created in the previous fixed step their Start before their first
  // FixedUpdate.
  RunPendingStarts();
  ForEachComponent([](Component* c) { c->FixedUpdate(); });
  for (auto& s : systems_)
    s->PhysicsStep(kFixedStepTicks / float(kTicksPerSecond));
  gameTicks_ += kFixedStepTicks;
  inFixedStep_ = false;
}

void Engine::Frame(int64_t frameTicks) {
  if (frameTicks < 0)
    frameTicks = 0;
  ++frameCount_;
  realTicks_ += frameTicks;
  unscaledDelta_ = static_cast<float>(TicksToSeconds(frameTicks));
  // Time scale affects game time only; realTicks_ and unscaledDelta_ keep the unscaled frame
  // length.
  int64_t scaled = static_cast<int64_t>(static_cast<double>(frameTicks) * timeScale_);
  delta_ = static_cast<float>(TicksToSeconds(scaled));

  Input::BeginFrame();
  for (auto& s : systems_)
    s->AfterInput();

  // Fixed steps advance game time in whole steps; the frame's game time is what they left.
  int64_t gameBefore = gameTicks_;
  fixedAccumulator_ += scaled;
  int steps = 0;
  while (fixedAccumulator_ >= kFixedStepTicks) {
    // At the cap the backlog is thrown away, so a slow frame does not burden the next ones. With a
    // step of 20 ticks and a cap of 3, an accumulator of 90 runs three steps and drops the other
    // 30.
    if (steps == maxFixedStepsPerFrame) {
      fixedAccumulator_ = 0;
      break;
    }
    fixedAccumulator_ -= kFixedStepTicks;
    RunFixedStep();
    ++steps;
  }
  // Replaces what the steps added. With game time 1000, 10 ticks left over, 50 new ones and a step
  // of 20, three steps bring the clock to 1060, and this sets it to 1050.
  gameTicks_ = gameBefore + scaled;

  RunPendingStarts();
  ForEachComponent([](Component* c) { c->Update(); });
  // Routines resume between Update and LateUpdate, so LateUpdate sees what they changed.
  routines_.ResumeDue(gameTicks_, realTicks_);
  ForEachComponent([](Component* c) { c->LateUpdate(); });
  for (auto& s : systems_)
    s->Render();
  EndOfFrame();

  if (pendingAsync_ && pendingAsync_->progress < 0.9f)
    pendingAsync_->progress = 0.9f;
}

void Engine::SendApplicationFocus(bool focused) {
  // Reaches only started, enabled components, as ForEachComponent skips the rest.
  ForEachComponent([focused](Component* c) { c->OnApplicationFocus(focused); });
}

void Engine::SendApplicationPause(bool paused) {
  ForEachComponent([paused](Component* c) { c->OnApplicationPause(paused); });
}

// ---------------------------------------------------------------------------------------------
// Shorthands

GameObject* Instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  // These free functions act on the current engine; without one they do nothing, and Instantiate
  // returns nullptr.
  Engine* e = Engine::Current();
  return e ? e->Instantiate(original, position, rotation, parent) : nullptr;
}
GameObject* Instantiate(GameObject* original, Transform* parent) {
  Engine* e = Engine::Current();
  return e ? e->Instantiate(original, parent) : nullptr;
}
void Destroy(GameObject* go) {
  if (Engine* e = Engine::Current())
    e->Destroy(go);
}
void Destroy(Component* c) {
  if (Engine* e = Engine::Current())
    e->Destroy(c);
}
void DestroyImmediate(GameObject* go) {
  if (Engine* e = Engine::Current())
    e->DestroyImmediate(go);
}
void DestroyImmediate(Component* c) {
  if (Engine* e = Engine::Current())
    e->DestroyImmediate(c);
}
void DontDestroyOnLoad(GameObject* go) {
  if (Engine* e = Engine::Current())
    e->DontDestroyOnLoad(go);
}

}  // namespace ink
