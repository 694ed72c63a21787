#pragma once

#include <vector>

namespace ink {

class SettingsStore;

/// Where the window was and how it looked when the game last closed.
struct WindowPlacement {
  int x = 0;
  int y = 0;
  int width = 540;
  int height = 960;
  /// False: the system places the window (centred).
  bool positioned = false;
  bool fullscreen = false;

  bool operator==(const WindowPlacement&) const = default;
};

/// A display's usable area in desktop coordinates.
struct DisplayArea {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

/// The settings-store key of the placement.
inline constexpr const char* kWindowPlacementKey = "window";

/// The stored placement, or `fallback` when none is stored; one that does not read is
/// reported in the log and gives `fallback` too.
WindowPlacement LoadWindowPlacement(const SettingsStore& store, const WindowPlacement& fallback);
void SaveWindowPlacement(SettingsStore& store, const WindowPlacement& placement);

/// Keeps a placement on the displays that exist now: a window whose middle is on none of them
/// (a monitor unplugged since) is placed by the system on the first, and a window larger than
/// its display shrinks to fit it and is moved fully onto it.
WindowPlacement FitToDisplays(WindowPlacement placement, const std::vector<DisplayArea>& displays);

}  // namespace ink
