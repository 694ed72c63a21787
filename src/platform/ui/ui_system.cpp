#include "platform/ui/ui_system.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/pruned_tree.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_scroll.h"

namespace ink {

namespace {
// The objects that lay the UI out: canvases, and rectangles that may be under one. Whether a
// canvas is enabled is read each frame.
struct LayoutHeld {
  Canvas* canvas;
  RectTransform* rect;
};

class LayoutTree {
 public:
  void Refresh(Engine& engine) {
    if (!tree_.Stale(engine))
      return;
    tree_.Build(engine, [](GameObject& go, LayoutHeld& held) {
      held.canvas = go.GetComponent<Canvas>();
      held.rect = go.GetComponent<RectTransform>();
      return held.canvas || held.rect;
    });
  }

  // Under an enabled canvas the rectangles are laid out, parents first; a canvas under another
  // is one of its rectangles.
  void Lay() {
    const std::vector<Node>& nodes = tree_.nodes();
    inCanvas_.resize(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      const Node& node = nodes[i];
      bool parentIn = node.parent >= 0 && inCanvas_[static_cast<size_t>(node.parent)];
      if (parentIn) {
        if (node.rect)
          node.rect->UpdateLayout();
        inCanvas_[i] = true;
      } else if (node.canvas && node.canvas->enabled()) {
        node.canvas->FitToScreen();
        inCanvas_[i] = true;
      } else {
        inCanvas_[i] = false;
      }
    }
  }

 private:
  using Node = PrunedTree<LayoutHeld>::Node;
  PrunedTree<LayoutHeld> tree_;
  std::vector<bool> inCanvas_;
};

template <class T>
T* InParents(GameObject* go) {
  for (Transform* t = &go->transform(); t; t = t->parent())
    if (T* c = t->gameObject()->GetComponent<T>(); c && c->enabled())
      return c;
  return nullptr;
}

// The objects a press can land on and those that decide whether it may: canvases, canvas
// groups and graphics.
struct HitHeld {
  Canvas* canvas;
  CanvasGroup* group;
  ComponentRuns<Graphic>::Run graphics;
};

class HitTree {
 public:
  using Node = PrunedTree<HitHeld>::Node;

  void Refresh(Engine& engine) {
    if (!tree_.Stale(engine))
      return;
    graphics_.Clear();
    tree_.Build(engine, [this](GameObject& go, HitHeld& held) {
      held.canvas = go.GetComponent<Canvas>();
      held.group = go.GetComponent<CanvasGroup>();
      held.graphics = graphics_.Take(go);
      return held.canvas || held.group || held.graphics.count;
    });
  }

  const std::vector<Node>& nodes() const { return tree_.nodes(); }
  std::span<Graphic* const> GraphicsOf(const Node& node) const {
    return graphics_.Of(node.graphics);
  }

 private:
  PrunedTree<HitHeld> tree_;
  ComponentRuns<Graphic> graphics_;
};

// The graphics a press can land on, in drawing order (the last is on top).
class HitList {
 public:
  explicit HitList(const HitTree& tree) {
    const std::vector<HitTree::Node>& nodes = tree.nodes();
    struct State {
      bool inUi;
      int32_t order;
    };
    std::vector<State> states(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
      const HitTree::Node& node = nodes[i];
      State state = node.parent < 0 ? State{false, 0} : states[static_cast<size_t>(node.parent)];
      if (node.canvas && node.canvas->enabled())
        state = {true, node.canvas->sortingOrder};
      // A group that lets presses through hides everything under it from them.
      if (node.group && node.group->enabled() && !node.group->blocksRaycasts) {
        i = static_cast<size_t>(node.end) - 1;
        continue;
      }
      states[i] = state;
      if (state.inUi)
        for (Graphic* g : tree.GraphicsOf(node))
          if (g->enabled() && g->raycastTarget)
            entries_.push_back({state.order, g});
    }
    std::stable_sort(entries_.begin(), entries_.end(),
                     [](const Entry& a, const Entry& b) { return a.canvasOrder < b.canvasOrder; });
  }

  Graphic* TopmostAt(Vec2 screen) const {
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (Hits(it->graphic, screen))
        return it->graphic;
    return nullptr;
  }

 private:
  struct Entry {
    int32_t canvasOrder;
    Graphic* graphic;
  };

  static bool Hits(Graphic* g, Vec2 screen) {
    RectTransform* rt = g->rectTransform();
    if (!rt || !rt->ContainsScreenPoint(screen))
      return false;
    for (Transform* t = &g->transform(); t; t = t->parent())
      if (auto* mask = t->gameObject()->GetComponent<RectMask>();
          mask && mask->enabled() && !mask->ContainsScreenPoint(screen))
        return false;
    return true;
  }

