#include "session/card_placement.h"

#include <algorithm>
#include <array>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace ink {

namespace {
// Half the size of the box taken for a character that draws nothing, in world units.
constexpr float kBareCharacterHalfSize = 0.6f;

float Covered(std::span<const Vec2> spans, float low, float high) {
  float covered = 0;
  for (Vec2 s : spans)
    covered += std::max(0.0f, std::min(high, s.y) - std::max(low, s.x));
  return covered;
}
}  // namespace

float CardHeightClearOf(std::span<const Vec2> keepClear, float cardHeight, float panelHeight,
                        float margin) {
  float reach = std::max(0.0f, (panelHeight - cardHeight) / 2 - margin);
  const std::array<float, 3> places{0, reach, -reach};
  float best = places[0];
  float bestCovered = -1;
  for (float centre : places) {
    float covered = Covered(keepClear, centre - cardHeight / 2, centre + cardHeight / 2);
    if (bestCovered < 0 || covered < bestCovered) {
      best = centre;
      bestCovered = covered;
    }
    if (covered == 0)
      break;
  }
  return best;
}

std::vector<Vec2> CharacterSpans(std::span<GameObject* const> characters,
                                 const RectTransform& panel) {
  std::vector<Vec2> spans;
  Camera* camera = Camera::main();
  if (!camera)
    return spans;
  for (GameObject* character : characters) {
    if (!character || !character->activeInHierarchy())
      continue;
    Vec3 at = character->transform().position();
    Bounds box{at, {2 * kBareCharacterHalfSize, 2 * kBareCharacterHalfSize, 0}};
    bool drawn = false;
    for (Renderer* r : character->GetComponentsInChildren<Renderer>()) {
      Bounds b = r->bounds();
      if (!drawn) {
        box = b;
        drawn = true;
      } else {
        box.Encapsulate(b.min());
        box.Encapsulate(b.max());
      }
    }
    float low = panel.ScreenToLocal(camera->WorldToScreenPoint(box.min()).xy()).y;
    float high = panel.ScreenToLocal(camera->WorldToScreenPoint(box.max()).xy()).y;
    spans.push_back({std::min(low, high), std::max(low, high)});
  }
  return spans;
}

}  // namespace ink
