/*
 * Checks that the engine's flat list of active objects stays equal to one searched afresh through
 * the scenes, and that its structure version moves with changes. Describe turns either list into
 * strings, so the two can be compared by value. The table test reads the engine's list, makes one
 * change and reads it again. The version tests compare numbers before and after a change, and
 * between two engines.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"
#include "support/recorder.h"

namespace ink {
namespace {

// Each active object as "name<parent>end", where end names the object after its subtree.
std::vector<std::string> Describe(const std::vector<ActiveNode>& tree) {
  std::vector<std::string> out;
  for (const ActiveNode& node : tree) {
    std::string parent = node.parent < 0 ? "" : tree[size_t(node.parent)].object->name;
    // The last subtree ends at tree.size(), which names no node and gives an empty end. With R1
    // holding A (holding A1) and B, then a root R2, the strings are "R1<>R2", "A<R1>B", "A1<A>B",
    // "B<R1>R2" and "R2<>".
    std::string end = size_t(node.end) < tree.size() ? tree[size_t(node.end)].object->name : "";
    out.push_back(node.object->name + "<" + parent + ">" + end);
  }
  return out;
}

// The same, searched afresh through the scenes' trees.
std::vector<ActiveNode> SearchedTree(Engine& engine) {
  std::vector<ActiveNode> out;
  auto visit = [&](auto&& self, GameObject* go, int parent) -> void {
    // Returning here leaves out the whole subtree, whatever the children's own flags say.
    if (!go->activeSelf())
      return;
    // The index is kept rather than a reference, because the recursive calls push into the same
    // vector and may move its elements.
    int at = int(out.size());
    out.push_back({go, parent, 0});
    for (Transform* child : go->transform().children())
      self(self, child->gameObject(), at);
    out[size_t(at)].end = int(out.size());
  };
  // The order is part of the expected result: roots of the persistent scene follow those of the
  // active one.
  for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (GameObject* root : scene->roots())
      visit(visit, root, -1);
  return out;
}

GameObject* Child(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name);
  go->transform().SetParent(&parent->transform(), false);
  return go;
}

struct Objects {
  GameObject *r1, *a, *a1, *b, *r2;
};

TEST(ActiveTree, FollowsEveryChangeOfTheTreesShape) {
  struct Case {
    const char* what;
    std::function<void(Harness&, Objects&)> change;
    /// Done before the list is first read.
    std::function<void(Objects&)> prepare = [](Objects&) {};
  };
  const Case cases[] = {
      {"an object set inactive", [](Harness&, Objects& o) { o.a->SetActive(false); }},
      {"moved under another",
       [](Harness&, Objects& o) { o.b->transform().SetParent(&o.a1->transform()); }},
      {"made a root", [](Harness&, Objects& o) { o.a1->transform().SetParent(nullptr); }},
      {"moved among its siblings",
       [](Harness&, Objects& o) { o.b->transform().SetSiblingIndex(0); }},
      {"a root moved among the roots",
       [](Harness&, Objects& o) { o.r2->transform().SetSiblingIndex(0); }},
      {"a new root", [](Harness&, Objects&) { GameObject::Create("R3"); }},
      {"a copy", [](Harness&, Objects& o) { Instantiate(o.a, &o.r2->transform()); }},
      {"destroyed at once", [](Harness&, Objects& o) { DestroyImmediate(o.a); }},
      {"destroyed at the end of the frame",
       [](Harness& h, Objects& o) {
         // Destroy only marks the object, so the list changes once the step has ended the frame.
         Destroy(o.a);
         h.Step();
       }},
      {"kept across scene loads", [](Harness&, Objects& o) { DontDestroyOnLoad(o.r1); }},
      {"an inactive object set active", [](Harness&, Objects& o) { o.a->SetActive(true); },
       [](Objects& o) { o.a->SetActive(false); }},
  };
  for (const Case& c : cases) {
    Harness h{test::FixtureOptions()};
    Objects o;
    o.r1 = GameObject::Create("R1");
    o.a = Child("A", o.r1);
    o.a1 = Child("A1", o.a);
    o.b = Child("B", o.r1);
    o.r2 = GameObject::Create("R2");
    c.prepare(o);
    h.Step();
    // Reading the list before the change gives the engine an earlier result that the change has to
    // make stale.
    const std::vector<std::string> before = Describe(h.engine().activeTree());
    ASSERT_EQ(before, Describe(SearchedTree(h.engine()))) << c.what;
    c.change(h, o);
    const std::vector<std::string> after = Describe(SearchedTree(h.engine()));
    // Guards the table itself: a change that left the strings equal would let the next check pass
    // without proving anything.
    EXPECT_NE(after, before) << c.what;
    EXPECT_EQ(Describe(h.engine().activeTree()), after) << c.what;
  }
}

TEST(ActiveTree, ComponentsAddedOrRemovedMoveTheVersion) {
  Harness h{test::FixtureOptions()};
  GameObject* go = GameObject::Create("Holder");
  h.Step();
  uint64_t start = h.engine().structureVersion();
  h.Step();
  EXPECT_EQ(h.engine().structureVersion(), start) << "a frame that changes nothing";
  auto* added = go->AddComponent<test::Recorder>();
  uint64_t withComponent = h.engine().structureVersion();
  EXPECT_NE(withComponent, start);
  Destroy(added);
  h.Step();
  EXPECT_NE(h.engine().structureVersion(), withComponent);
}

// The inner scope ends the first engine before the second goes through the same steps, so a
// version remembered from one run cannot match the next by coincidence.
TEST(ActiveTree, NoTwoEnginesShareAVersion) {
  uint64_t first;
  {
    Harness h{test::FixtureOptions()};
    GameObject::Create("Only");
    first = h.engine().structureVersion();
  }
  Harness h{test::FixtureOptions()};
  GameObject::Create("Only");
  EXPECT_NE(h.engine().structureVersion(), first);
}

}  // namespace
}  // namespace ink
