/*
 * Turns strings into white textures with SDL_ttf and keeps them for reuse. `Get` looks its
 * arguments up in a map; on a miss it sizes the shared font, breaks the text into lines, draws
 * them into one surface and stores the texture. `Resizing` and `SizeWhileResizing` help a caller
 * choose the pixel size to pass to `Get`. Fonts, both maps and the frame counter sit in one static
 * object without locking, so calls must stay on one thread, and entries age only as `EndFrame` is
 * called.
 */
#include "platform/render/text_raster.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/log.h"
#include "platform/content/resources.h"

namespace ink::TextRaster {

namespace {
// Pictures unused for this many frames are dropped; the cap bounds memory when text changes
// every frame (a running counter).
constexpr uint64_t kKeepFrames = 120;
constexpr size_t kMaxEntries = 1024;

struct Entry {
  std::shared_ptr<Texture> texture;
  uint64_t lastUse = 0;
};

struct LastSize {
  int pixelSize = 0;
  // Counted as in `Resizing`, one ahead of `Fonts::frame`.
  uint64_t lastUse = 0;
  /// The last frame it was asked for at a new size; 0 for none.
  uint64_t changed = 0;
};

struct Fonts {
  bool triedInit = false;
  bool ok = false;
  TTF_Font* regular = nullptr;
  TTF_Font* bold = nullptr;
  std::unordered_map<std::string, Entry> cache;
  /// The size each text was last asked for at, by text and weight.
  std::unordered_map<std::string, LastSize> sizes;
  uint64_t frame = 0;
};

Fonts& FontState() {
  static Fonts f;
  return f;
}

TTF_Font* OpenFont(const char* path) {
  auto file = Resources::Locate(path, {".ttf"});
  if (!file) {
    LogError("font '{}' not found", path);
    return nullptr;
  }
  TTF_Font* font = TTF_OpenFont(file->string().c_str(), 32);
  if (!font)
    LogError("font '{}' is not readable: {}", file->string(), TTF_GetError());
  return font;
}

TTF_Font* FontFor(bool bold) {
  Fonts& f = FontState();
  if (!f.triedInit) {
    // Set before the attempt, so a failure is logged once and not retried on every call.
    f.triedInit = true;
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
      LogError("text cannot be set: {}", TTF_GetError());
      return nullptr;
    }
    f.regular = OpenFont("fonts/DejaVuSans");
    f.bold = OpenFont("fonts/DejaVuSans-Bold");
    // The regular face decides: without it no text is set at all, while a missing bold face falls
    // back to regular.
    f.ok = f.regular != nullptr;
  }
  if (!f.ok)
    return nullptr;
  return bold && f.bold ? f.bold : f.regular;
}

int Width(TTF_Font* font, const std::string& s) {
  int w = 0, h = 0;
  // Empty text and a failed measurement both count as 0 wide, so they pass as fitting.
  if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0)
    return 0;
  return w;
}

// Greedy word wrap: a word that alone is wider than the line keeps its own line.
std::vector<std::string> BreakLines(TTF_Font* font, std::string_view text, int wrap) {
  std::vector<std::string> lines;
  size_t start = 0;
  // `<=` keeps the empty line after a final newline: "a\n" gives "a" and "".
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string_view para = text.substr(start, nl == std::string_view::npos ? nl : nl - start);
    if (wrap <= 0 || Width(font, std::string(para)) <= wrap) {
      lines.emplace_back(para);
    } else {
      std::string line;
      size_t p = 0;
      while (p < para.size()) {
        size_t sp = para.find(' ', p);
        std::string word(para.substr(p, sp == std::string_view::npos ? sp : sp - p));
        std::string candidate = line.empty() ? word : line + " " + word;
        // If "one two" fits but "one two three" does not, "one two" is stored and "three" starts
        // the next line.
        if (!line.empty() && Width(font, candidate) > wrap) {
          lines.push_back(line);
          line = word;
        } else {
          line = candidate;
        }
        if (sp == std::string_view::npos)
          break;
        p = sp + 1;
      }
      lines.push_back(line);
    }
    if (nl == std::string_view::npos)
      break;
    start = nl + 1;
  }
  return lines;
}

