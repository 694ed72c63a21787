/*
 * Rebuilds a hint path from the child objects and gives its line a dotted look. Load collects the
 * active children, writes their numbers on their labels and feeds their positions to the line.
 */
#include "drawing/draw_obj.h"

#include <algorithm>
#include <string>

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/render/line_renderer.h"
#include "platform/render/text_mesh.h"

namespace ink {

INK_REGISTER_COMPONENT(DrawObj);

void DrawObj::Fields(FieldVisitor& v) {
  v.Field("drawPoint", drawPoint);
  v.Field("line", line);
}

namespace {
// Dots two widths apart: close enough to read as a path, apart enough never to overlap (a
// translucent stroke would show darker where it overlaps itself).
constexpr float kDotSpacingInWidths = 2.2f;
}  // namespace

void DrawObj::Awake() {
  // A spacing already set is kept; otherwise widths of 0.1 and 0.2 give 0.44, taken from the wider
  // end.
  if (line && line->dotSpacing <= 0)
    line->dotSpacing = std::max(line->startWidth, line->endWidth) * kDotSpacingInWidths;
}

void DrawObj::Load() {
  drawPoint.clear();
  if (line)
    line->SetPositionCount(0);
  pointsList.clear();
  for (Transform* child : transform().children()) {
    LogError("cout");
    if (child->gameObject()->activeSelf())
      drawPoint.emplace_back(child->gameObject());
    // All points gathered so far are walked again for each child; listed positions are skipped, so
    // a pass adds at most the newest point to the line.
    for (size_t k = 0; k < drawPoint.size(); ++k) {
      GameObject* point = drawPoint[k].get();
      if (!point)
        continue;
      if (auto* label = point->GetComponentInChildren<TextMesh>(true))
        label->text = std::to_string(k + 1);
      Vec3 position = point->transform().position();
      // A point on an occupied position keeps its own number but adds no vertex.
      if (std::find(pointsList.begin(), pointsList.end(), position) != pointsList.end())
        continue;
      pointsList.push_back(position);
      if (line) {
        line->SetPositionCount(static_cast<int>(pointsList.size()));
        line->SetPosition(static_cast<int>(pointsList.size()) - 1, position);
      }
    }
  }
}

}  // namespace ink
