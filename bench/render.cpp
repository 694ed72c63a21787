// Cost of drawing a busy level frame through the render system (scene walk, tessellation,
// sorting, batching) onto the software renderer, beside the bare rasterisation of the same
// triangles handed to SDL in one call. The draw list should add little to what SDL spends
// filling pixels (goal: the whole frame at most 2 times the bare fill). A frame whose texts all
// change is printed for comparison: static text is set once and then reused from the cache.
// Then many moving bodies, drawn blended between physics steps and at the last step: blending
// should cost nothing worth measuring.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_system.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"

namespace ink {
namespace {

using BenchClock = std::chrono::steady_clock;

std::vector<Text*> BuildLevel() {
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->orthographicSize = 6.4f;
  // Sixty outlined props of every shape, scattered over the view.
  for (int i = 0; i < 60; ++i) {
    GameObject* go = GameObject::Create("Prop");
    go->transform().SetPosition({-3 + 0.1f * float(i % 60), -5 + 0.17f * float(i), 0});
    go->transform().SetLocalEulerAngles({0, 0, 7.0f * float(i)});
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sprite.shape = ShapeKind(1 + i % 4);
    sr->sprite.size = {0.8f, 0.6f};
    sr->sprite.radius = 0.15f;
    sr->sprite.points = {{-0.4f, -0.3f}, {0.4f, -0.3f}, {0.1f, 0}, {0.4f, 0.3f}, {-0.4f, 0.3f}};
    sr->sprite.fill = {0.8f, 0.5f, 0.2f, 1};
    sr->sprite.outline = {0.2f, 0.1f, 0, 1};
    sr->sprite.outlineWidth = 0.05f;
  }
  // A long drawn stroke.
  auto* line = GameObject::Create("Stroke")->AddComponent<LineRenderer>();
  line->startWidth = line->endWidth = 0.2f;
  for (int i = 0; i < 300; ++i)
    line->positions.push_back({-3 + 0.02f * float(i), 2 * std::sin(0.05f * float(i)), 0});
  // The controls: twenty buttons with labels.
  GameObject* canvas = GameObject::Create("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<CanvasScaler>()->matchWidthOrHeight = 0.5f;
  std::vector<Text*> labels;
  for (int i = 0; i < 20; ++i) {
    GameObject* button = GameObject::Create("Button");
    button->transform().SetParent(&canvas->transform(), false);
    auto* rt = button->AddComponent<RectTransform>();
    rt->SetSizeDelta({300, 90});
    rt->SetAnchoredPosition({float(i % 3) * 320 - 320, float(i / 3) * 110 - 700});
    auto* image = button->AddComponent<Image>();
    image->sprite.shape = ShapeKind::kRoundedBox;
    image->sprite.radius = 24;
    GameObject* label = GameObject::Create("Label");
    label->transform().SetParent(&button->transform(), false);
    auto* lrt = label->AddComponent<RectTransform>();
    lrt->SetAnchors({0, 0}, {1, 1});
    lrt->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<Text>();
    text->text = "Level " + std::to_string(i + 1);
    text->color = {0, 0, 0, 1};
    labels.push_back(text);
  }
  return labels;
}

double SecondsPerFrame(Harness& h, int frames, const std::function<void(int)>& before) {
  auto start = BenchClock::now();
  for (int i = 0; i < frames; ++i) {
    before(i);
    h.Step();
  }
  return std::chrono::duration<double>(BenchClock::now() - start).count() / frames;
}

// The same frame's triangles, already in pixels, filled by SDL in one call with no texture,
// clip or sorting: the least any drawing of them can cost.
double BareFillSeconds(Harness& h, OffscreenTarget& target, int frames) {
  DrawList list(Camera::MainView(target.width(), target.height()));
  BuildDrawList(h.engine(), list);
  std::vector<Vertex> pixels;
  std::vector<int> indices;
  list.PixelTriangles(pixels, indices);
  auto byte = [](float c) {
    return static_cast<Uint8>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255));
  };
  std::vector<SDL_Vertex> vertices;
  for (const Vertex& v : pixels)
    vertices.push_back({{v.position.x, v.position.y},
                        {byte(v.color.r), byte(v.color.g), byte(v.color.b), byte(v.color.a)},
                        {v.uv.x, v.uv.y}});
  SDL_SetRenderDrawBlendMode(target.renderer(), SDL_BLENDMODE_BLEND);
  auto start = BenchClock::now();
  for (int i = 0; i < frames; ++i) {
    SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
    SDL_RenderClear(target.renderer());
    SDL_RenderGeometry(target.renderer(), nullptr, vertices.data(), int(vertices.size()),
                       indices.data(), int(indices.size()));
  }
  double s = std::chrono::duration<double>(BenchClock::now() - start).count() / frames;
  std::printf("frame of %zu triangles in %zu pieces\n", indices.size() / 3, list.items().size());
  return s;
}

void BusyLevel() {
  Harness h;
  auto labels = BuildLevel();
  OffscreenTarget target(540, 960);
  h.Step(5);
  constexpr int kFrames = 200;
  double frame = SecondsPerFrame(h, kFrames, [](int) {});
  double bare = BareFillSeconds(h, target, kFrames);
  double changing = SecondsPerFrame(h, kFrames, [&](int i) {
    for (Text* t : labels)
      t->text = std::to_string(i * 31 + 7);
  });
  std::printf("whole frame      %8.3f ms\n", frame * 1e3);
  std::printf("bare fill        %8.3f ms\n", bare * 1e3);
  std::printf("ratio            %8.2f (goal <= 2)\n", frame / bare);
  std::printf("changing texts   %8.3f ms (%.2f x a static frame)\n", changing * 1e3,
              changing / frame);
}

// Many bodies drifting and turning at a display rate above the physics rate, each with a
// sprite under it, drawn blended between their last two steps and at their last step.
void MovingBodies() {
  Harness h;
  h.SetFrameSeconds(1.0 / 144);
  GameObject* cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->orthographicSize = 6.4f;
  constexpr int kBodies = 400;
  for (int i = 0; i < kBodies; ++i) {
    GameObject* go = GameObject::Create("Rock");
    go->transform().SetPosition({-3.5f + 0.35f * float(i % 20), -6 + 0.6f * float(i / 20), 0});
    auto* rb = go->AddComponent<Rigidbody2D>();
    rb->SetGravityScale(0);
    rb->SetVelocity({0.3f * std::cos(float(i)), 0.3f * std::sin(float(i))});
    rb->SetCenterOfMass({0.05f, 0});
    go->AddComponent<CircleCollider2D>()->SetRadius(0.12f);
    GameObject* face = GameObject::Create("Face");
    face->transform().SetParent(&go->transform(), false);
    auto* sr = face->AddComponent<SpriteRenderer>();
    sr->sprite.shape = ShapeKind::kRoundedBox;
    sr->sprite.size = {0.25f, 0.2f};
    sr->sprite.fill = {0.6f, 0.6f, 0.65f, 1};
  }
  OffscreenTarget target(540, 960);
  h.Step(10);
  constexpr int kFrames = 50;
  constexpr int kRounds = 9;
  DrawList list(Camera::MainView(target.width(), target.height()));
  // The fastest of alternating rounds, so that both sides see the same machine load and a
  // busy moment elsewhere does not count.
  double frame[2] = {1e9, 1e9}, walk[2] = {1e9, 1e9};
  for (int round = 0; round < kRounds; ++round) {
    for (bool on : {true, false}) {
      RenderOutput::SetInterpolation(on);
      frame[on] = std::min(frame[on], SecondsPerFrame(h, kFrames, [](int) {}));
      auto start = BenchClock::now();
      for (int i = 0; i < kFrames * 4; ++i) {
        list.Reset(Camera::MainView(target.width(), target.height()));
        BuildDrawList(h.engine(), list);
      }
      double s = std::chrono::duration<double>(BenchClock::now() - start).count() / kFrames / 4;
      walk[on] = std::min(walk[on], s);
    }
  }
  RenderOutput::SetInterpolation(true);
  std::printf("%d moving bodies at 144 frames a second:\n", kBodies);
  std::printf("whole frame      %8.3f ms blended, %8.3f ms at the step: ratio %.3f\n",
              frame[1] * 1e3, frame[0] * 1e3, frame[1] / frame[0]);
  std::printf("draw list only   %8.3f ms blended, %8.3f ms at the step: ratio %.3f\n",
              walk[1] * 1e3, walk[0] * 1e3, walk[1] / walk[0]);
}

}  // namespace
}  // namespace ink

int main() {
  ink::BusyLevel();
  ink::MovingBodies();
  return 0;
}
