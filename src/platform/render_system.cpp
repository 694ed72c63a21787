/*
 * Draws one frame of the scenes through SDL. `RenderSystem` calls `RenderFrame`, which lays out
 * the canvases, clears the target and has `BuildDrawList` fill a list that is then flushed.
 * `SceneWalk` goes through the object trees depth first and gives the list an order and an alpha
 * before each renderer adds to it. The target renderer, the present flag and the overlay live in
 * one static `Output`, set through `RenderOutput`; without a renderer, the system draws nothing.
 */
#include "platform/render_system.h"

#include <SDL.h>

#include "platform/alpha_group.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/run_state.h"
#include "platform/text_raster.h"
#include "platform/ui.h"
#include "platform/ui_system.h"

namespace ink {

namespace {
struct Output {
  SDL_Renderer* renderer = nullptr;
  bool present = false;
  std::function<void(DrawList&)> overlay;
};

Output& RenderOutputState() {
  static Output out;
  return out;
}
// Only the overlay belongs to a run; the renderer and the present flag outlive the reset.
INK_RUN_STATE_RESET([] { RenderOutputState().overlay = nullptr; });

// The overlay goes above every world sorting layer.
constexpr int32_t kOverlayLayer = 1 << 30;

class SceneWalk {
 public:
  explicit SceneWalk(DrawList& list) : list_(list) {}

  void Visit(GameObject* go, bool inUi, int32_t canvasOrder, float alpha) {
    // An inactive object hides its whole subtree, since the walk stops before its children.
    if (!go->activeSelf())
      return;
    int64_t index = counter_++;
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->enabled()) {
      inUi = true;
      // A nested canvas replaces the inherited order, whereas alpha multiplies: a group of 0.5
      // inside another of 0.5 draws at 0.25.
      canvasOrder = canvas->sortingOrder;
    }
    if (auto* group = go->GetComponent<AlphaGroup>(); group && group->enabled())
      alpha *= group->alpha;
    bool drew = false;
    for (auto& c : go->components()) {
      auto* r = dynamic_cast<Renderer*>(c.get());
      if (!r || !r->enabled())
        continue;
      SetOrder(r, inUi, canvasOrder, index, alpha);
      r->Draw(list_);
      drew = true;
    }
    for (Transform* child : go->transform().children())
      Visit(child->gameObject(), inUi, canvasOrder, alpha);
    if (!drew)
      return;
    // Reverse order nests the calls: components A and B run A, B, children, B, A. Order and alpha
    // are set again because the children have changed them on the list.
    for (auto it = go->components().rbegin(); it != go->components().rend(); ++it) {
      auto* r = dynamic_cast<Renderer*>(it->get());
      if (!r || !r->enabled())
        continue;
      SetOrder(r, inUi, canvasOrder, index, alpha);
      r->DrawAfterChildren(list_);
    }
  }

 private:
  void SetOrder(Renderer* r, bool inUi, int32_t canvasOrder, int64_t index, float alpha) {
    // Inside a canvas the renderer's own sorting layer and order are ignored; the canvas order and
    // the position in the walk decide.
    if (inUi)
      list_.SetOrder({DrawSpace::kUi, canvasOrder, 0, index});
    else
      list_.SetOrder(
          {DrawSpace::kWorld, SortingLayerIndex(r->sortingLayerName), r->sortingOrder, index});
    list_.SetAlpha(alpha);
  }

  DrawList& list_;
  int64_t counter_ = 0;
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
    // Outside the check, so that cached text also ages when there is no renderer.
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
}  // namespace RenderOutput

void BuildDrawList(Engine& engine, DrawList& list) {
  SceneWalk walk(list);
  // One walk covers both scenes, so its counter gives persistent objects higher indices than
  // active-scene ones.
  for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (GameObject* root : scene->roots())
      walk.Visit(root, false, 0, 1);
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
  // Clamped first, as converting an out-of-range float to `Uint8` is undefined; 0.5 becomes 128.
  auto channel = [](float c) { return Uint8(std::clamp(c, 0.0f, 1.0f) * 255 + 0.5f); };
  SDL_SetRenderDrawColor(renderer, channel(bg.r), channel(bg.g), channel(bg.b), 255);
  SDL_RenderSetClipRect(renderer, nullptr);
  SDL_RenderClear(renderer);
  // Shared by all calls and given its real view by `Reset`, so an overlay must not call
  // `RenderFrame`.
  static DrawList list(View{});
  list.Reset(Camera::MainView(width, height));
  BuildDrawList(engine, list);
  list.Flush(renderer);
  list.Clear();
}

}  // namespace ink
