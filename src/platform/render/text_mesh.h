#pragma once

#include <string>

#include "platform/render/render.h"
#include "platform/render/text_target.h"

namespace ink {

/// Text in the world at the object's transform, placed around its position by `anchor`.
///   {"type": "TextMesh", "text": "3", "size": 0.8, "color": [1, 1, 1, 1]}
class TextMesh : public Renderer, public TextTarget {
  INK_COMPONENT(TextMesh)
 public:
  std::string text;
  /// Font size in world units.
  float size = 0.5f;
  Color color;
  TextAnchor anchor = TextAnchor::kMiddleCenter;
  bool bold = false;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawList& list) override;
  Bounds bounds() const override;
  void SetText(const std::string& value) override { text = value; }
};

}  // namespace ink
