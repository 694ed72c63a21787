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
}

void TextMesh::Draw(DrawList& list) {
  TextStyle style{size, color, anchor, false, bold};
  list.Text(transform().LocalToWorld(), text, style, {});
}

Bounds TextMesh::bounds() const {
  TextStyle style{size, color, anchor, false, bold};
  Vec2 s = MeasureText(text, style);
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
