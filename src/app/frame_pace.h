#pragma once

#include <cstdint>

namespace ink {

/// The frame rate the window keeps: the game's request, but never above the display's refresh
/// (`displayRefresh`, 0 when the display does not say), since frames the screen never shows
/// only burn a core. A request of 0 or less (follow the display through vsync) is kept.
int PacedFrameRate(int requested, int displayRefresh);

/// Waits until one frame of `fps` has passed since `frameStart` (a performance-counter value):
/// sleeps, and spins only for the last fraction of a millisecond. Returns at once for `fps` <= 0.
void WaitForFrameEnd(uint64_t frameStart, int fps);

}  // namespace ink
