/*
 * Exercises objects, components, transforms and references through a harness that runs frames on
 * demand. Recorders write their hooks into one shared log, and tests compare that log or the
 * recorders' counters after stepping. What happens within a call, such as waking, is checked
 * before a step; what waits for a frame, such as Start or a plain Destroy, is checked after it.
 */
#include <gtest/gtest.h>

#include "platform/base/layers.h"
#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"
#include "support/recorder.h"

namespace ink {
namespace {

using test::HookLog;
using test::Recorder;

// The hook log is shared by the tests, so SetUp empties it; otherwise entries from an earlier test
// would break the exact comparisons.
class ObjectModel : public ::testing::Test {
 protected:
  void SetUp() override { HookLog().clear(); }
  Harness h{test::FixtureOptions()};
};

Recorder* AddRecorder(GameObject* go, const std::string& label) {
  auto r = std::make_unique<Recorder>();
  // The label has to be set before the component is added, because Awake and OnEnable run inside
  // AddComponent on an active object and already log it. The object takes ownership, and the
  // returned pointer is only borrowed.
  r->label = label;
  return static_cast<Recorder*>(go->AddComponent(std::move(r)));
}

TEST_F(ObjectModel, HooksRunInEngineOrder) {
  GameObject* go = GameObject::Create("A");
  AddRecorder(go, "a");
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  h.Step();
  EXPECT_EQ(HookLog().back(), "a:Start");
  // Switching off and on adds an OnDisable and an OnEnable but no second Awake or Start, and
  // destroying the active object disables it before OnDestroy.
  go->SetActive(false);
  go->SetActive(true);
  Destroy(go);
  h.Step();
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:OnDisable",
                                                 "a:OnEnable", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(ObjectModel, InactiveObjectWakesOnFirstActivationAndStartsBeforeItsFirstUpdate) {
  GameObject* go = GameObject::Create("Late");
  go->SetActive(false);
  Recorder* r = AddRecorder(go, "late");
  // Frames pass without a single hook while the object is inactive; Awake is held back until the
  // first activation, not just Start.
  h.Step(3);
  EXPECT_TRUE(HookLog().empty());
  EXPECT_EQ(r->updates, 0);
  go->SetActive(true);
  EXPECT_EQ(HookLog(), (std::vector<std::string>{"late:Awake", "late:OnEnable"}));
  h.Step();
  EXPECT_EQ(HookLog().back(), "late:Start");
  EXPECT_EQ(r->updates, 1);
}

TEST_F(ObjectModel, StartRunsBeforeTheFirstFixedStep) {
  GameObject* go = GameObject::Create("F");
  Recorder* r = AddRecorder(go, "f");
  // Starts at -1 so that the later check for 0 also proves that Start ran.
  int fixedAtStart = -1;
  r->onStart = [&](Recorder& self) { fixedAtStart = self.fixedUpdates; };
  h.SetFrameSeconds(0.05);
  h.Step();
  EXPECT_EQ(fixedAtStart, 0);
  // The 0.05 s frame is long enough for two fixed steps, and both come after Start in that same
  // frame.
  EXPECT_EQ(r->fixedUpdates, 2);
}

TEST_F(ObjectModel, DestroyWaitsForTheEndOfTheFrameButDestroyImmediateDoesNot) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Ref<GameObject> ra(a), rb(b);
  Recorder* killer = AddRecorder(GameObject::Create("Killer"), "k");
  bool aAliveInFrame = false;
  killer->onUpdate = [&](Recorder&) {
    if (!ra)
      return;
    Destroy(ra.get());
    // Inside the frame the reference still reads as alive, and only destroyPending tells that the
    // object is on its way out.
    aAliveInFrame = static_cast<bool>(ra) && ra->destroyPending();
  };
  h.Step();
  EXPECT_TRUE(aAliveInFrame);
  EXPECT_FALSE(ra);
  DestroyImmediate(b);
  EXPECT_FALSE(rb);
  EXPECT_EQ(GameObject::Find("B"), nullptr);
}

// Destroying the parent takes the child and its component along. The references are typed as
// object, component and base component, and they must turn empty together, including the one
// converted from another Ref.
TEST_F(ObjectModel, RefReadsEmptyAfterItsTargetIsDestroyed) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child");
  child->transform().SetParent(&parent->transform());
  Recorder* r = AddRecorder(child, "c");
  Ref<GameObject> toChild(child);
  Ref<Recorder> toComponent(r);
  Ref<Component> asBase = toComponent;
  EXPECT_EQ(toComponent->label, "c");
  Destroy(parent);
  EXPECT_TRUE(toChild);
  h.Step();
  EXPECT_FALSE(toChild);
  EXPECT_FALSE(toComponent);
  EXPECT_FALSE(asBase);
  EXPECT_EQ(toComponent.get(), nullptr);
  EXPECT_TRUE(toComponent == nullptr);
}

TEST_F(ObjectModel, DestroyingAComponentLeavesItsObject) {
  GameObject* go = GameObject::Create("Keep");
  Ref<Recorder> r(AddRecorder(go, "gone"));
  // No step follows: the component has logged OnDestroy and can't be looked up by the time the
  // call returns.
  DestroyImmediate(r.get());
  EXPECT_FALSE(r);
  EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(HookLog().back(), "gone:OnDestroy");
}

TEST_F(ObjectModel, DefaultsAndTagsAndLayers) {
  GameObject* go = GameObject::Create("T");
  EXPECT_EQ(go->tag(), "Untagged");
  go->SetTag("");
  EXPECT_EQ(go->tag(), "Untagged");
  go->SetTag("Collision");
  EXPECT_TRUE(go->CompareTag("Collision"));
  // Two layers with different names have different numbers, and an unknown name gives -1 rather
  // than some default layer.
  EXPECT_EQ(Layers::NameToLayer("Drawing"), 14);
  EXPECT_NE(Layers::NameToLayer("OnDraw"), 14);
  EXPECT_GE(Layers::NameToLayer("OnDraw"), 0);
  EXPECT_EQ(Layers::NameToLayer("Nope"), -1);
}

TEST_F(ObjectModel, WorldTransformFollowsParentsAndSiblingOrderChanges) {
  GameObject* root = GameObject::Create("Root");
  root->transform().SetLocalPosition({1, 2, 0});
  root->transform().SetLocalEulerAngles({0, 0, 90});
  root->transform().SetLocalScale({2, 2, 1});
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  a->transform().SetParent(&root->transform(), false);
  b->transform().SetParent(&root->transform(), false);
  a->transform().SetLocalPosition({1, 0, 0});
  // Scale is applied first, then rotation, then translation: local (1, 0) becomes (2, 0), a
  // quarter turn makes it (0, 2), and the root's (1, 2) moves it to (1, 4).
  Vec3 p = a->transform().position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 4, 1e-5);
  EXPECT_NEAR(a->transform().eulerAngles().z, 90, 1e-3);

