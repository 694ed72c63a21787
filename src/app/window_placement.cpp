/*
 * Carries the window's size, position and fullscreen state between runs as one JSON object in the
 * settings store. Loading checks the record field by field and gives the caller's fallback when
 * the size is unusable. Loading knows nothing of the screens, so its result needs FitToDisplays
 * before a window is opened with it.
 */
#include "app/window_placement.h"

#include <algorithm>
#include <limits>

#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/storage/settings_store.h"

namespace ink {

namespace {
// The smallest window the game still lays out in; SDL refuses sizes of 0.
constexpr int kMinSide = 100;

bool ReadInt(const Json& j, const char* name, int& out) {
  auto it = j.find(name);
  if (it == j.end() || !it->is_number_integer())
    return false;
  // Read as 64-bit first, so that 4294967836 is refused rather than cut down to 540.
  auto v = it->get<int64_t>();
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
    return false;
  out = static_cast<int>(v);
  return true;
}
}  // namespace

WindowPlacement LoadWindowPlacement(const SettingsStore& store, const WindowPlacement& fallback) {
  if (!store.HasKey(kWindowPlacementKey))
    return fallback;
  std::string text = store.GetString(kWindowPlacementKey);
  auto j = ParseJson(text);
  // A failed read may leave `p` half filled, which is why the failure path returns `fallback` and
  // not `p`.
  WindowPlacement p = fallback;
  bool ok = j && j->is_object() && ReadInt(*j, "width", p.width) &&
            ReadInt(*j, "height", p.height) && p.width >= kMinSide && p.height >= kMinSide;
  if (ok) {
    auto fullscreen = j->find("fullscreen");
    // A missing or non-boolean value means windowed, whatever the fallback says; it does not
    // reject the record.
    p.fullscreen = fullscreen != j->end() && fullscreen->is_boolean() && fullscreen->get<bool>();
    p.positioned = ReadInt(*j, "x", p.x) && ReadInt(*j, "y", p.y);
    // With a good "x" but no "y", `p.x` is already overwritten, so both go back to the fallback's.
    if (!p.positioned) {
      p.x = fallback.x;
      p.y = fallback.y;
    }
    return p;
  }
  LogError("window: the stored window placement does not read, the window opens at {}x{}: {}",
           fallback.width, fallback.height, text.substr(0, 200));
  return fallback;
}

void SaveWindowPlacement(SettingsStore& store, const WindowPlacement& placement) {
  Json j = {{"width", placement.width},
            {"height", placement.height},
            {"fullscreen", placement.fullscreen}};
  // Leaving out both coordinates is how an unpositioned window is stored: loading then finds no
  // "x" and clears `positioned`.
  if (placement.positioned) {
    j["x"] = placement.x;
    j["y"] = placement.y;
  }
  store.SetString(kWindowPlacementKey, j.dump());
}

WindowPlacement FitToDisplays(WindowPlacement p, const std::vector<DisplayArea>& displays) {
  if (displays.empty())
    return p;
  // The first display sets the size limits for a window that has no position or has lost it.
  const DisplayArea* on = &displays.front();
  if (p.positioned) {
    // 64-bit, so that a stored position near the int range cannot overflow.
    int64_t midX = int64_t{p.x} + p.width / 2;
    int64_t midY = int64_t{p.y} + p.height / 2;
    auto it = std::find_if(displays.begin(), displays.end(), [&](const DisplayArea& d) {
      return midX >= d.x && midY >= d.y && midX < int64_t{d.x} + d.width &&
             midY < int64_t{d.y} + d.height;
    });
    if (it == displays.end())
      p.positioned = false;
    else
      on = &*it;
  }
  p.width = std::clamp(p.width, kMinSide, std::max(kMinSide, on->width));
  p.height = std::clamp(p.height, kMinSide, std::max(kMinSide, on->height));
  // Runs after the size is settled, because the upper limits depend on it: on a 1920-wide display
  // at 0, a 540-wide window at x 1600 moves to 1380.
  if (p.positioned) {
    p.x = std::clamp(p.x, on->x, on->x + on->width - p.width);
    p.y = std::clamp(p.y, on->y, on->y + on->height - p.height);
  }
  return p;
}

}  // namespace ink
