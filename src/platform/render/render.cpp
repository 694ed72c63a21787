/*
 * Holds the box arithmetic, the loading and sharing of textures, the sprite's fields and box, and
 * the lookup of sorting layers. A texture made from a file, a pixel buffer or a surface passes
 * through `Texture::FromSurface`, which settles the pixel format and enters it in a process-wide
 * list. Sprites reach their texture lazily through `Texture::Load`, and the GPU copy is made later
 * still, when a renderer asks for it. That list lets the copies of one renderer be dropped
 * together while the images stay in memory.
 */
#include "platform/render/render.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/core/game_object.h"

namespace ink {

// ---------------------------------------------------------------------------------------------
// Bounds

bool Bounds::Contains(Vec2 p) const {
  // Depth is ignored, and points on the edges count as inside.
  Vec3 lo = min(), hi = max();
  return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

void Bounds::Encapsulate(const Vec3& p) {
  Vec3 lo = min(), hi = max();
  lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
  hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  // Both corners are worked out before centre and size change, since each depends on both. With
  // centre x 0 and size 2, taking in x = 3 gives corners -1 and 3, so centre 1 and size 4.
  center = (lo + hi) * 0.5f;
  size = hi - lo;
}

// ---------------------------------------------------------------------------------------------
// Textures

namespace {
// `byFile` owns its textures, so a loaded image stays for the life of the cache; `all` only
// watches, so a texture from pixels or a surface goes with its last user.
struct TextureCache {
  // Keyed by the file found, so that tests with other resource folders get their own files.
  std::map<std::string, std::shared_ptr<Texture>> byFile;
  std::set<std::string> reportedMissing;
  std::vector<std::weak_ptr<Texture>> all;
};

TextureCache& TextureCacheState() {
  static TextureCache cache;
  return cache;
}

std::shared_ptr<Texture> Track(std::shared_ptr<Texture> t) {
  auto& all = TextureCacheState().all;
  // Dropping dead entries on each addition keeps the list from growing with textures that come and
  // go.
  std::erase_if(all, [](const std::weak_ptr<Texture>& w) { return w.expired(); });
  all.push_back(t);
  return t;
}
}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name)
    : surface_(surface), width_(surface->w), height_(surface->h), name_(std::move(name)) {}

Texture::~Texture() {
  ReleaseGpuCopy();
  SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, const std::string& name) {
  if (!surface)
    return nullptr;
  SDL_Surface* rgba = surface;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    // The source is freed whether or not the conversion worked, so the caller must not touch it
    // after the call.
    SDL_FreeSurface(surface);
    if (!rgba) {
      LogError("image '{}' cannot be converted: {}", name, SDL_GetError());
      return nullptr;
    }
  }
  // The constructor is private, which rules out `std::make_shared`.
  return Track(std::shared_ptr<Texture>(new Texture(rgba, name)));
}

std::shared_ptr<Texture> Texture::FromRgba(int width, int height, const uint8_t* rgba,
                                           const std::string& name) {
  if (width <= 0 || height <= 0 || !rgba)
    return nullptr;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s)
    return nullptr;
  // Copied row by row because SDL may pad its rows: `pitch` can be larger than `width * 4`, while
  // the input is tightly packed.
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, rgba + size_t(y) * width * 4,
                size_t(width) * 4);
  return FromSurface(s, name);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  TextureCache& cache = TextureCacheState();
  auto file = Resources::IsSafePath(path) ? Resources::Locate(path, {".png"}) : std::nullopt;
  if (!file) {
    // Only the message is held back on later calls; the file is looked for again each time, so one
    // that appears later is found.
    if (cache.reportedMissing.insert(path).second)
      LogError("image '{}' not found", path);
    return nullptr;
  }
  // Two paths that lead to the same file share one texture, which keeps the name of the path that
  // loaded it first.
  std::string key = file->string();
  if (auto it = cache.byFile.find(key); it != cache.byFile.end())
    return it->second;
  SDL_Surface* s = IMG_Load(key.c_str());
  if (!s) {
    if (cache.reportedMissing.insert(path).second)
      LogError("image '{}' is not readable: {}", key, IMG_GetError());
    return nullptr;
  }
  auto t = FromSurface(s, path);
  if (t)
    cache.byFile[key] = t;
  return t;
}