  // Setting a world position has to undo the parent's transform. The offset (4, 3) from the root,
  // turned back by 90 degrees and halved, gives a local position of (1.5, -2).
  a->transform().SetPosition({5, 5, 0});
  EXPECT_NEAR(a->transform().position().x, 5, 1e-5);
  EXPECT_NEAR(a->transform().position().y, 5, 1e-5);

  EXPECT_EQ(root->transform().GetChild(0), &a->transform());
  a->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(0), &b->transform());
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);

  // Keeping the world pose when moving to the root.
  a->transform().SetParent(nullptr, true);
  // Without a parent, local and world values are the same, so the position reads 5 and the scale
  // takes over the root's factor of 2.
  EXPECT_NEAR(a->transform().localPosition().x, 5, 1e-5);
  EXPECT_NEAR(a->transform().localScale().x, 2, 1e-5);
}

TEST_F(ObjectModel, HalfTurnAboutTheVerticalAxisMirrorsHorizontally) {
  GameObject* go = GameObject::Create("M");
  go->transform().SetLocalEulerAngles({0, 180, 0});
  Vec3 right = go->transform().right();
  EXPECT_NEAR(right.x, -1, 1e-5);
  EXPECT_NEAR(go->transform().up().y, 1, 1e-5);
  // The half turn negates x and leaves y alone, so (2, 1) lands on (-2, 1).
  Vec3 p = go->transform().TransformPoint({2, 1, 0});
  EXPECT_NEAR(p.x, -2, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
}

// Compares what the rotations do to a vector, not the angles, because different angle triples can
// describe the same rotation.
TEST(EulerAngles, RoundTripThroughRotations) {
  const Vec3 cases[] = {{0, 0, 0},    {0, 0, 45},   {0, 180, 0},
                        {30, 60, 10}, {0, 180, 30}, {10, 350, 270}};
  for (const Vec3& e : cases) {
    Quat q = Quat::FromEuler(e);
    Quat back = Quat::FromEuler(q.ToEuler());
    Vec3 v{0.3f, -1.2f, 0.7f};
    Vec3 a = q.Rotate(v), b = back.Rotate(v);
    EXPECT_NEAR(a.x, b.x, 1e-4) << e.x << "," << e.y << "," << e.z;
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
  }
}

TEST_F(ObjectModel, ComponentLookupsInParentAndChildren) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid");
  GameObject* leaf = GameObject::Create("Leaf");
  mid->transform().SetParent(&root->transform());
  leaf->transform().SetParent(&mid->transform());
  Recorder* r = AddRecorder(leaf, "leaf");
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), r);
  // The search upwards begins at the object itself, so the leaf finds its own component.
  EXPECT_EQ(leaf->GetComponentInParent<Recorder>(), r);
  EXPECT_EQ(root->GetComponent<Recorder>(), nullptr);
  // Only the middle object is switched off, yet the leaf below it counts as inactive too. The
  // default search and Find by name pass over it, while the search with true and the harness's
  // path lookup still reach it.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Recorder>(true), r);
  EXPECT_EQ(GameObject::Find("Leaf"), nullptr);
  EXPECT_EQ(h.Find("Root/Mid/Leaf"), leaf);
}

TEST_F(ObjectModel, HooksMayDestroyTheirOwnObjectAndOthers) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  Ref<GameObject> rb(b);
  Recorder* ra = AddRecorder(a, "a");
  AddRecorder(b, "b");
  // Both objects are removed while the engine is still running Start hooks. The recorder's own
  // object goes last, since self must not be used after that call. The second frame shows that the
  // engine carries on without them.
  ra->onStart = [&](Recorder& self) {
    DestroyImmediate(rb.get());
    DestroyImmediate(self.gameObject());
  };
  h.Step(2);
  EXPECT_FALSE(rb);
  EXPECT_EQ(GameObject::Find("A"), nullptr);
}

}  // namespace
}  // namespace ink
