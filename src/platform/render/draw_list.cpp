/*
 * Turns shapes, strokes, sprites, triangles and text into coloured triangles in target pixels and
 * hands them to SDL in draw order. Draw calls map their points with SpaceToPixels() times the
 * model and record items that carry the current order, clip and texture; Flush() sorts the items
 * and batches neighbours that share state. Sprites and triangle meshes can also be kept between
 * frames, in which case items point into shared pixel data instead of the list's own arrays.
 * Order, alpha, motion and clips are read during a call, so they have to be set before it.
 */
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numeric>

#include "platform/base/log.h"
#include "platform/render/render.h"
#include "platform/render/tessellate.h"
#include "platform/render/text_raster.h"

namespace ink {

namespace {
// Soft rim of filled shapes, in pixels: enough to hide stair steps without blurring.
constexpr float kFillFeather = 1.0f;

uint8_t ColorByte(float c) {
  return static_cast<uint8_t>(std::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Color WithZeroAlpha(const Color& c) {
  return {c.r, c.g, c.b, 0};
}

Vec2 LeftNormal(Vec2 d) {
  return {-d.y, d.x};
}

}  // namespace

DrawList::DrawList(const View& view) : view_(view) {
  // Flush() passes the vertex array to SDL through a reinterpret_cast, so size and member offsets
  // have to agree with SDL_Vertex. A change to PixelVertex that breaks this stops the build here.
  static_assert(sizeof(PixelVertex) == sizeof(SDL_Vertex));
  static_assert(offsetof(PixelVertex, r) == offsetof(SDL_Vertex, color));
  static_assert(offsetof(PixelVertex, u) == offsetof(SDL_Vertex, tex_coord));
}

DrawList::~DrawList() = default;

// Screen space has y up from the bottom edge, so it is flipped against the target height: with 600
// pixels, y = 10 becomes 590. Other spaces go through the view, after the motion if one is set;
// screen space ignores the motion.
Affine DrawList::SpaceToPixels() const {
  if (order_.space != DrawSpace::kScreen)
    return moved_ ? view_.worldToPixels * motion_ : view_.worldToPixels;
  Affine a;
  a.m[1][1] = -1;
  a.t = {0, float(view_.pixelHeight), 0};
  return a;
}

void DrawList::SetMotion(const Affine& motion) {
  static const Affine kStill;
  motion_ = motion;
  moved_ =
      !(motion.t == kStill.t && std::equal(&motion.m[0][0], &motion.m[0][0] + 9, &kStill.m[0][0]));
}

Vec2 DrawList::ToPixels(const Affine& full, Vec2 p) const {
  return full.Point(Vec3(p)).xy();
}

// The square root of the area factor gives one length scale even for a stretched model: 200 pixels
// per unit across and 50 up give 100. The absolute value is needed because a flipped y axis makes
// the determinant negative.
float DrawList::PixelScale(const Affine& full) const {
  return std::sqrt(std::fabs(full.m[0][0] * full.m[1][1] - full.m[1][0] * full.m[0][1]));
}

// Opens an item that takes the indices appended until EndItem(). The order and the innermost clip
// are copied now, so later changes to them leave it alone. The texture is a bare pointer and has
// to live until the list is flushed or cleared.
void DrawList::BeginItem(Texture* texture) {
  items_.push_back({order_, sequence_++, texture, clipStack_.empty() ? -1 : clipStack_.back(),
                    uint32_t(indices_.size()), 0});
}

// Sizes the last item by how far the index list has grown since BeginItem(), which is why the two
// must not nest. An item without indices is dropped.
void DrawList::EndItem() {
  Item& item = items_.back();
  item.indexCount = uint32_t(indices_.size()) - item.firstIndex;
  if (item.indexCount == 0)
    items_.pop_back();
}

// The list's alpha is baked into the colour here, so a change of alpha_ makes kept vertices stale.
// Kept meshes store the alpha they were built with to notice that.
DrawList::PixelVertex DrawList::MakePixelVertex(Vec2 p, const Color& c, Vec2 uv) const {
  return {p.x,  p.y, ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a * alpha_),
          uv.x, uv.y};
}

uint32_t DrawList::AddPixelVertex(Vec2 p, const Color& c, Vec2 uv) {
  vertices_.push_back(MakePixelVertex(p, c, uv));
  return uint32_t(vertices_.size() - 1);
}

// ---------------------------------------------------------------------------------------------
// Clips

void DrawList::PushClip(const Affine& model, const Rect& rect) {
  Affine full = SpaceToPixels() * model;
  Vec2 corners[] = {ToPixels(full, rect.min()), ToPixels(full, {rect.xMax(), rect.y}),
                    ToPixels(full, rect.max()), ToPixels(full, {rect.x, rect.yMax()})};
  float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
  for (Vec2 c : corners) {
    x0 = std::min(x0, c.x), x1 = std::max(x1, c.x);
    y0 = std::min(y0, c.y), y1 = std::max(y1, c.y);
  }
  // Rounds outwards to whole pixels so that partly covered ones stay in: 10.2 to 20.5 becomes x =
  // 10 with width 11.
  ClipRect r{int(std::floor(x0)), int(std::floor(y0)), 0, 0};
  r.w = int(std::ceil(x1)) - r.x;
  r.h = int(std::ceil(y1)) - r.y;
  // A nested clip is cut down to the one around it: 80 to 150 inside 0 to 100 leaves x = 80 with
  // width 20. Clips that do not meet become an empty rectangle, which Flush() does not draw.
  if (!clipStack_.empty()) {
    const ClipRect& o = clips_[size_t(clipStack_.back())];
    int nx = std::max(r.x, o.x), ny = std::max(r.y, o.y);
    int nx1 = std::min(r.x + r.w, o.x + o.w), ny1 = std::min(r.y + r.h, o.y + o.h);
    r = {nx, ny, std::max(0, nx1 - nx), std::max(0, ny1 - ny)};
  }
  // Rectangles stay in clips_ after PopClip(), because items refer to them by index until the list
  // is cleared.
  clips_.push_back(r);
  clipStack_.push_back(int(clips_.size() - 1));
}

void DrawList::PopClip() {
  if (!clipStack_.empty())
    clipStack_.pop_back();
}

// ---------------------------------------------------------------------------------------------
// Filled shapes

void DrawList::FillPixelOutline(std::span<const Vec2> raw, const Color& color) {
  auto pts = Tessellate::WithoutRepeats(raw, 0.01f);
  size_t n = pts.size();
  if (n < 3 || color.a <= 0)
    return;
  auto tris = Tessellate::Triangulate(pts);
  if (tris.empty())
    return;
  BeginItem(nullptr);
  uint32_t base = uint32_t(vertices_.size());
  for (Vec2 p : pts)
    AddPixelVertex(p, color);
  for (int t : tris)
    indices_.push_back(int(base) + t);
  // An outer rim fading to alpha 0 smooths the edge.
  float orient = Tessellate::SignedArea2(pts) > 0 ? 1.0f : -1.0f;
  uint32_t rim = uint32_t(vertices_.size());
  Color clear = WithZeroAlpha(color);
  for (size_t i = 0; i < n; ++i) {
    Vec2 prev = pts[(i + n - 1) % n], cur = pts[i], next = pts[(i + 1) % n];
    // Outward normals of the two edges at this corner (y-down pixels flip the turn).
    Vec2 n0 = -LeftNormal((cur - prev).Normalized()) * orient;
    Vec2 n1 = -LeftNormal((next - cur).Normalized()) * orient;
    Vec2 dir = (n0 + n1).Normalized();
    float cosHalf = Vec2::Dot(dir, n1);
    // Lengthening by 1 / cosHalf keeps the rim one pixel wide measured across both edges: at a
    // right angle cosHalf is 0.707 and the factor 1.41. The cap at 2 stops sharp corners from
    // growing long spikes.
    float miter = cosHalf > 0.5f ? 1.0f / cosHalf : 2.0f;
    if (dir.SqrLength() == 0)
      dir = n1, miter = 1;
    AddPixelVertex(cur - dir * (kFillFeather * miter), clear);
  }
  for (size_t i = 0; i < n; ++i) {
    int a = int(base + i), b = int(base + (i + 1) % n);
    int oa = int(rim + i), ob = int(rim + (i + 1) % n);
    indices_.insert(indices_.end(), {a, b, ob, a, ob, oa});
  }
  EndItem();
}

void DrawList::FillPolygon(const Affine& model, std::span<const Vec2> points, const Color& color) {
  Affine full = SpaceToPixels() * model;
  std::vector<Vec2> px;
  px.reserve(points.size());
  for (Vec2 p : points)
    px.push_back(ToPixels(full, p));
  FillPixelOutline(px, color);
}

void DrawList::FillEllipse(const Affine& model, const Rect& box, const Color& color) {
  Affine full = SpaceToPixels() * model;
  // The segment count follows the larger half axis in pixels, so a shape gets finer as it grows on
  // screen: a 4 by 2 box at 50 pixels per unit counts as radius 100.
  float r = std::max(box.width, box.height) * 0.5f * PixelScale(full);
  FillPolygon(model, Tessellate::Ellipse(box, Tessellate::CircleSegments(r)), color);
}

void DrawList::FillCircle(const Affine& model, Vec2 center, float radius, const Color& color) {
  FillEllipse(model, {center.x - radius, center.y - radius, 2 * radius, 2 * radius}, color);
}

void DrawList::FillRoundedBox(const Affine& model, const Rect& box, float radius,
                              const Color& color) {
  Affine full = SpaceToPixels() * model;
  // The segment count is for a full circle and a corner is a quarter of one: 40 segments give 10
  // per corner. At least two are used, however small the radius.
  int seg = std::max(2, Tessellate::CircleSegments(radius * PixelScale(full)) / 4);
  FillPolygon(model, Tessellate::RoundedBox(box, radius, seg), color);
}

// ---------------------------------------------------------------------------------------------
// Strokes

void DrawList::Stroke(const Affine& model, std::span<const StrokePoint> points,
                      const StrokeStyle& style) {
  Affine full = SpaceToPixels() * model;
  float scale = PixelScale(full);
  // Tessellated in pixels, so that a stretched model keeps the stroke's width even.
  std::vector<StrokePoint> px;
  px.reserve(points.size());
  for (const StrokePoint& sp : points)
    px.push_back({ToPixels(full, sp.position), std::max(0.0f, sp.width) * scale, sp.color});
  StrokeMesh mesh;
  mesh.Update(px, style, 1);
  BeginItem(nullptr);
  uint32_t base = uint32_t(vertices_.size());
  for (const Vertex& v : mesh.vertices())
    AddPixelVertex(v.position, v.color);
  for (int i : mesh.indices())
    indices_.push_back(int(base) + i);
  EndItem();
}

float DrawList::PixelsPerUnit(const Affine& model) const {
  return PixelScale(SpaceToPixels() * model);
}

void DrawList::StrokePolyline(const Affine& model, std::span<const Vec2> points, bool closed,
                              float width, const Color& color) {
  std::vector<StrokePoint> sp;
  sp.reserve(points.size());
  for (Vec2 p : points)
    sp.push_back({p, width, color});
  StrokeStyle style;
  style.closed = closed;
  Stroke(model, sp, style);
}

void DrawList::StrokeCircle(const Affine& model, Vec2 center, float radius, float width,
                            const Color& color) {
  Affine full = SpaceToPixels() * model;
  Rect box{center.x - radius, center.y - radius, 2 * radius, 2 * radius};
  StrokePolyline(model,
                 Tessellate::Ellipse(box, Tessellate::CircleSegments(radius * PixelScale(full))),
                 true, width, color);
}

void DrawList::StrokeRoundedBox(const Affine& model, const Rect& box, float radius, float width,
                                const Color& color) {
  Affine full = SpaceToPixels() * model;
  int seg = std::max(2, Tessellate::CircleSegments(radius * PixelScale(full)) / 4);
  StrokePolyline(model, Tessellate::RoundedBox(box, radius, seg), true, width, color);
}

// ---------------------------------------------------------------------------------------------
// Triangles and textures

namespace {
// Appends the triples of `indices` that lie within `count` vertices, moved by `base`; a
// triangle that points outside them is left out. Returns whether all of them were kept.
bool AppendTriangles(std::span<const int> indices, int count, int base, std::vector<int>& out) {
  bool all = true;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    int a = indices[i], b = indices[i + 1], c = indices[i + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) {
      all = false;
      continue;
    }
    out.insert(out.end(), {base + a, base + b, base + c});
  }
  return all;
}

bool SameAffine(const Affine& a, const Affine& b) {
  return a.t == b.t && std::equal(&a.m[0][0], &a.m[0][0] + 9, &b.m[0][0]);
}
}  // namespace

void DrawList::Triangles(const Affine& model, std::span<const Vertex> vertices,
                         std::span<const int> indices, Texture* texture) {
  Affine full = SpaceToPixels() * model;
  BeginItem(texture);
  const int base = int(vertices_.size());
  for (const Vertex& v : vertices)
    AddPixelVertex(ToPixels(full, v.position), v.color, v.uv);
  AppendTriangles(indices, int(vertices.size()), base, indices_);
  EndItem();
}

// Gives pixel data that may be changed. A draw list that has drawn the data still holds a share of
// it in kept_, so shared data is replaced by a copy, or by an empty one when the caller overwrites
// it all; writing in place would alter what that list has yet to flush.
DrawList::KeptPixels& DrawList::Writable(std::shared_ptr<KeptPixels>& kept, bool keepContents) {
  if (!kept)
    kept = std::make_shared<KeptPixels>();
  else if (kept.use_count() > 1)
    kept = keepContents ? std::make_shared<KeptPixels>(*kept) : std::make_shared<KeptPixels>();
  return *kept;
}

// Adds items over consecutive runs of the kept indices: counts of 30 and 12 give items starting at
// 0 and 30. The data goes into kept_ once for all of them, and that share keeps it alive until the
// list is cleared. Empty runs add no item.
void DrawList::AddKeptItems(const std::shared_ptr<KeptPixels>& kept,
                            std::span<const uint32_t> counts) {
  const int clip = clipStack_.empty() ? -1 : clipStack_.back();
  bool held = false;
  uint32_t first = 0;
  for (uint32_t count : counts) {
    if (count > 0) {
      if (!held)
        kept_.push_back(kept);
      held = true;
      items_.push_back({order_, sequence_, nullptr, clip, first, count, int(kept_.size() - 1)});
    }
    ++sequence_;
    first += count;
  }
}

// Redraws a mesh while reusing what the caller says is unchanged since the last call with the same
// `kept`; a changed entry counted among the unchanged ones can stay stale. Vertices are kept
// twice, in model space with finished colours and in pixels, so moving the model repeats just the
// mapping.
void DrawList::Triangles(const Affine& model, std::span<const Vertex> vertices,
                         std::span<const int> indices, PixelMesh& kept, size_t unchangedVertices,
                         size_t unchangedIndices) {
  const Affine full = SpaceToPixels() * model;
  KeptPixels& pixels = Writable(kept.pixels_, true);
  const size_t sameVertices =
      kept.built_ && kept.alpha_ == alpha_
          ? std::min({unchangedVertices, vertices.size(), kept.model_.size()})
          : 0;
  // A dropped triangle shifts the kept indices against the ones handed over, and fewer
  // vertices than before may leave a kept index pointing past them.
  const size_t sameIndices =
      kept.built_ && kept.allIndices_ && vertices.size() >= kept.model_.size()
          ? std::min({unchangedIndices, indices.size(), pixels.indices.size()}) / 3 * 3
          : 0;
  kept.model_.resize(sameVertices);
  for (size_t i = sameVertices; i < vertices.size(); ++i) {
    const Vertex& v = vertices[i];
    kept.model_.push_back(MakePixelVertex(v.position, v.color, v.uv));
  }
  // Where the model stays put, the pixels of the unchanged vertices are where they were.
  const size_t firstMapped = kept.built_ && SameAffine(kept.full_, full) ? sameVertices : 0;
  pixels.vertices.resize(vertices.size());
  const float xx = full.m[0][0], xy = full.m[0][1], yx = full.m[1][0], yy = full.m[1][1];
  for (size_t i = firstMapped; i < vertices.size(); ++i) {
    PixelVertex& p = pixels.vertices[i];
    p = kept.model_[i];
    const float x = p.x, y = p.y;
    p.x = xx * x + yx * y + full.t.x;
    p.y = xy * x + yy * y + full.t.y;
  }
  // Cuts back to the reused front part, whole triangles only, and appends the rest. The flag
  // covers just the appended part, which is enough because a front part is reused only when
  // nothing had been dropped before.
  pixels.indices.resize(sameIndices);
  kept.allIndices_ =
      AppendTriangles(indices.subspan(sameIndices), int(vertices.size()), 0, pixels.indices);
  kept.built_ = true;
  kept.alpha_ = alpha_;
  kept.full_ = full;
  const uint32_t count = uint32_t(pixels.indices.size());
  AddKeptItems(kept.pixels_, std::span(&count, 1));
}

void DrawList::TriangleStrip(const Affine& model, std::span<const Vertex> vertices,
                             Texture* texture) {
  std::vector<int> idx;
  for (size_t i = 0; i + 2 < vertices.size(); ++i)
    idx.insert(idx.end(), {int(i), int(i + 1), int(i + 2)});
  Triangles(model, vertices, idx, texture);
}

void DrawList::TexturedQuad(const Affine& model, Texture& texture, const Rect& box, const Rect& uv,
                            const Color& tint) {
  // Texture rows run downwards while the box has y up, so the lower corners take the larger v.
  // Swapping them would turn the picture upside down.
  Vertex v[4] = {{box.min(), tint, {uv.x, uv.yMax()}},
                 {{box.xMax(), box.y}, tint, {uv.xMax(), uv.yMax()}},
                 {box.max(), tint, {uv.xMax(), uv.y}},
                 {{box.x, box.yMax()}, tint, {uv.x, uv.y}}};
  static const int kQuad[] = {0, 1, 2, 0, 2, 3};
  Triangles(model, v, kQuad, &texture);
}

namespace {
// Compares the sprite fields that the kept pixels depend on. If DrawSprite() starts to use another
// one for its shapes, it has to be added here, or a mesh built from the old value is drawn again.
bool SameShape(const Sprite& a, const Sprite& b) {
  return a.shape == b.shape && a.size == b.size && a.radius == b.radius && a.pivot == b.pivot &&
         a.points == b.points && a.fill == b.fill && a.outline == b.outline &&
         a.outlineWidth == b.outlineWidth;
}

// The turn (or mirror) `r` (columns r[0..1] and r[2..3]) that takes what `from` maps onto the
// target to what `to` maps there, apart from a move: false when they differ by more, such as a
// change of size, whose curves and outlines would be tessellated differently.
bool PixelTurn(const Affine& from, const Affine& to, float r[4]) {
  const float a = from.m[0][0], b = from.m[0][1], c = from.m[1][0], d = from.m[1][1];
  const float det = a * d - b * c;
  if (std::fabs(det) < 1e-12f)
    return false;
  // to · from⁻¹ on the x-y plane.
  const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  const float ta = to.m[0][0], tb = to.m[0][1], tc = to.m[1][0], td = to.m[1][1];
  r[0] = ta * ia + tc * ib;
  r[1] = tb * ia + td * ib;
  r[2] = ta * ic + tc * id;
  r[3] = tb * ic + td * id;
  constexpr float kSlack = 1e-4f;
  // Both columns must have length 1 and stand at right angles. Growing from 100 to 110 pixels per
  // unit gives a squared length of 1.21 and fails, while a quarter turn passes.
  return std::fabs(r[0] * r[0] + r[1] * r[1] - 1) < kSlack &&
         std::fabs(r[2] * r[2] + r[3] * r[3] - 1) < kSlack &&
         std::fabs(r[0] * r[2] + r[1] * r[3]) < kSlack;
}
}  // namespace

bool DrawList::ShapeMesh::Matches(const Sprite& sprite, const Rect& box, const Color& tint,
                                  float fillX, float alpha, const Affine& full) const {
  // Tessellated in pixels, a shape comes out the same wherever it is moved or turned to; its
  // size on screen decides its curves and outline.
  float turn[4];
  return built_ && fillX == fillX_ && alpha == alpha_ && tint == tint_ && box.x == box_.x &&
         box.y == box_.y && box.width == box_.width && box.height == box_.height &&
         SameShape(sprite, sprite_) && PixelTurn(full_, full, turn);
}

// Draws a texture as a quad and a shape as tessellated triangles, cut off at the fraction `fillX`
// of the width. A `mesh` from an earlier call spares the tessellation: at the same transform its
// pixels are used as they are, and after a move or turn they are mapped across. Otherwise the
// shape is built in this list and copied into the mesh. Textured sprites return before the mesh is
// looked at.
void DrawList::DrawSprite(const Affine& model, const Sprite& sprite, const Rect& box,
                          const Color& tint, float fillX, ShapeMesh* mesh) {
  fillX = std::clamp(fillX, 0.0f, 1.0f);
  if (fillX <= 0 || box.width == 0 || box.height == 0)
    return;
  if (!sprite.texture.empty()) {
    auto tex = sprite.LoadedTexture();
    if (!tex)
      return;
    Rect uv{0, 0, 1, 1};
    if (sprite.region.width > 0 && sprite.region.height > 0)
      uv = {sprite.region.x / float(tex->width()), sprite.region.y / float(tex->height()),
            sprite.region.width / float(tex->width()), sprite.region.height / float(tex->height())};
    Rect dst = box;
    dst.width *= fillX;
    uv.width *= fillX;
    keepAlive_.push_back(tex);
    TexturedQuad(model, *tex, dst, uv, tint);
    return;
  }
  Rect local = sprite.LocalRect();
  if (local.width <= 0 || local.height <= 0)
    return;
  const Affine outer = SpaceToPixels() * model;
  if (mesh && mesh->Matches(sprite, box, tint, fillX, alpha_, outer)) {
    if (SameAffine(outer, mesh->full_)) {
      AddKeptItems(mesh->pixels_, mesh->itemIndexCounts_);
      return;
    }
    if (!mesh->moved_ || !SameAffine(mesh->movedTo_, outer)) {
      const bool fresh = !mesh->moved_;
      KeptPixels& moved = Writable(mesh->moved_, true);
      if (fresh)
        moved.indices = mesh->pixels_->indices;
      // Starts from the pixels as first built and not from the last move, so rounding does not
      // pile up over many frames. The indices do not depend on the placement and are copied once.
      moved.vertices = mesh->pixels_->vertices;
      float turn[4];
      PixelTurn(mesh->full_, outer, turn);
      const Vec3 from = mesh->full_.t, to = outer.t;
      const Affine& was = mesh->full_;
      if (outer.m[0][0] == was.m[0][0] && outer.m[0][1] == was.m[0][1] &&
          outer.m[1][0] == was.m[1][0] && outer.m[1][1] == was.m[1][1]) {
        const float dx = to.x - from.x, dy = to.y - from.y;
        for (PixelVertex& v : moved.vertices) {
          v.x += dx;
          v.y += dy;
        }
      } else {
        for (PixelVertex& v : moved.vertices) {
          // Turns about the model's origin: subtract where it lay when the mesh was built, apply
          // the turn, add where it lies now.
          const float x = v.x - from.x, y = v.y - from.y;
          v.x = turn[0] * x + turn[2] * y + to.x;
          v.y = turn[1] * x + turn[3] * y + to.y;
        }
      }
      mesh->movedTo_ = outer;
    }
    AddKeptItems(mesh->moved_, mesh->itemIndexCounts_);
    return;
  }
  const size_t firstVertex = vertices_.size();
  // The shape's own box maps onto `box`.
  Affine fit;
  fit.m[0][0] = box.width / local.width;
  fit.m[1][1] = box.height / local.height;
  // With a shape from -0.5 to 0.5 and a box from 2 to 6, the scale is 4 and the offset 2 + 0.5 * 4
  // = 4, so -0.5 lands on 2 and 0.5 on 6.
  fit.t = {box.x - local.x * fit.m[0][0], box.y - local.y * fit.m[1][1], 0};
  Affine shapeModel = model * fit;
  Color fill = sprite.fill * tint, line = sprite.outline * tint;
  bool outlined = sprite.outlineWidth > 0 && line.a > 0;
  size_t firstItem = items_.size();
  switch (sprite.shape) {
    case ShapeKind::kCircle:
      FillEllipse(shapeModel, local, fill);
      if (outlined) {
        Affine full = SpaceToPixels() * shapeModel;
        float r = std::max(local.width, local.height) * 0.5f * PixelScale(full);
        StrokePolyline(shapeModel, Tessellate::Ellipse(local, Tessellate::CircleSegments(r)), true,
                       sprite.outlineWidth, line);
      }
      break;
    case ShapeKind::kBox:
    case ShapeKind::kRoundedBox: {
      // Resized, not stretched: corners and outline keep their size in the box's units.
      float radius = sprite.shape == ShapeKind::kBox ? 0 : sprite.radius;
      FillRoundedBox(model, box, radius, fill);
      if (outlined)
        StrokeRoundedBox(model, box, radius, sprite.outlineWidth, line);
      break;
    }
    case ShapeKind::kPolygon:
      FillPolygon(shapeModel, sprite.points, fill);
      if (outlined)
        StrokePolyline(shapeModel, sprite.points, true, sprite.outlineWidth, line);
      break;
    case ShapeKind::kNone:
      break;
  }
  if (fillX < 1) {
    Affine full = SpaceToPixels() * model;
    // The cut runs up the box at the filled fraction, and box.min() names the side to keep. A line
    // through two mapped points also fits a turned model, which an upright clip rectangle would
    // not.
    float cut = box.x + box.width * fillX;
    ClipItemsFrom(firstItem, ToPixels(full, {cut, box.y}), ToPixels(full, {cut, box.yMax()}),
                  ToPixels(full, box.min()));
  }
  if (!mesh)
    return;
  mesh->built_ = true;
  mesh->sprite_ = sprite;
  mesh->box_ = box;
  mesh->tint_ = tint;
  mesh->fillX_ = fillX;
  mesh->alpha_ = alpha_;
  mesh->full_ = outer;
  // The mapped copy belongs to the old pixels; left in place, its indices would be used again for
  // the new shape.
  mesh->moved_.reset();
  KeptPixels& pixels = Writable(mesh->pixels_, false);
  pixels.vertices.assign(vertices_.begin() + long(firstVertex), vertices_.end());
  pixels.indices.clear();
  mesh->itemIndexCounts_.clear();
  for (size_t i = firstItem; i < items_.size(); ++i) {
    const Item& item = items_[i];
    // Indices are rebased to the copied vertices: with firstVertex 100, index 103 becomes 3. The
    // counts are stored so that fill and outline stay separate items when drawn again.
    for (uint32_t k = 0; k < item.indexCount; ++k)
      pixels.indices.push_back(indices_[item.firstIndex + k] - int(firstVertex));
    mesh->itemIndexCounts_.push_back(item.indexCount);
  }
}

// Keeps the part of the items from `firstItem` on that lies on `inside`'s side of the line
// through a and b.
void DrawList::ClipItemsFrom(size_t firstItem, Vec2 a, Vec2 b, Vec2 inside) {
  // The normal is turned to point towards `inside`, so a distance of 0 or more means keep,
  // whichever way round a and b were given.
  Vec2 nrm = LeftNormal(b - a);
  if (Vec2::Dot(nrm, inside - a) < 0)
    nrm = -nrm;
  auto dist = [&](const PixelVertex& v) { return Vec2::Dot(nrm, Vec2{v.x, v.y} - a); };
  auto lerp = [](const PixelVertex& p, const PixelVertex& q, float t) {
    auto mix = [t](float x, float y) { return x + (y - x) * t; };
    auto mixc = [t](uint8_t x, uint8_t y) { return uint8_t(std::lround(x + (y - x) * t)); };
    return PixelVertex{mix(p.x, q.x),  mix(p.y, q.y),  mixc(p.r, q.r), mixc(p.g, q.g),
                       mixc(p.b, q.b), mixc(p.a, q.a), mix(p.u, q.u),  mix(p.v, q.v)};
  };
  std::vector<int> kept;
  for (size_t it = firstItem; it < items_.size(); ++it) {
    Item& item = items_[it];
    kept.clear();
    for (uint32_t k = item.firstIndex; k + 2 < item.firstIndex + item.indexCount; k += 3) {
      PixelVertex in[3] = {vertices_[size_t(indices_[k])], vertices_[size_t(indices_[k + 1])],
                           vertices_[size_t(indices_[k + 2])]};
      PixelVertex out[4];
      int m = 0;
      // Walks the three edges, keeping corners on the inner side and adding a point where an edge
      // crosses the line: distances 3 and -1 cross at 3/4 of the way. One line cuts a triangle to
      // at most four corners, which is the size of `out`.
      for (int e = 0; e < 3; ++e) {
        const PixelVertex& p = in[e];
        const PixelVertex& q = in[(e + 1) % 3];
        float dp = dist(p), dq = dist(q);
        if (dp >= 0)
          out[m++] = p;
        if ((dp >= 0) != (dq >= 0))
          out[m++] = lerp(p, q, dp / (dp - dq));
      }
      if (m < 3)
        continue;
      int base = int(vertices_.size());
      for (int v = 0; v < m; ++v)
        vertices_.push_back(out[v]);
      for (int v = 1; v + 1 < m; ++v)
        kept.insert(kept.end(), {base, base + v, base + v + 1});
    }
    // Clipped triangles go to the end of the index list; the item now points there.
    item.firstIndex = uint32_t(indices_.size());
    item.indexCount = uint32_t(kept.size());
    indices_.insert(indices_.end(), kept.begin(), kept.end());
  }
  auto emptied = std::remove_if(items_.begin() + long(firstItem), items_.end(),
                                [](const Item& i) { return i.indexCount == 0; });
  items_.erase(emptied, items_.end());
}

// ---------------------------------------------------------------------------------------------
// Text

void DrawList::Text(const Affine& model, std::string_view text, const TextStyle& style,
                    const Rect& box) {
  if (text.empty() || style.size <= 0 || style.color.a <= 0)
    return;
  Affine full = SpaceToPixels() * model;
  float scale = PixelScale(full);
  if (scale <= 1e-6f)
    return;
  float px = style.size * scale;
  // Sizes are rounded so that a text being scaled reuses a few pictures.
  int step = px < 64 ? 1 : px < 128 ? 2 : 4;
  int pxSize = std::max(1, int(std::lround(px / float(step))) * step);
  float wrapPixels = box.width * scale;
  // A text an animation scales takes a few sizes on its way instead of a new picture a frame.
  if (TextRaster::Resizing(text, style.bold, pxSize)) {
    pxSize = TextRaster::SizeWhileResizing(pxSize);
    wrapPixels *= float(pxSize) / px;
  }
  int wrap = style.wrap ? std::max(1, int(wrapPixels)) : 0;
  // The anchor counts in rows of three from the top left: 5 is row 1, column 2, the middle of the
  // right side.
  int column = int(style.anchor) % 3;
  auto align = column == 0   ? TextRaster::Align::kLeft
               : column == 1 ? TextRaster::Align::kCenter
                             : TextRaster::Align::kRight;
  auto raster = TextRaster::Get(text, style.bold, pxSize, wrap, align);
  if (!raster)
    return;
  // Model units per pixel of the picture: size 0.5 at 100 pixels per unit makes a 50 pixel picture
  // and k = 0.01, so one 200 pixels wide covers 2 units.
  float k = px / float(pxSize) / scale;
  float w = float(raster->width()) * k, h = float(raster->height()) * k;
  int row = int(style.anchor) / 3;
  float x = column == 0 ? box.x : column == 1 ? box.center().x - w * 0.5f : box.xMax() - w;
  float y = row == 0 ? box.yMax() - h : row == 1 ? box.center().y - h * 0.5f : box.y;
  // Unrotated text at its own size lands on whole pixels to stay sharp.
  bool upright = full.m[1][0] == 0 && full.m[0][1] == 0 && full.m[0][0] > 0 && full.m[1][1] < 0;
  if (upright && pxSize == int(px + 0.5f) && std::fabs(px - float(pxSize)) < 1e-3f) {
    // The offset is found in pixels and divided back into model units: a corner at 10.3 moves by
    // -0.3 pixels, which at 100 pixels per unit is -0.003. Dividing by the negative m[1][1]
    // accounts for the flipped y axis.
    Vec2 topLeft = ToPixels(full, {x, y + h});
    x += (std::round(topLeft.x) - topLeft.x) / full.m[0][0];
    y += (std::round(topLeft.y) - topLeft.y) / full.m[1][1];
  }
  keepAlive_.push_back(raster);
  TexturedQuad(model, *raster, {x, y, w, h}, {0, 0, 1, 1}, style.color);
}

Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth) {
  if (text.empty() || style.size <= 0)
    return {};
  // Measured at a fixed resolution and scaled, so the answer does not depend on the target.
  constexpr float kPixels = 64;
  float k = style.size / kPixels;
  // Size 32 gives k = 0.5, so a wrap width of 100 becomes 200 pixels of the picture. A width of 0
  // or less turns wrapping off.
  int wrap = wrapWidth > 0 ? std::max(1, int(wrapWidth / k)) : 0;
  auto raster = TextRaster::Get(text, style.bold, int(kPixels), wrap, TextRaster::Align::kLeft);
  if (!raster)
    return {};
  return {float(raster->width()) * k, float(raster->height()) * k};
}

