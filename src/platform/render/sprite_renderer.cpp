/*
 * Draws a sprite and reports its world box through the same matrix, flip first and then the
 * object's transform, so the box follows a mirrored sprite.
 */
#include "platform/render/sprite_renderer.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"

namespace ink {

INK_REGISTER_COMPONENT(SpriteRenderer);

namespace {
// Mirrors about the local origin: with x set, a rect spanning 0 to 2 lands on -2 to 0.
Affine FlipAffine(bool x, bool y) {
  Affine f;
  f.m[0][0] = x ? -1.0f : 1.0f;
  f.m[1][1] = y ? -1.0f : 1.0f;
  return f;
}
}  // namespace

void SpriteRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("sprite", sprite);
  v.Field("color", color);
  v.Field("flipX", flipX);
  v.Field("flipY", flipY);
}

void SpriteRenderer::Draw(DrawList& list) {
  if (sprite.empty())
    return;
  list.DrawSprite(transform().LocalToWorld() * FlipAffine(flipX, flipY), sprite, sprite.LocalRect(),
                  color, 1, &mesh_);
}

Bounds SpriteRenderer::bounds() const {
  Rect r = sprite.LocalRect();
  Affine m = transform().LocalToWorld() * FlipAffine(flipX, flipY);
  // Starts from a real corner, since an empty box would pull in the world origin; rotation can
  // make any corner the extreme.
  Bounds b{m.Point({r.x, r.y, 0}), {}};
  b.Encapsulate(m.Point({r.xMax(), r.y, 0}));
  b.Encapsulate(m.Point({r.xMax(), r.yMax(), 0}));
  b.Encapsulate(m.Point({r.x, r.yMax(), 0}));
  return b;
}

}  // namespace ink
