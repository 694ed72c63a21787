#pragma once

// render: textures and vector sprites, the camera, line and text meshes, the draw list and
// off-screen pictures. Uses base, core, content, input (the screen size), net (images fetched
// from the web), physics (bodies drawn between steps) and ui (the canvases it draws).

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace ink {

/// An axis-aligned rectangle: lower-left corner and size, y up.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  Vec2 size() const { return {width, height}; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  bool operator==(const Rect&) const = default;
  static Rect FromMinMax(Vec2 min, Vec2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }
};

/// World-space box around what a renderer draws.
struct Bounds {
  Vec3 center;
  Vec3 size;

  Vec3 extents() const { return size * 0.5f; }
  Vec3 min() const { return center - extents(); }
  Vec3 max() const { return center + extents(); }
  bool Contains(Vec2 p) const;
  /// Grows the box to take in `p`.
  void Encapsulate(const Vec3& p);
};

/// A picture loaded once and shared: the image stays in memory so that sizes are known without
/// a renderer; the GPU copy is made on first use by each renderer.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  /// A PNG from the resources by path ("images/rock" is resources/images/rock.png), cached;
  /// nullptr (and one diagnostic line per path) when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::string& path);
  /// A picture of `width` × `height` 8-bit RGBA pixels, rows from the top (a downloaded icon
  /// as the web request decoded it); nullptr for a bad size.
  static std::shared_ptr<Texture> FromRgba(int width, int height, const uint8_t* rgba,
                                           const std::string& name);
  /// Takes ownership of `surface` (any format; converted to RGBA32).
  static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, const std::string& name);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::string& name() const { return name_; }
  SDL_Surface* surface() const { return surface_; }
  /// The renderer's copy, made on first call for that renderer.
  SDL_Texture* ForRenderer(SDL_Renderer* renderer);
  /// Forgets the GPU copy.
  void ReleaseGpuCopy();
  /// Forgets every texture's copy made for `renderer` (before that renderer is destroyed).
  static void ReleaseAllFor(SDL_Renderer* renderer);

 private:
  Texture(SDL_Surface* surface, std::string name);
  SDL_Surface* surface_ = nullptr;
  SDL_Texture* gpu_ = nullptr;
  SDL_Renderer* gpuOwner_ = nullptr;
  int width_ = 0, height_ = 0;
  std::string name_;
};

enum class ShapeKind : int32_t { kNone, kCircle, kBox, kRoundedBox, kPolygon };

/// A picture for sprite renderers and UI images: a PNG texture (or a region of one), or a
/// vector shape, so that all art can live in JSON.
///   {"texture": "images/rock", "pixelsPerUnit": 100, "pivot": [0.5, 0.5]}
///   {"shape": "roundedBox", "size": [2, 1], "radius": 0.2, "fill": [1, 0, 0, 1],
///    "outline": [0, 0, 0, 1], "outlineWidth": 0.05}
///   {"shape": "polygon", "points": [[0, 0], [1, 0], [0, 1]], "fill": [...]}
/// Sprite units are world units in a sprite renderer. A UI image stretches a texture, circle or
/// polygon over its rectangle and resizes a box or rounded box to it, so that corner radius and
/// outline width are canvas units there.
struct Sprite {
  std::string texture;
  /// Region of the texture in pixels from its top-left corner; empty means the whole texture.
  Rect region;
  float pixelsPerUnit = 100;
  /// The origin inside the sprite's box, (0, 0) lower-left to (1, 1) upper-right.
  Vec2 pivot{0.5f, 0.5f};
  ShapeKind shape = ShapeKind::kNone;
  /// Box size of a circle (an ellipse when not square), box or rounded box.
  Vec2 size{1, 1};
  /// Corner radius of a rounded box.
  float radius = 0.1f;
  /// Outline of a polygon (convex or not), around the origin; the pivot is not applied.
  std::vector<Vec2> points;
  Color fill;
  Color outline{0, 0, 0, 0};
  float outlineWidth = 0;

  void Fields(FieldVisitor& v);
  bool empty() const { return texture.empty() && shape == ShapeKind::kNone; }
  /// The sprite's own box in sprite units, relative to its origin.
  Rect LocalRect() const;
  /// The texture (loaded on first use), or nullptr for a shape or a missing file.
  std::shared_ptr<Texture> LoadedTexture() const;

