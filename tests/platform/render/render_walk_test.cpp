/*
 * Checks in which order, space and alpha the objects of a scene are drawn, and that this is still
 * right after the scene changes. A probe renderer on the objects writes a line to a shared log
 * when drawn and another after its children, so the log reads like nested brackets. Each case
 * builds a small scene, walks it once, makes one change and walks it again; the second log is
 * compared with the expected one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "platform/render/alpha_group.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui.h"
#include "support/fixtures.h"

namespace ink {
namespace {

// One log for all probes, kept in a function static so that the component needs no pointer to the
// test.
std::vector<std::string>& WalkLog() {
  static std::vector<std::string> log;
  return log;
}

// The hierarchy order of the probe drawn last. It must be reset before each walk, or the first
// probe would be compared with the end of the walk before.
int64_t& LastDrawnAt() {
  static int64_t last;
  return last;
}

// Logs "name space alpha" when drawn and "/name" after its children, and checks that the
// hierarchy order grows from one object to the next and is kept for the after-children pass.
class WalkProbe : public Renderer {
  INK_COMPONENT(WalkProbe)
 public:
  void Draw(DrawList& list) override {
    drawnAt = list.order().hierarchy;
    // Strictly greater, so two objects sharing one order fail as well.
    EXPECT_GT(drawnAt, LastDrawnAt()) << name();
    LastDrawnAt() = drawnAt;
    // The alpha is cut to a whole percentage: a group at 0.25 logs 25.
    WalkLog().push_back(name() + (list.order().space == DrawSpace::kUi ? " ui " : " world ") +
                        std::to_string(int(list.alpha() * 100)));
  }
  void DrawAfterChildren(DrawList& list) override {
    EXPECT_EQ(list.order().hierarchy, drawnAt) << name();
    WalkLog().push_back("/" + name());
  }
  // Set in Draw and read in DrawAfterChildren, so the second call can be matched to the first.
  int64_t drawnAt = -1;
};

struct Objects {
  GameObject *a, *b, *c, *d, *e, *u, *v;
};

// Without a parent the object stays a root. With probe false it has no renderer and leaves no
// lines of its own in the log, though its children still do.
GameObject* Make(const std::string& name, GameObject* parent, bool probe = true) {
  GameObject* go = GameObject::Create(name);
  if (parent)
    go->transform().SetParent(&parent->transform(), false);
  if (probe)
    go->AddComponent<WalkProbe>();
  return go;
}

// A { B (half alpha) { C }, D (draws nothing) { E } }, then the canvas U { V }.
Objects MakeScene() {
  Objects s;
  s.a = Make("A", nullptr);
  s.b = Make("B", s.a);
  s.b->AddComponent<AlphaGroup>()->alpha = 0.5f;
  s.c = Make("C", s.b);
  s.d = Make("D", s.a, false);
  s.e = Make("E", s.d);
  s.u = Make("U", nullptr);
  s.u->AddComponent<Canvas>();
  s.v = Make("V", s.u);
  return s;
}

std::vector<std::string> Walk(Engine& engine) {
  WalkLog().clear();
  // Below any valid order, so a first object at 0 passes.
  LastDrawnAt() = -1;
  DrawList list(View{});
  // The probes write their log while the list is being built; nothing has to be flushed to a
  // screen.
  BuildDrawList(engine, list);
  std::vector<std::string> out = WalkLog();
  return out;
}

TEST(RenderWalk, DrawsTheTreesAsTheyAreAfterEveryChange) {
  using Log = std::vector<std::string>;
  const Log v = {"V ui 100", "/V"};
  // Appends the canvas part, which is the same in every case that leaves U and V alone.
  auto withUi = [&](Log world) {
    Log out = std::move(world);
    out.push_back("U ui 100");
    out.insert(out.end(), v.begin(), v.end());
    out.push_back("/U");
    return out;
  };
  struct Case {
    const char* what;
    std::function<void(Objects&)> change;
    Log expected;
  };
  // Some results are easy to misread. Moving E under C takes its alpha from 100 to 50, because B's
  // group fades all that lies below it. Disabling C's renderer removes its two lines and nothing
  // else. Disabling the Canvas component does not hide U and V: they are drawn in world space
  // instead.
  const Case cases[] = {
      {"unchanged", [](Objects&) {},
       withUi({"A world 100", "B world 50", "C world 50", "/C", "/B", "E world 100", "/E", "/A"})},
      {"a subtree set inactive", [](Objects& s) { s.b->SetActive(false); },
       withUi({"A world 100", "E world 100", "/E", "/A"})},
      {"siblings reordered", [](Objects& s) { s.d->transform().SetSiblingIndex(0); },
       withUi({"A world 100", "E world 100", "/E", "B world 50", "C world 50", "/C", "/B", "/A"})},
      {"moved under the faded object",
       [](Objects& s) { s.e->transform().SetParent(&s.c->transform()); },
       withUi({"A world 100", "B world 50", "C world 50", "E world 50", "/E", "/C", "/B", "/A"})},
      {"a renderer disabled", [](Objects& s) { s.c->GetComponent<WalkProbe>()->SetEnabled(false); },
       withUi({"A world 100", "B world 50", "/B", "E world 100", "/E", "/A"})},
      {"a renderer added", [](Objects& s) { s.d->AddComponent<WalkProbe>(); },
       withUi({"A world 100", "B world 50", "C world 50", "/C", "/B", "D world 100", "E world 100",
               "/E", "/D", "/A"})},
      {"a subtree destroyed", [](Objects& s) { DestroyImmediate(s.b); },
       withUi({"A world 100", "E world 100", "/E", "/A"})},
      {"the fade changed", [](Objects& s) { s.b->GetComponent<AlphaGroup>()->alpha = 0.25f; },
       withUi({"A world 100", "B world 25", "C world 25", "/C", "/B", "E world 100", "/E", "/A"})},
      {"the canvas disabled",
       [](Objects& s) { s.u->GetComponent<Canvas>()->SetEnabled(false); },
       {"A world 100", "B world 50", "C world 50", "/C", "/B", "E world 100", "/E", "/A",
        "U world 100", "V world 100", "/V", "/U"}},
      {"the roots reordered",
       [](Objects& s) { s.u->transform().SetSiblingIndex(0); },
       {"U ui 100", "V ui 100", "/V", "/U", "A world 100", "B world 50", "C world 50", "/C", "/B",
        "E world 100", "/E", "/A"}},
  };
  for (const Case& c : cases) {
    // A new harness and scene for each case, so no change carries over into the next.
    Harness h{test::FixtureOptions()};
    Objects s = MakeScene();
    h.Step();
    // The log of this walk is thrown away. It is there so that the change meets a scene that has
    // already been drawn once; without it, anything kept from an earlier walk would go untested.
    Walk(h.engine());
    c.change(s);
    EXPECT_EQ(Walk(h.engine()), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace ink
