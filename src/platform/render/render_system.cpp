#include "platform/render/render_system.h"

#include <SDL.h>

#include <optional>

#include "platform/base/run_state.h"
#include "platform/core/engine.h"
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

class SceneWalk {
 public:
  /// `fraction` is how far game time is between two physics steps; nullopt draws every body
  /// at the pose of the last step.
  SceneWalk(DrawList& list, std::optional<float> fraction) : list_(list), fraction_(fraction) {}

  void Visit(GameObject* go, DrawInheritance with) {
    if (!go->activeSelf())
      return;
    int64_t index = counter_++;
    if (auto* canvas = go->GetComponent<Canvas>(); canvas && canvas->enabled()) {
      with.inUi = true;
      with.canvasOrder = canvas->sortingOrder;
    }
    if (auto* group = go->GetComponent<AlphaGroup>(); group && group->enabled())
      with.alpha *= group->alpha;
    // A moving body is drawn where it is between two steps, and all that hangs under it.
    if (fraction_ && !with.inUi)
      if (auto* body = go->GetComponent<Rigidbody2D>(); body && body->enabled())
        if (std::optional<Affine> motion = body->DrawMotion(*fraction_))
          with.motion = *motion;
    bool drew = false;
    for (auto& c : go->components()) {
      auto* r = dynamic_cast<Renderer*>(c.get());
      if (!r || !r->enabled())
        continue;
      SetOrder(r, with, index);
      r->Draw(list_);
      drew = true;
    }
    for (Transform* child : go->transform().children())
      Visit(child->gameObject(), with);
    if (!drew)
      return;
    for (auto it = go->components().rbegin(); it != go->components().rend(); ++it) {
      auto* r = dynamic_cast<Renderer*>(it->get());
      if (!r || !r->enabled())
        continue;
      SetOrder(r, with, index);
      r->DrawAfterChildren(list_);
    }
  }

 private:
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
  SceneWalk walk(list, fraction);
  for (Scene* scene : {&engine.activeScene(), &engine.persistentScene()})
    for (GameObject* root : scene->roots())
      walk.Visit(root, {});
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