 private:
  mutable std::shared_ptr<Texture> loaded_;
  mutable std::string loadedPath_;
};

enum class TextAnchor : int32_t {
  kUpperLeft,
  kUpperCenter,
  kUpperRight,
  kMiddleLeft,
  kMiddleCenter,
  kMiddleRight,
  kLowerLeft,
  kLowerCenter,
  kLowerRight
};
extern const char* const kTextAnchorNames[9];

/// How text is set. `size` is the line height in the units of the model it is drawn with
/// (canvas units in the UI, world units for a world text mesh).
struct TextStyle {
  float size = 32;
  Color color;
  TextAnchor anchor = TextAnchor::kMiddleCenter;
  /// Breaks lines at the box's width (at spaces where possible).
  bool wrap = false;
  bool bold = false;
};

/// Size of `text` set in `style`, in the style's units; `wrapWidth` 0 means no wrapping.
Vec2 MeasureText(std::string_view text, const TextStyle& style, float wrapWidth = 0);

/// A corner of a triangle, in the model's units.
struct Vertex {
  Vec2 position;
  Color color;
  /// Texture coordinate, (0, 0) top-left to (1, 1) bottom-right of the texture.
  Vec2 uv;
};

/// One point of a stroke: position in the model's units, full width and colour there.
struct StrokePoint {
  Vec2 position;
  float width = 0.1f;
  Color color;
};

struct StrokeStyle {
  bool closed = false;
  /// Half-disc caps at both ends of an open stroke.
  bool roundCaps = true;
  /// Width of the soft outer rim in pixels (an alpha-0 edge row); 0 draws hard edges.
  float featherPixels = 1;
};

/// Where a drawing goes: the world and the UI are seen through the main camera (the UI above
/// the world); the screen is pixels from the bottom-left corner, drawn above both.
enum class DrawSpace : int32_t { kWorld, kUi, kScreen };

/// The order in which things are drawn: by space, then sorting layer, then order in layer,
/// then hierarchy order (depth-first position in the scene), then submission order.
struct DrawOrder {
  DrawSpace space = DrawSpace::kWorld;
  int32_t sortingLayer = 0;
  int32_t orderInLayer = 0;
  int64_t hierarchy = 0;
};

/// Sorting layers by name, lowest drawn first: "Background", "Default", "Foreground",
/// "Overlay". An unknown name reads as "Default" with one diagnostic line.
int32_t SortingLayerIndex(std::string_view name);

/// The mapping of the world (and UI) and of the screen onto the render target's pixels.
struct View {
  /// World units to target pixels (y down, top-left origin).
  Affine worldToPixels;
  int pixelWidth = 540;
  int pixelHeight = 960;
  /// Target pixels per world unit.
  float pixelsPerUnit = 96;
};

/// The frame's drawing: primitives in any order, each tagged with the current draw order and
/// clip, sorted and batched when flushed. Every primitive takes a `model` transform from its
/// own units into the space of the current order (usually the drawing object's
/// `transform().LocalToWorld()`); widths and text sizes scale with it.
class DrawList {
 public:
  explicit DrawList(const View& view);
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;

  const View& view() const { return view_; }
  /// Forgets everything and starts over with `view`, keeping the memory for the next frame.
  void Reset(const View& view);
  /// Sets the order of the primitives that follow (the render system sets it for each
  /// renderer before its `Draw`).
  void SetOrder(const DrawOrder& order) { order_ = order; }
  const DrawOrder& order() const { return order_; }
  /// Multiplies the alpha of the primitives that follow (the render system sets it from the
  /// alpha groups on and above each renderer).
  void SetAlpha(float alpha) { alpha_ = alpha; }
  float alpha() const { return alpha_; }
  /// Moves the world and UI primitives that follow by `motion`, a transform of world space
  /// (the render system sets it for the objects of bodies drawn between two physics steps).
  void SetMotion(const Affine& motion);
  const Affine& motion() const { return motion_; }

  /// Limits what follows to `rect` (in the model's units, as its screen-aligned bounds),
  /// within any clip already in effect, until the matching `PopClip`.
  void PushClip(const Affine& model, const Rect& rect);
  void PopClip();

