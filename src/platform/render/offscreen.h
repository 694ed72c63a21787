#pragma once

#include <array>
#include <cstdint>
#include <filesystem>

struct SDL_Surface;
struct SDL_Renderer;

namespace ink {

/// An off-screen picture that the engine draws its frames into while this object lives, with
/// the software renderer: screenshots of headless runs and pixel checks in tests. It sets the
/// screen size to its own.
class OffscreenTarget {
 public:
  OffscreenTarget(int width, int height);
  ~OffscreenTarget();
  OffscreenTarget(const OffscreenTarget&) = delete;
  OffscreenTarget& operator=(const OffscreenTarget&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }
  /// RGBA of the pixel `x` from the left, `y` from the top.
  std::array<uint8_t, 4> Pixel(int x, int y) const;
  /// Writes the last frame drawn as a PNG; false (with a diagnostic line) when it cannot.
  bool SavePng(const std::filesystem::path& file) const;

 private:
  int width_, height_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace ink
