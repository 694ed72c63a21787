/*
 * Draws a string at the object's transform and reports the world box it covers. Drawing and bounds
 * both go through the same fit, so they agree on size and line breaks. The fit is measured anew on
 * each call, so changed fields take effect without any invalidation.
 */
#include "platform/render/text_mesh.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace ink {

INK_REGISTER_COMPONENT(TextMesh);

void TextMesh::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("text", text);
  v.Field("size", size);
  v.Field("color", color);
  v.Field("anchor", anchor, kTextAnchorNames);
  v.Field("bold", bold);
  v.Field("box", box);
  v.Field("minSize", minSize);
}

TextStyle TextMesh::Style() const {
  return {size, color, anchor, false, bold};
}

// The anchor's value counts row by row, three to a row, top row first with y up: value 5 and a 3
// by 1 box give column 2, row 1, so x = -3, y = -0.5.
Rect TextMesh::BoxRect() const {
  int column = int(anchor) % 3, row = int(anchor) / 3;
  float x = column == 0 ? 0 : column == 1 ? -box.x * 0.5f : -box.x;
  float y = row == 0 ? -box.y : row == 1 ? -box.y * 0.5f : 0;
  return {x, y, box.x, box.y};
}

TextFit TextMesh::Fit() const {
  if (box.x <= 0 || box.y <= 0)
    return {size, false, MeasureText(text, Style())};
  return FitText(text, Style(), box, minSize);
}

void TextMesh::Draw(DrawList& list) {
  TextStyle style = Style();
  if (box.x <= 0 || box.y <= 0) {
    list.Text(transform().LocalToWorld(), text, style, {});
    return;
  }
  TextFit fit = Fit();
  style.size = fit.size;
  style.wrap = fit.wrap;
  list.Text(transform().LocalToWorld(), text, style, BoxRect());
}

Bounds TextMesh::bounds() const {
  // Uses the measured extent, not the box, so short text in a large box reports only the area it
  // fills.
  Vec2 s = Fit().extent;
  int column = int(anchor) % 3, row = int(anchor) / 3;
  Vec2 min{column == 0   ? 0
           : column == 1 ? -s.x * 0.5f
                         : -s.x,
           row == 0   ? -s.y
           : row == 1 ? -s.y * 0.5f
                      : 0};
  const Affine& m = transform().LocalToWorld();
  Bounds b{m.Point(Vec3(min)), {}};
  b.Encapsulate(m.Point({min.x + s.x, min.y, 0}));
  b.Encapsulate(m.Point({min.x + s.x, min.y + s.y, 0}));
  b.Encapsulate(m.Point({min.x, min.y + s.y, 0}));
  return b;
}

}  // namespace ink
