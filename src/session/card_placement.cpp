/*
 * Chooses a card's height by measuring how much of the characters it would hide at three candidate
 * places. `CharacterSpans` turns the characters into vertical intervals in panel units, and
 * `LeastCovering` scores the candidates against them for both public choosers. An interval is a
 * `Vec2` with its low end in x and its high end in y.
 */
#include "session/card_placement.h"

#include <algorithm>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace ink {

namespace {
// Half the size of the box taken for a character that draws nothing, in world units.
constexpr float kBareCharacterHalfSize = 0.6f;

// Overlaps are summed span by span, so a stretch shared by two characters counts twice: for the
// band -1 to 1, spans (0, 3) and (0.5, 2) give 1 + 0.5 = 1.5.
float Covered(std::span<const Vec2> spans, float low, float high) {
  float covered = 0;
  for (Vec2 s : spans)
    covered += std::max(0.0f, std::min(high, s.y) - std::max(low, s.x));
  return covered;
}

struct Placed {
  float centre = 0;
  float covered = 0;
};

Placed LeastCovering(std::span<const Vec2> spans, float cardHeight, float panelHeight,
                     float margin) {
  // A panel of 10, a card of 4 and a margin of 1 give a reach of 2: the upper place covers 0 to 4,
  // one unit below the edge at 5. A card too tall for the panel gets 0 and stays in the middle.
  float reach = std::max(0.0f, (panelHeight - cardHeight) / 2 - margin);
  // Real cover is never negative, so -1 marks that no candidate has been taken yet.
  Placed best{0, -1};
  for (float centre : {0.0f, reach, -reach}) {
    float covered = Covered(spans, centre - cardHeight / 2, centre + cardHeight / 2);
    // The strict comparison keeps the earlier candidate on a tie.
    if (best.covered < 0 || covered < best.covered)
      best = {centre, covered};
    if (covered == 0)
      break;
  }
  return best;
}
}  // namespace

float CardHeightClearOf(std::span<const Vec2> keepClear, float cardHeight, float panelHeight,
                        float margin) {
  return LeastCovering(keepClear, cardHeight, panelHeight, margin).centre;
}

CardPlace CardPlaceClearOf(std::span<const Vec2> keepClear, float cardHeight, float panelHeight,
                           float margin, float compactScale) {
  Placed full = LeastCovering(keepClear, cardHeight, panelHeight, margin);
  if (full.covered == 0 || compactScale <= 0 || compactScale >= 1)
    return {full.centre, false};
  Placed compact = LeastCovering(keepClear, cardHeight * compactScale, panelHeight, margin);
  // Equal cover keeps the full size: shrinking has to gain something.
  if (compact.covered < full.covered)
    return {compact.centre, true};
  return {full.centre, false};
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
        // The first renderer replaces the fallback box, which would otherwise widen the drawn
        // bounds.
        box = b;
        drawn = true;
      } else {
        box.Encapsulate(b.min());
        box.Encapsulate(b.max());
      }
    }
    float low = panel.ScreenToLocal(camera->WorldToScreenPoint(box.min()).xy()).y;
    float high = panel.ScreenToLocal(camera->WorldToScreenPoint(box.max()).xy()).y;
    // Sorted because `Covered` needs the low end first, whichever way the conversion runs.
    spans.push_back({std::min(low, high), std::max(low, high)});
  }
  return spans;
}

}  // namespace ink
