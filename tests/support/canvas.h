#pragma once

#include <SDL.h>

#include "platform/render/render.h"

namespace ink::test {

/// A software renderer on a small black RGBA surface whose pixels tests read back.
class Canvas {
 public:
  Canvas(int w, int h)
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_)) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
  }
  ~Canvas() {
    Texture::ReleaseAllFor(renderer_);
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(surface_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  SDL_Renderer* renderer() { return renderer_; }
  /// The pixel at (x, y) counted from the top-left corner.
  SDL_Color At(int x, int y) const {
    auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
  }
  /// A view of one world unit per pixel, y up from the bottom-left corner.
  View PixelView() const {
    View v;
    v.pixelWidth = surface_->w;
    v.pixelHeight = surface_->h;
    v.pixelsPerUnit = 1;
    v.worldToPixels.m[1][1] = -1;
    v.worldToPixels.t = {0, float(surface_->h), 0};
    return v;
  }

 private:
  SDL_Surface* surface_;
  SDL_Renderer* renderer_;
};

}  // namespace ink::test
