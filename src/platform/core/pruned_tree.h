#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/game_object.h"

namespace ink {

/// The part of `Engine::activeTree` a walk stops at: the objects that hold something it needs,
/// in hierarchy order. The objects between are left out, so what a walk hands down from a node
/// reaches the nodes under it through `parent`, and `end` lets it close or skip a node's
/// subtree. Kept while the trees keep their shape, so that a frame reads the components it
/// needs without searching for them.
template <class Held>
class PrunedTree {
 public:
  struct Node : Held {
    int parent;  ///< the nearest node above, or -1
    int end;     ///< one past the last node under it
  };

  /// Whether the trees changed shape since the last `Build`. One tree may follow whichever
  /// engine is current: no two engines share a structure version.
  bool Stale(const Engine& engine) const { return version_ != engine.structureVersion(); }

  /// `hold(object, held)` fills in what an active object brings and returns whether it is kept.
  template <class Hold>
  void Build(Engine& engine, Hold&& hold) {
    const std::vector<ActiveNode>& tree = engine.activeTree();
    nodes_.clear();
    // The node each object stands under (its own when it is one), and the nodes before it.
    std::vector<int> under(tree.size());
    std::vector<int> before(tree.size() + 1);
    for (size_t i = 0; i < tree.size(); ++i) {
      before[i] = static_cast<int>(nodes_.size());
      const int parent = tree[i].parent < 0 ? -1 : under[static_cast<size_t>(tree[i].parent)];
      Node node{};
      node.parent = parent;
      if (hold(*tree[i].object, static_cast<Held&>(node))) {
        under[i] = static_cast<int>(nodes_.size());
        nodes_.push_back(node);
      } else {
        under[i] = parent;
      }
    }
    before[tree.size()] = static_cast<int>(nodes_.size());
    for (size_t i = 0; i < tree.size(); ++i)
      if (under[i] == before[i])
        nodes_[static_cast<size_t>(under[i])].end = before[static_cast<size_t>(tree[i].end)];
    version_ = engine.structureVersion();
  }

  const std::vector<Node>& nodes() const { return nodes_; }

 private:
  uint64_t version_ = 0;
  std::vector<Node> nodes_;
};

/// The components of one kind that a tree's nodes hold, kept side by side so that each node
/// names its own as a run.
template <class T>
class ComponentRuns {
 public:
  struct Run {
    uint32_t first;
    uint32_t count;
  };

  void Clear() { items_.clear(); }

  /// Adds the object's components that are a `T`, in their order on it.
  Run Take(GameObject& go) {
    const auto first = static_cast<uint32_t>(items_.size());
    for (auto& c : go.components())
      if (auto* item = dynamic_cast<T*>(c.get()))
        items_.push_back(item);
    return {first, static_cast<uint32_t>(items_.size()) - first};
  }

  std::span<T* const> Of(Run run) const { return {items_.data() + run.first, run.count}; }

 private:
  std::vector<T*> items_;
};

}  // namespace ink