  /// A filled polygon, convex or not (a simple outline in either winding).
  void FillPolygon(const Affine& model, std::span<const Vec2> points, const Color& color);
  /// The outline of a polygon or an open polyline of one width.
  void StrokePolyline(const Affine& model, std::span<const Vec2> points, bool closed, float width,
                      const Color& color);
  void FillCircle(const Affine& model, Vec2 center, float radius, const Color& color);
  void StrokeCircle(const Affine& model, Vec2 center, float radius, float width,
                    const Color& color);
  /// An ellipse filling `box`.
  void FillEllipse(const Affine& model, const Rect& box, const Color& color);
  void FillRoundedBox(const Affine& model, const Rect& box, float radius, const Color& color);
  void StrokeRoundedBox(const Affine& model, const Rect& box, float radius, float width,
                        const Color& color);
  /// A stroke with width and colour per point and rounded joins.
  void Stroke(const Affine& model, std::span<const StrokePoint> points, const StrokeStyle& style);
  /// Target pixels per unit of `model` in the current order's space (the geometric mean of a
  /// stretched model's two scales).
  float PixelsPerUnit(const Affine& model) const;
  /// `texture` (or its `uv` part, 0..1 from the top-left) stretched over `box`, tinted.
  void TexturedQuad(const Affine& model, Texture& texture, const Rect& box, const Rect& uv,
                    const Color& tint);
  /// Triangles given by index triples into `vertices`, optionally textured.
  void Triangles(const Affine& model, std::span<const Vertex> vertices,
                 std::span<const int> indices, Texture* texture = nullptr);
  /// A triangle strip (vertex i, i+1, i+2 form a triangle), optionally textured.
  void TriangleStrip(const Affine& model, std::span<const Vertex> vertices,
                     Texture* texture = nullptr);
  class PixelMesh;
  /// The same triangles, kept by the caller in `kept` as target pixels between frames and
  /// handed to the renderer from there. Only the vertices and indices after the first
  /// `unchangedVertices` and `unchangedIndices` (the part that is the same as the last time
  /// `kept` was drawn) are made again; a model, view or motion that changed maps the kept
  /// vertices to their new pixels, and a changed alpha makes all of them again.
  void Triangles(const Affine& model, std::span<const Vertex> vertices,
                 std::span<const int> indices, PixelMesh& kept, size_t unchangedVertices,
                 size_t unchangedIndices);
  class ShapeMesh;
  /// `sprite` mapped from its own box onto `box` (boxes and rounded boxes are drawn at `box`
  /// with their radius and outline in the model's units), tinted; `fillX` < 1 keeps only the
  /// left part of it (a horizontal fill). A vector shape drawn with `mesh` is tessellated only
  /// when it differs from the last time `mesh` was used or changes its size on screen; a shape
  /// that only moves or turns takes the kept triangles, moved.
  void DrawSprite(const Affine& model, const Sprite& sprite, const Rect& box, const Color& tint,
                  float fillX = 1, ShapeMesh* mesh = nullptr);
  /// Text placed in `box` by the style's anchor (a zero-size box places it around a point).
  void Text(const Affine& model, std::string_view text, const TextStyle& style, const Rect& box);

  /// Sorts and draws everything onto `renderer`.
  void Flush(SDL_Renderer* renderer);
  /// Every triangle drawn so far, in target pixels and in the order `Flush` draws them, with
  /// textures and clips left out: what a bare fill of the same frame hands the renderer.
  void PixelTriangles(std::vector<Vertex>& vertices, std::vector<int>& indices) const;
  /// Forgets everything drawn so far and every clip (the order stays).
  void Clear();

  /// What was drawn, for tests and tools: one entry per primitive, in submission order. Its
  /// indices are a range of the list's own or, for triangles a caller keeps between frames,
  /// of that caller's (`kept` >= 0).
  struct Item {
    DrawOrder order;
    uint32_t sequence;
    Texture* texture;
    int clip;
    uint32_t firstIndex;
    uint32_t indexCount;
    int kept = -1;
  };
  const std::vector<Item>& items() const { return items_; }