  std::vector<Entry> entries_;
};

// Presses go to the button under the finger when it goes down, and count when it comes up
// over the same button; a finger that moves far enough inside a scroll view drags it instead.
class UiSystem : public EngineSystem {
 public:
  void AfterInput() override {
    Engine& engine = *Engine::Current();
    LayoutCanvases(engine);
    // The hit list is made only for a touch that begins or ends or a wheel turn, and again
    // after a press, which may change the UI.
    hits_.reset();
    Wheel(engine);
    int count = Input::uiTouchCount();
    if (count == 0 && presses_.empty())
      return;
    std::vector<int> seen;
    for (int i = 0; i < count; ++i) {
      Touch t = Input::GetUiTouch(i);
      seen.push_back(t.fingerId);
      if (Handle(engine, t))
        hits_.reset();
    }
    // A finger that vanished without an end (the multi-touch switch) lets go quietly.
    std::erase_if(presses_, [&](Press& p) {
      if (std::find(seen.begin(), seen.end(), p.finger) != seen.end())
        return false;
      Release(p);
      return true;
    });
  }

 private:
  struct Press {
    int finger;
    Ref<Button> button;
    Ref<ScrollRect> scroll;
    Vec2 start;
    bool dragging = false;
  };

  static float DragThreshold() { return std::max(8.0f, 0.012f * float(Screen::height())); }

  Press* Find(int finger) {
    for (Press& p : presses_)
      if (p.finger == finger)
        return &p;
    return nullptr;
  }

  static void Release(Press& p) {
    if (p.button)
      p.button->SetPressed(false);
    if (p.dragging && p.scroll)
      p.scroll->EndDrag();
  }

  const HitList& Hits(Engine& engine) {
    if (!hits_) {
      hitTree_.Refresh(engine);
      hits_.emplace(hitTree_);
    }
    return *hits_;
  }

  /// The wheel scrolls the scroll view under the pointer, and nothing where there is none.
  void Wheel(Engine& engine) {
    Vec2 notches = Input::wheelDelta();
    if (notches.x == 0 && notches.y == 0)
      return;
    Graphic* hit = Hits(engine).TopmostAt(Input::wheelPosition());
    if (ScrollRect* scroll = hit ? InParents<ScrollRect>(hit->gameObject()) : nullptr)
      scroll->ScrollWheel(notches);
  }

  /// True when a button was pressed.
  bool Handle(Engine& engine, const Touch& t) {
    Press* press = Find(t.fingerId);
    switch (t.phase) {
      case TouchPhase::kBegan: {
        if (press)
          break;
        Graphic* hit = Hits(engine).TopmostAt(t.position);
        if (Canvas* canvas = hit ? InParents<Canvas>(hit->gameObject()) : nullptr;
            canvas && canvas->blocksGameInput)
          Input::Claim(t.fingerId);
        Button* button = hit ? InParents<Button>(hit->gameObject()) : nullptr;
        ScrollRect* scroll = hit ? InParents<ScrollRect>(hit->gameObject()) : nullptr;
        bool live = button && button->IsInteractable();
        EventSystem::SetSelectedGameObject(live ? button->gameObject() : nullptr);
        if (live)
          button->SetPressed(true);
        presses_.push_back({t.fingerId, live ? button : nullptr, scroll, t.position});
        break;
      }
      case TouchPhase::kMoved:
      case TouchPhase::kStationary:
        if (!press || !press->scroll)
          break;
        if (!press->dragging && Vec2::Distance(t.position, press->start) > DragThreshold()) {
          press->dragging = true;
          press->scroll->BeginDrag();
          if (press->button)
            press->button->SetPressed(false);
          press->button.Reset();
        }
        if (press->dragging)
          press->scroll->DragBy(t.deltaPosition);
        break;
      case TouchPhase::kEnded:
      case TouchPhase::kCanceled: {
        if (!press)
          break;
        Press done = *press;
        std::erase_if(presses_, [&](const Press& p) { return p.finger == t.fingerId; });
        Release(done);
        if (t.phase == TouchPhase::kEnded && !done.dragging && done.button &&
            done.button->IsInteractable()) {
          Graphic* hit = Hits(engine).TopmostAt(t.position);
          if (hit && InParents<Button>(hit->gameObject()) == done.button.get()) {
            done.button->Press();
            return true;
          }
        }
        break;
      }
    }
    return false;
  }

  std::vector<Press> presses_;
  HitTree hitTree_;
  std::optional<HitList> hits_;
};

[[maybe_unused]] const bool kUiSystemRegistered =
    RegisterSystem("ui", 100, [] { return std::make_unique<UiSystem>(); });
}  // namespace

void LayoutCanvases(Engine& engine) {
  // One process lays out one engine at a time; the tree is keyed by a version no other engine
  // shares.
  static LayoutTree tree;
  tree.Refresh(engine);
  tree.Lay();
}

}  // namespace ink
