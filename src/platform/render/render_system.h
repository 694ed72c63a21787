#pragma once

#include <functional>

#include "platform/render/render.h"

struct SDL_Renderer;

namespace ink {

class Engine;

/// Where the engine's frames are drawn: the window's renderer, or none (headless runs draw
/// only when a screenshot is asked for).
namespace RenderOutput {
/// Frames are drawn onto `renderer` (nullptr: not drawn) and shown when `present` is set.
void Set(SDL_Renderer* renderer, bool present);
SDL_Renderer* renderer();
/// Extra drawing on top of the world each frame (the physics debug view), or none.
void SetOverlay(std::function<void(DrawList&)> overlay);
/// Bodies that move are drawn between their last two physics steps' poses, blended by how far
/// game time is from one step to the next (on by default); off draws them at the last step.
void SetInterpolation(bool on);
}  // namespace RenderOutput

/// Draws every active renderer of the engine's scenes into `list`, in hierarchy order.
void BuildDrawList(Engine& engine, DrawList& list);
/// Lays out the UI and draws one frame onto `renderer` (a target of `width` × `height`
/// pixels): clear to the main camera's colour, then everything sorted.
void RenderFrame(Engine& engine, SDL_Renderer* renderer, int width, int height);

}  // namespace ink