 private:
  struct PixelVertex {
    float x, y;
    uint8_t r, g, b, a;
    float u, v;
  };
  struct ClipRect {
    int x, y, w, h;
  };
  /// Triangles in target pixels that the list hands to the renderer where they lie, without
  /// copying them: shared with the list until it is cleared, and copied by their keeper
  /// before a change while a list still holds them.
  struct KeptPixels {
    std::vector<PixelVertex> vertices;
    std::vector<int> indices;
  };
  /// `kept` made writable: a new one when there is none or a list still holds it, with its
  /// contents when `keepContents`.
  static KeptPixels& Writable(std::shared_ptr<KeptPixels>& kept, bool keepContents);
  /// Items for `counts` consecutive ranges of `kept`'s indices.
  void AddKeptItems(const std::shared_ptr<KeptPixels>& kept, std::span<const uint32_t> counts);
  Vec2 ToPixels(const Affine& full, Vec2 p) const;
  float PixelScale(const Affine& full) const;
  Affine SpaceToPixels() const;
  void BeginItem(Texture* texture);
  void EndItem();
  uint32_t AddPixelVertex(Vec2 pixel, const Color& c, Vec2 uv = {});
  PixelVertex MakePixelVertex(Vec2 pixel, const Color& c, Vec2 uv) const;
  void FillPixelOutline(std::span<const Vec2> outline, const Color& color);
  void ClipItemsFrom(size_t firstItem, Vec2 a, Vec2 b, Vec2 inside);
  /// The items' indices in drawing order.
  std::vector<uint32_t> SortedItems() const;

  View view_;
  DrawOrder order_;
  float alpha_ = 1;
  Affine motion_;
  bool moved_ = false;
  std::vector<ClipRect> clips_;
  std::vector<int> clipStack_;
  std::vector<PixelVertex> vertices_;
  std::vector<int> indices_;
  std::vector<Item> items_;
  std::vector<std::shared_ptr<Texture>> keepAlive_;
  std::vector<std::shared_ptr<const KeptPixels>> kept_;
  uint32_t sequence_ = 0;
};

/// The triangles a vector sprite was last drawn with, in target pixels, kept by whoever draws
/// it (see `DrawList::DrawSprite`).
class DrawList::ShapeMesh {
 private:
  friend class DrawList;
  bool Matches(const Sprite& sprite, const Rect& box, const Color& tint, float fillX, float alpha,
               const Affine& full) const;

  bool built_ = false;
  Sprite sprite_;
  Rect box_;
  Color tint_;
  float fillX_ = 1;
  float alpha_ = 1;
  Affine full_;
  /// The triangles where the shape was tessellated, and the same moved to where `movedTo_`
  /// maps the shape.
  std::shared_ptr<KeptPixels> pixels_, moved_;
  Affine movedTo_;
  /// How many indices each drawn item takes.
  std::vector<uint32_t> itemIndexCounts_;
};

/// Triangles in target pixels, kept by whoever draws them between frames (see the kept form
/// of `DrawList::Triangles`).
class DrawList::PixelMesh {
 private:
  friend class DrawList;
  bool built_ = false;
  float alpha_ = 1;
  Affine full_;
  /// The vertices in the model's units with their final colours: a model that moves only
  /// maps them again.
  std::vector<PixelVertex> model_;
  std::shared_ptr<KeptPixels> pixels_;
  /// Whether every index handed over was kept (none pointed outside the vertices).
  bool allIndices_ = false;
};

/// Anything the render system draws (sprites, lines, text, skeletons, UI graphics). Each frame
/// the system walks the scene depth-first and calls `Draw` of every active renderer with the
/// list's order already set: in the world from `sortingLayerName` and `sortingOrder`, under a
/// canvas from the canvas and the hierarchy. `DrawAfterChildren` runs once the object's
/// children are drawn (a mask closes its clip there).
class Renderer : public Component {
 public:
  std::string sortingLayerName = "Default";
  int32_t sortingOrder = 0;

  /// Lists the sorting fields; subclasses call it from their own `Fields`.
  void Fields(FieldVisitor& v) override;
  virtual void Draw(DrawList& list) = 0;
  virtual void DrawAfterChildren(DrawList&) {}
  /// World-space box around what `Draw` emits; a zero-size box at the object's position when
  /// it draws nothing.
  virtual Bounds bounds() const;
};

}  // namespace ink
