#pragma once

#include "platform/render/render.h"

namespace ink {

/// A sprite in the world at the object's transform, tinted by `color`.
///   {"type": "SpriteRenderer", "sprite": {"shape": "circle", "size": [1, 1],
///    "fill": [0.9, 0.3, 0.2, 1]}, "sortingLayerName": "Default", "sortingOrder": 2}
class SpriteRenderer : public Renderer {
  INK_COMPONENT(SpriteRenderer)
 public:
  Sprite sprite;
  Color color;
  bool flipX = false;
  bool flipY = false;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawList& list) override;
  /// The sprite's box through the object's transform (scale included), as a world box.
  Bounds bounds() const override;

 private:
  DrawList::ShapeMesh mesh_;
};

}  // namespace ink