// ---------------------------------------------------------------------------------------------
// Flushing

std::vector<uint32_t> DrawList::SortedItems() const {
  std::vector<uint32_t> sorted(items_.size());
  std::iota(sorted.begin(), sorted.end(), 0);
  // Compares from the space down to the order of the calls. std::sort is not stable, but the
  // sequence number differs between items, so there are no ties and equal layers keep their call
  // order.
  auto key = [](const Item& i) {
    return std::tuple(int(i.order.space), i.order.sortingLayer, i.order.orderInLayer,
                      i.order.hierarchy, i.sequence);
  };
  std::sort(sorted.begin(), sorted.end(),
            [&](uint32_t a, uint32_t b) { return key(items_[a]) < key(items_[b]); });
  return sorted;
}

// Writes the sorted triangles as one mesh, the list's own vertices first and then those of the
// kept meshes. With 100 own vertices and a first kept mesh of 40, the bases are 100 and 140. Clips
// and textures do not appear in the result.
void DrawList::PixelTriangles(std::vector<Vertex>& vertices, std::vector<int>& indices) const {
  vertices.clear();
  indices.clear();
  auto add = [&](std::span<const PixelVertex> from) {
    for (const PixelVertex& v : from)
      vertices.push_back(
          {{v.x, v.y}, {v.r / 255.0f, v.g / 255.0f, v.b / 255.0f, v.a / 255.0f}, {v.u, v.v}});
  };
  add(vertices_);
  std::vector<int> keptBase;
  for (const auto& kept : kept_) {
    keptBase.push_back(int(vertices.size()));
    add(kept->vertices);
  }
  for (uint32_t idx : SortedItems()) {
    const Item& item = items_[idx];
    const std::vector<int>& from = item.kept < 0 ? indices_ : kept_[size_t(item.kept)]->indices;
    const int base = item.kept < 0 ? 0 : keptBase[size_t(item.kept)];
    for (uint32_t k = item.firstIndex; k < item.firstIndex + item.indexCount; ++k)
      indices.push_back(base + from[k]);
  }
}

