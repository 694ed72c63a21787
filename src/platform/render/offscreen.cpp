/*
 * Owns an SDL surface and a software renderer that draws into it, and makes that renderer the
 * engine's output on construction. Reading a pixel or saving goes straight to the surface's
 * memory.
 */
#include "platform/render/offscreen.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "platform/base/log.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/render/render_system.h"

namespace ink {

OffscreenTarget::OffscreenTarget(int width, int height)
    : width_(std::max(width, 1)), height_(std::max(height, 1)) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_RGBA32);
  if (surface_)
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
  // Covers a failure of either step: ok() is then false, and the screen size and output stay
  // untouched.
  if (!renderer_) {
    LogError("off-screen picture of {}x{} cannot be made: {}", width_, height_, SDL_GetError());
    return;
  }
  Screen::SetSize(width_, height_);
  RenderOutput::Set(renderer_, false);
}

OffscreenTarget::~OffscreenTarget() {
  // A target made later may have taken over the output, which must then stay.
  if (RenderOutput::renderer() == renderer_)
    RenderOutput::Set(nullptr, false);
  if (renderer_) {
    // Order matters: textures belong to the renderer, and the renderer draws into the surface.
    Texture::ReleaseAllFor(renderer_);
    SDL_DestroyRenderer(renderer_);
  }
  if (surface_)
    SDL_FreeSurface(surface_);
}

std::array<uint8_t, 4> OffscreenTarget::Pixel(int x, int y) const {
  if (!surface_ || x < 0 || y < 0 || x >= width_ || y >= height_)
    return {0, 0, 0, 0};
  auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
  return {p[0], p[1], p[2], p[3]};
}

bool OffscreenTarget::SavePng(const std::filesystem::path& file) const {
  if (!surface_)
    return false;
  if (IMG_SavePNG(surface_, file.string().c_str()) != 0) {
    LogError("screenshot '{}' cannot be written: {}", file.string(), IMG_GetError());
    return false;
  }
  return true;
}

}  // namespace ink
