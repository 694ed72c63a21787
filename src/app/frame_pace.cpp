#include "app/frame_pace.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace ink {

namespace {
// Displays that report no refresh rate (virtual screens, some remote desktops) are paced as
// the common 60 Hz.
constexpr int kUnknownRefresh = 60;
}  // namespace

int PacedFrameRate(int requested, int displayRefresh) {
  if (requested <= 0)
    return requested;
  return std::min(requested, displayRefresh > 0 ? displayRefresh : kUnknownRefresh);
}

void WaitForFrameEnd(uint64_t frameStart, int fps) {
  if (fps <= 0)
    return;
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t end = frameStart + freq / uint64_t(fps);
  // A sleep may overshoot by a fraction of a millisecond; only that last stretch is spun.
  const uint64_t spin = freq / 2000;
  for (uint64_t now = SDL_GetPerformanceCounter(); now < end; now = SDL_GetPerformanceCounter()) {
    if (end - now > spin)
      std::this_thread::sleep_for(
          std::chrono::nanoseconds((end - now - spin) * 1'000'000'000ull / freq));
  }
}

}  // namespace ink