void DrawList::Flush(SDL_Renderer* renderer) {
  const std::vector<uint32_t> sorted = SortedItems();
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  // The software renderer places fractional corners inconsistently (a triangle can lose a row
  // that its neighbour does not cover), which shows as pinholes; on whole pixels it is exact.
  SDL_RendererInfo info;
  const bool snap =
      SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  // Snapped copies of the list's own vertices (at 0) and of each kept mesh's, made once.
  std::vector<std::vector<PixelVertex>> snapped(snap ? kept_.size() + 1 : 0);
  std::vector<int> batch;
  Texture* batchTexture = nullptr;
  int batchClip = -1, batchKept = -1;
  auto flushBatch = [&] {
    if (batch.empty())
      return;
    if (batchClip >= 0) {
      const ClipRect& c = clips_[size_t(batchClip)];
      SDL_Rect r{c.x, c.y, c.w, c.h};
      SDL_RenderSetClipRect(renderer, &r);
    } else {
      SDL_RenderSetClipRect(renderer, nullptr);
    }
    const std::vector<PixelVertex>& from =
        batchKept < 0 ? vertices_ : kept_[size_t(batchKept)]->vertices;
    const PixelVertex* verts = from.data();
    if (snap) {
      std::vector<PixelVertex>& copy = snapped[size_t(batchKept + 1)];
      if (copy.empty()) {
        copy = from;
        for (PixelVertex& v : copy)
          v.x = std::round(v.x), v.y = std::round(v.y);
      }
      verts = copy.data();
    }
    bool skip =
        batchClip >= 0 && (clips_[size_t(batchClip)].w <= 0 || clips_[size_t(batchClip)].h <= 0);
    SDL_Texture* tex = batchTexture ? batchTexture->ForRenderer(renderer) : nullptr;
    // An empty clip hides the whole batch. A texture that gives nothing for this renderer leaves
    // the batch out, instead of drawing it as plain coloured triangles.
    if (!skip && (tex || !batchTexture))
      SDL_RenderGeometry(renderer, tex, reinterpret_cast<const SDL_Vertex*>(verts),
                         int(from.size()), batch.data(), int(batch.size()));
    batch.clear();
  };
  for (uint32_t idx : sorted) {
    const Item& item = items_[idx];
    // Only neighbours in sorted order are merged, since joining items further apart could change
    // what covers what. Texture, clip and vertex source are fixed for one SDL call, so a change in
    // one of them ends the batch.
    if (item.texture != batchTexture || item.clip != batchClip || item.kept != batchKept) {
      flushBatch();
      batchTexture = item.texture;
      batchClip = item.clip;
      batchKept = item.kept;
    }
    const std::vector<int>& from = item.kept < 0 ? indices_ : kept_[size_t(item.kept)]->indices;
    batch.insert(batch.end(), from.begin() + item.firstIndex,
                 from.begin() + item.firstIndex + item.indexCount);
  }
  flushBatch();
  SDL_RenderSetClipRect(renderer, nullptr);
}

// Unlike Clear(), this also takes a new view and puts order, alpha and motion back to their
// defaults.
void DrawList::Reset(const View& view) {
  Clear();
  view_ = view;
  order_ = {};
  alpha_ = 1;
  SetMotion({});
}

// Letting go of the shares in kept_ is what allows Writable() to change kept meshes in place in
// the next frame. The vectors keep their storage, so refilling the list needs few allocations.
void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  items_.clear();
  keepAlive_.clear();
  kept_.clear();
  clips_.clear();
  clipStack_.clear();
  sequence_ = 0;
}

}  // namespace ink
