#include "platform/render/render_system.h"

#include <SDL.h>

#include <optional>
#include <span>
#include <vector>

#include "platform/base/run_state.h"
#include "platform/core/engine.h"
#include "platform/core/pruned_tree.h"
#include "platform/input/input.h"
#include "platform/physics/physics_body.h"
#include "platform/render/alpha_group.h"
#include "platform/render/camera.h"
#include "platform/render/text_raster.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_system.h"

namespace ink {

namespace {
struct Output {
  SDL_Renderer* renderer = nullptr;
  bool present = false;
  bool interpolation = true;
  std::function<void(DrawList&)> overlay;
};

Output& RenderOutputState() {
  static Output out;
  return out;
}
INK_RUN_STATE_RESET([] {
  RenderOutputState().overlay = nullptr;
  RenderOutputState().interpolation = true;
});

// The overlay goes above every world sorting layer.
constexpr int32_t kOverlayLayer = 1 << 30;

// Everything an object is drawn with that its children take over.
struct DrawInheritance {
  bool inUi = false;
  int32_t canvasOrder = 0;
  float alpha = 1;
  Affine motion;
};

// What the walk stops at: the objects that draw, and those that change how the objects under
// them are drawn.
struct DrawHeld {
  Canvas* canvas;
  AlphaGroup* group;
  Rigidbody2D* body;
  ComponentRuns<Renderer>::Run renderers;
};

class DrawTree {
 public:
  using Node = PrunedTree<DrawHeld>::Node;

  void Refresh(Engine& engine) {
    if (!tree_.Stale(engine))
      return;
    renderers_.Clear();
    tree_.Build(engine, [this](GameObject& go, DrawHeld& held) {
      held.canvas = go.GetComponent<Canvas>();
      held.group = go.GetComponent<AlphaGroup>();
      held.body = go.GetComponent<Rigidbody2D>();
      held.renderers = renderers_.Take(go);
      return held.canvas || held.group || held.body || held.renderers.count;
    });
  }

  const std::vector<Node>& nodes() const { return tree_.nodes(); }
  std::span<Renderer* const> RenderersOf(const Node& node) const {
    return renderers_.Of(node.renderers);
  }

 private:
  PrunedTree<DrawHeld> tree_;
  ComponentRuns<Renderer> renderers_;
};

class SceneWalk {
 public:
  /// `fraction` is how far game time is between two physics steps; nullopt draws every body
  /// at the pose of the last step.
  SceneWalk(DrawList& list, std::optional<float> fraction) : list_(list), fraction_(fraction) {}

  void Walk(const DrawTree& tree) {
    const std::vector<DrawTree::Node>& nodes = tree.nodes();
    with_.resize(nodes.size());
    // Nodes that drew wait here for their after-children pass, innermost on top.
    open_.clear();
    for (size_t i = 0; i < nodes.size(); ++i) {
      const DrawTree::Node& node = nodes[i];
      while (!open_.empty() && nodes[open_.back()].end <= static_cast<int>(i))
        CloseTop(tree);
      DrawInheritance with =
          node.parent < 0 ? DrawInheritance{} : with_[static_cast<size_t>(node.parent)];
      if (node.canvas && node.canvas->enabled()) {
        with.inUi = true;
        with.canvasOrder = node.canvas->sortingOrder;
      }
      if (node.group && node.group->enabled())
        with.alpha *= node.group->alpha;
      // A moving body is drawn where it is between two steps, and all that hangs under it.
      if (fraction_ && !with.inUi && node.body && node.body->enabled())
        if (std::optional<Affine> motion = node.body->DrawMotion(*fraction_))
          with.motion = *motion;
      with_[i] = with;
      bool drew = false;
      for (Renderer* r : tree.RenderersOf(node)) {
        if (!r->enabled())
          continue;
        SetOrder(r, with, static_cast<int64_t>(i));
        r->Draw(list_);
        drew = true;
      }
      if (drew)
        open_.push_back(i);
    }
    while (!open_.empty())
      CloseTop(tree);
  }

 private:
  void CloseTop(const DrawTree& tree) {
    const size_t i = open_.back();
    open_.pop_back();
    std::span<Renderer* const> renderers = tree.RenderersOf(tree.nodes()[i]);
    for (auto it = renderers.rbegin(); it != renderers.rend(); ++it) {
      if (!(*it)->enabled())
        continue;
      SetOrder(*it, with_[i], static_cast<int64_t>(i));
      (*it)->DrawAfterChildren(list_);
    }
  }

  void SetOrder(Renderer* r, const DrawInheritance& with, int64_t index) {
    if (with.inUi)
      list_.SetOrder({DrawSpace::kUi, with.canvasOrder, 0, index});
    else
      list_.SetOrder(
          {DrawSpace::kWorld, SortingLayerIndex(r->sortingLayerName), r->sortingOrder, index});
    list_.SetAlpha(with.alpha);
    list_.SetMotion(with.motion);
  }

  DrawList& list_;
  std::optional<float> fraction_;
  std::vector<DrawInheritance> with_;
  std::vector<size_t> open_;
};

class RenderSystem : public EngineSystem {
 public:
  void Render() override {
    Output& out = RenderOutputState();
    if (out.renderer) {
      RenderFrame(*Engine::Current(), out.renderer, Screen::width(), Screen::height());
      if (out.present)
        SDL_RenderPresent(out.renderer);
    }
    TextRaster::EndFrame();
  }
};

[[maybe_unused]] const bool kRenderSystemRegistered =
    RegisterSystem("render", 1000, [] { return std::make_unique<RenderSystem>(); });
}  // namespace

namespace RenderOutput {
void Set(SDL_Renderer* renderer, bool present) {
  RenderOutputState().renderer = renderer;
  RenderOutputState().present = present;
}
SDL_Renderer* renderer() {
  return RenderOutputState().renderer;
}
void SetOverlay(std::function<void(DrawList&)> overlay) {
  RenderOutputState().overlay = std::move(overlay);
}
void SetInterpolation(bool on) {
  RenderOutputState().interpolation = on;
}
}  // namespace RenderOutput

void BuildDrawList(Engine& engine, DrawList& list) {
  std::optional<float> fraction;
  if (RenderOutputState().interpolation)
    fraction = engine.fixedStepFraction();
  // One process draws one engine at a time; the tree is keyed by a version no other engine
  // shares.
  static DrawTree tree;
  tree.Refresh(engine);
  SceneWalk(list, fraction).Walk(tree);
  // The overlay shows the colliders as the physics world holds them, at the last step.
  list.SetMotion({});
  if (RenderOutputState().overlay) {
    list.SetOrder({DrawSpace::kWorld, kOverlayLayer, 0, 0});
    list.SetAlpha(1);
    RenderOutputState().overlay(list);
  }
}

void RenderFrame(Engine& engine, SDL_Renderer* renderer, int width, int height) {
  LayoutCanvases(engine);
  Camera* cam = Camera::main();
  Color bg = cam ? cam->backgroundColor : Color{0, 0, 0, 1};
  auto channel = [](float c) { return Uint8(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f); };
  SDL_SetRenderDrawColor(renderer, channel(bg.r), channel(bg.g), channel(bg.b), 255);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderClear(renderer);
  static DrawList list(View{});
  list.Reset(Camera::MainView(width, height));
  BuildDrawList(engine, list);
  list.Flush(renderer);
  list.Clear();
}

}  // namespace ink
