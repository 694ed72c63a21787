#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "platform/core/pruned_tree.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

struct Named {
  std::string name;
};
using Tree = PrunedTree<Named>;

// Objects whose names begin with a capital are kept; the others only stand between them.
int Follow(Tree& tree, Engine& engine) {
  int asked = 0;
  if (tree.Stale(engine))
    tree.Build(engine, [&](GameObject& go, Named& held) {
      ++asked;
      held.name = go.name;
      return std::isupper(static_cast<unsigned char>(go.name[0])) != 0;
    });
  return asked;
}

// Each node as "name<parent>end", where end names the node after its subtree.
std::vector<std::string> Describe(const Tree& tree) {
  const std::vector<Tree::Node>& nodes = tree.nodes();
  std::vector<std::string> out;
  for (const Tree::Node& node : nodes) {
    std::string parent = node.parent < 0 ? "" : nodes[size_t(node.parent)].name;
    std::string end = size_t(node.end) < nodes.size() ? nodes[size_t(node.end)].name : "";
    out.push_back(node.name + "<" + parent + ">" + end);
  }
  return out;
}

GameObject* Make(const std::string& name, GameObject* parent) {
  GameObject* go = GameObject::Create(name);
  if (parent)
    go->transform().SetParent(&parent->transform(), false);
  return go;
}

struct Objects {
  GameObject *a, *b, *c, *d, *e, *f, *g, *h;
};

// a { B { c { D }, e }, F }, G { h }: a pruned root, a kept node under a pruned one, and
// subtrees that end in pruned objects.
Objects MakeScene() {
  Objects s;
  s.a = Make("a", nullptr);
  s.b = Make("B", s.a);
  s.c = Make("c", s.b);
  s.d = Make("D", s.c);
  s.e = Make("e", s.b);
  s.f = Make("F", s.a);
  s.g = Make("G", nullptr);
  s.h = Make("h", s.g);
  return s;
}

TEST(PrunedTree, KeepsWhatTheWalksNeedAndIsBuiltAgainOnlyWhenTheTreesChangeShape) {
  Harness h{test::FixtureOptions()};
  Objects s = MakeScene();
  h.Step();
  Tree tree;
  EXPECT_EQ(Follow(tree, h.engine()), 8);
  EXPECT_EQ(Describe(tree), (std::vector<std::string>{"B<>F", "D<B>F", "F<>G", "G<>"}));
  h.Step();
  EXPECT_EQ(Follow(tree, h.engine()), 0) << "a frame that changed nothing";
  s.c->SetActive(false);
  EXPECT_EQ(Follow(tree, h.engine()), 6);
  EXPECT_EQ(Describe(tree), (std::vector<std::string>{"B<>F", "F<>G", "G<>"}));
  s.d->transform().SetParent(&s.h->transform(), false);
  Follow(tree, h.engine());
  EXPECT_EQ(Describe(tree), (std::vector<std::string>{"B<>F", "F<>G", "G<>", "D<G>"}));
}

}  // namespace
}  // namespace ink
