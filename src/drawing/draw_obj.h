#pragma once

#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class GameObject;
class LineRenderer;

/// A hint path: the line that solves a level, kept as numbered point objects (the children of
/// this object) and a line drawn through them.
class DrawObj : public Component {
  INK_COMPONENT(DrawObj)
 public:
  /// The active point objects, in child order.
  std::vector<Ref<GameObject>> drawPoint;
  /// The line drawn through the points.
  Ref<LineRenderer> line;
  /// Working list of `Load`: the distinct point positions in order (not stored).
  std::vector<Vec3> pointsList;

  void Fields(FieldVisitor& v) override;
  /// Draws the line as a dotted guide, so that it never reads as a line the player drew.
  void Awake() override;
  /// Numbers the active children 1, 2, 3, ... and draws the line through their distinct
  /// positions (the level authoring step calls it).
  void Load();
};

}  // namespace ink