SDL_Texture* Texture::ForRenderer(SDL_Renderer* renderer) {
  if (gpu_ && gpuOwner_ == renderer)
    return gpu_;
  // A texture holds one GPU copy at a time, so drawing it with two renderers in turn makes the
  // copy anew at each switch.
  ReleaseGpuCopy();
  gpu_ = SDL_CreateTextureFromSurface(renderer, surface_);
  if (!gpu_) {
    LogError("texture '{}' cannot be made: {}", name_, SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(gpu_, SDL_BLENDMODE_BLEND);
  gpuOwner_ = renderer;
  return gpu_;
}

void Texture::ReleaseGpuCopy() {
  if (gpu_)
    SDL_DestroyTexture(gpu_);
  // Clearing both makes a second release harmless.
  gpu_ = nullptr;
  gpuOwner_ = nullptr;
}

// Must run while `renderer` is alive: SDL destroys a renderer's textures with it, and a copy
// released afterwards would be a stale pointer.
void Texture::ReleaseAllFor(SDL_Renderer* renderer) {
  for (auto& w : TextureCacheState().all)
    if (auto t = w.lock(); t && t->gpuOwner_ == renderer)
      t->ReleaseGpuCopy();
}

// ---------------------------------------------------------------------------------------------
// Sprites

namespace {
// In the order of `ShapeKind`, so that a name's position equals its enum value.
const char* const kShapeNames[] = {"none", "circle", "box", "roundedBox", "polygon"};
}

void Sprite::Fields(FieldVisitor& v) {
  v.Field("texture", texture);
  // The region is listed as two vectors and put together again afterwards, so values the visitor
  // writes reach `region`.
  Vec2 regionPos{region.x, region.y}, regionSize{region.width, region.height};
  v.Field("regionPosition", regionPos);
  v.Field("regionSize", regionSize);
  region = {regionPos.x, regionPos.y, regionSize.x, regionSize.y};
  v.Field("pixelsPerUnit", pixelsPerUnit);
  v.Field("pivot", pivot);
  v.Field("shape", shape, kShapeNames);
  v.Field("size", size);
  v.Field("radius", radius);
  v.Field("points", points);
  v.Field("fill", fill);
  v.Field("outline", outline);
  v.Field("outlineWidth", outlineWidth);
}

std::shared_ptr<Texture> Sprite::LoadedTexture() const {
  if (texture.empty())
    return nullptr;
  if (loadedPath_ != texture) {
    loaded_ = Texture::Load(texture);
    // Remembered even when the load failed, so a missing file is not searched for on every call; a
    // changed `texture` path triggers a new load.
    loadedPath_ = texture;
  }
  return loaded_;
}

Rect Sprite::LocalRect() const {
  if (!texture.empty()) {
    Vec2 px{region.width, region.height};
    // A region with either side at zero or below stands for the whole texture; if that cannot be
    // loaded, the box has no size.
    if (px.x <= 0 || px.y <= 0) {
      auto t = LoadedTexture();
      px = t ? Vec2{float(t->width()), float(t->height())} : Vec2{};
    }
    float ppu = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    Vec2 s = px / ppu;
    // A 200 by 100 pixel image at 100 pixels per unit with pivot (0.5, 0.5) gives x -1, y -0.5,
    // width 2 and height 1.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
  }
  if (shape == ShapeKind::kPolygon) {
    if (points.empty())
      return {};
    Vec2 lo = points[0], hi = points[0];
    for (Vec2 p : points) {
      lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
      hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    return Rect::FromMinMax(lo, hi);
  }
  if (shape == ShapeKind::kNone)
    return {};
  return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

// ---------------------------------------------------------------------------------------------
// Sorting layers and renderers

const char* const kTextAnchorNames[9] = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                         "MiddleLeft", "MiddleCenter", "MiddleRight",
                                         "LowerLeft",  "LowerCenter",  "LowerRight"};

// Matching is exact, including case; the index found is the layer's place in drawing order.
int32_t SortingLayerIndex(std::string_view name) {
  static const char* const kLayers[] = {"Background", "Default", "Foreground", "Overlay"};
  for (int32_t i = 0; i < 4; ++i)
    if (name == kLayers[i])
      return i;
  static std::set<std::string, std::less<>> reported;
  if (reported.insert(std::string(name)).second)
    LogError("unknown sorting layer '{}', drawn as Default", name);
  return 1;
}

void Renderer::Fields(FieldVisitor& v) {
  v.Field("sortingLayerName", sortingLayerName);
  v.Field("sortingOrder", sortingOrder);
}

Bounds Renderer::bounds() const {
  return {transform().position(), {}};
}

}  // namespace ink
