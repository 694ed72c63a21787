#pragma once

#include <string>

#include "platform/render/render.h"
#include "platform/render/text_fit.h"
#include "platform/render/text_target.h"

namespace ink {

/// Text in the world at the object's transform, placed around its position by `anchor`. With a
/// `box` (world units) the text stays inside that box, placed around the position by the same
/// anchor: a longer translation is drawn smaller, down to `minSize`, then on several lines.
///   {"type": "TextMesh", "text": "3", "size": 0.8, "color": [1, 1, 1, 1], "box": [3, 1]}
class TextMesh : public Renderer, public TextTarget {
  INK_COMPONENT(TextMesh)
 public:
  std::string text;
  /// Font size in world units.
  float size = 0.5f;
  Color color;
  TextAnchor anchor = TextAnchor::kMiddleCenter;
  bool bold = false;
  /// Width and height the text must stay inside; zero leaves it at its size.
  Vec2 box;
  /// The smallest size inside the box; 0 is a part of `size` (kDefaultMinTextFraction).
  float minSize = 0;

  void Fields(FieldVisitor& v) override;
  void Draw(DrawList& list) override;
  Bounds bounds() const override;
  void SetText(const std::string& value) override { text = value; }
  /// How the text is set: inside `box` when it has one.
  TextFit Fit() const;

 private:
  TextStyle Style() const;
  /// The box in the object's own units, placed around the origin by `anchor`.
  Rect BoxRect() const;
};

}  // namespace ink