std::shared_ptr<Texture> Render(TTF_Font* font, std::string_view text, int wrap, Align align) {
  auto lines = BreakLines(font, text, wrap);
  int skip = TTF_FontLineSkip(font);
  // Width and height start at 1 so that text without visible glyphs still gives a surface with an
  // area.
  int width = 1;
  for (auto& l : lines)
    width = std::max(width, Width(font, l));
  int height = std::max(1, skip * int(lines.size()));
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!out)
    return nullptr;
  // Transparent white rather than transparent black, so that filtering at glyph edges does not mix
  // in a dark fringe.
  SDL_FillRect(out, nullptr, SDL_MapRGBA(out->format, 255, 255, 255, 0));
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty())
      continue;
    SDL_Surface* line =
        TTF_RenderUTF8_Blended(font, lines[i].c_str(), SDL_Color{255, 255, 255, 255});
    if (!line)
      continue;
    int x = align == Align::kLeft     ? 0
            : align == Align::kCenter ? (width - line->w) / 2
                                      : width - line->w;
    SDL_Rect dst{x, int(i) * skip, line->w, line->h};
    // Copies the glyphs' alpha as it is; blending would mix them with the transparent background
    // instead.
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line, nullptr, out, &dst);
    SDL_FreeSurface(line);
  }
  return Texture::FromSurface(out, "text");
}
}  // namespace

std::shared_ptr<Texture> Get(std::string_view text, bool bold, int pixelSize, int wrapPixels,
                             Align align) {
  if (text.empty() || pixelSize <= 0)
    return nullptr;
  TTF_Font* font = FontFor(bold);
  if (!font)
    return nullptr;
  Fonts& f = FontState();
  // Centred "hi" at size 24, regular, without wrapping gives "24r01|hi". The alignment is one
  // digit, so the wrap width before it cannot be misread.
  std::string key = std::to_string(pixelSize) + (bold ? "b" : "r") + std::to_string(wrapPixels) +
                    char('0' + int(align)) + '|' + std::string(text);
  auto it = f.cache.find(key);
  if (it != f.cache.end()) {
    it->second.lastUse = f.frame;
    return it->second.texture;
  }
  // The font object is shared by all sizes, so its size must be set before `Render` measures or
  // draws. A failed render is not cached and is tried again at the next call.
  TTF_SetFontSize(font, pixelSize);
  auto texture = Render(font, text, wrapPixels, align);
  if (texture)
    f.cache[key] = {texture, f.frame};
  return texture;
}

bool Resizing(std::string_view text, bool bold, int pixelSize) {
  Fonts& f = FontState();
  std::string key(bold ? "b|" : "r|");
  key += text;
  LastSize& last = f.sizes[key];
  // Frames count from 1 here, so that 0 can mean "never".
  const uint64_t now = f.frame + 1;
  // Size 20 at count 6 and 22 at count 7 sets `changed` to 7; the answer is then true at 7 and 8,
  // and false from 9 if the size holds.
  if (last.pixelSize != 0 && last.pixelSize != pixelSize && now - last.lastUse <= 1)
    last.changed = now;
  last.pixelSize = pixelSize;
  last.lastUse = now;
  return last.changed != 0 && now - last.changed <= 1;
}

int SizeWhileResizing(int pixelSize) {
  // Eight sizes to a doubling.
  constexpr double kSteps = 8;
  // For 30, log2 times 8 is about 39.3, which rounds up to 40, and 2^(40/8) is 32. The 1e-9 keeps
  // exact powers of two in place. Pass the wanted size, not an earlier result: 20 gives 21, but 21
  // gives 23.
  const double rung = std::ceil(std::log2(std::max(pixelSize, 1)) * kSteps - 1e-9);
  return std::max(pixelSize, int(std::ceil(std::exp2(rung / kSteps) - 1e-9)));
}

namespace {
template <class Map>
void DropStale(Map& map, uint64_t frame) {
  // Small maps are left alone, so under 64 entries even old ones stay.
  if (map.size() < 64)
    return;
  for (auto it = map.begin(); it != map.end();) {
    bool stale = frame > it->second.lastUse + kKeepFrames;
    // Over the cap, entries go in map order whatever their age, until 1024 remain. A texture still
    // held elsewhere survives through its shared pointer.
    it = stale || map.size() > kMaxEntries ? map.erase(it) : std::next(it);
  }
}
}  // namespace

void EndFrame() {
  Fonts& f = FontState();
  ++f.frame;
  DropStale(f.cache, f.frame);
  DropStale(f.sizes, f.frame);
}

size_t CachedCount() {
  return FontState().cache.size();
}

}  // namespace ink::TextRaster
