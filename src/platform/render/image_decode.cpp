/*
 * Turns PNG or JPEG bytes into tightly packed RGBA pixels through a row of gates: signature,
 * header size, side limit, then the SDL_image decoder. The format is settled once from the leading
 * bytes and steers both the header reader and the decoder. A gate that fails sets the error text
 * and returns null, so the library sees the bytes only after the size has passed. The SDL surfaces
 * are temporary; the result owns its own copy of the pixels.
 */
#include "platform/render/image_decode.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <optional>

namespace ink {

namespace {

struct Size {
  int width;
  int height;
};

// Goes through unsigned char because plain char may be signed, and 0xFF would then widen to a huge
// value. Callers check the bounds first.
unsigned Byte(std::string_view b, size_t i) {
  return static_cast<unsigned char>(b[i]);
}

unsigned BigEndian16(std::string_view b, size_t i) {
  return Byte(b, i) << 8 | Byte(b, i + 1);
}

bool IsPng(std::string_view b) {
  return b.size() >= 8 && b.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

bool IsJpeg(std::string_view b) {
  return b.size() >= 3 && Byte(b, 0) == 0xFF && Byte(b, 1) == 0xD8 && Byte(b, 2) == 0xFF;
}

// The first chunk of a PNG is its header, with the width and height right after its name.
std::optional<Size> PngSize(std::string_view b) {
  if (b.size() < 24 || b.substr(12, 4) != "IHDR")
    return std::nullopt;
  auto u32 = [&](size_t i) { return BigEndian16(b, i) << 16 | BigEndian16(b, i + 2); };
  unsigned w = u32(16), h = u32(20);
  // Capped before the cast to int, so a side of 0xFFFFFFFF reads as huge rather than as -1.
  if (w > 1u << 30 || h > 1u << 30)
    return Size{1 << 30, 1 << 30};
  return Size{static_cast<int>(w), static_cast<int>(h)};
}

bool IsStartOfFrame(unsigned marker) {
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

// Walks the JPEG segments up to the start-of-frame segment, which holds the picture's size.
std::optional<Size> JpegSize(std::string_view b) {
  size_t i = 2;
  while (i + 3 < b.size()) {
    if (Byte(b, i) != 0xFF)
      return std::nullopt;
    unsigned marker = Byte(b, i + 1);
    // 0xFF may be repeated as fill before a marker; stepping one byte lets the last 0xFF pair with
    // the real code.
    if (marker == 0xFF) {
      ++i;
      continue;
    }
    // These markers stand alone, so the bytes after them are not a length.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD9)) {
      i += 2;
      continue;
    }
    unsigned length = BigEndian16(b, i + 2);
    if (length < 2)
      return std::nullopt;
    if (IsStartOfFrame(marker)) {
      if (i + 9 > b.size())
        return std::nullopt;
      // One byte of precision follows the length, then the height at 5 and the width at 7.
      return Size{static_cast<int>(BigEndian16(b, i + 7)), static_cast<int>(BigEndian16(b, i + 5))};
    }
    // The length counts its own two bytes but not the marker: from i = 2, a length of 16 leads to
    // i = 20.
    i += 2 + length;
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<ImagePixels> DecodeImage(std::string_view bytes, int maxSide, std::string& error) {
  const bool png = IsPng(bytes);
  if (!png && !IsJpeg(bytes)) {
    error = "not a PNG or JPEG image";
    return nullptr;
  }
  std::optional<Size> size = png ? PngSize(bytes) : JpegSize(bytes);
  if (!size || size->width <= 0 || size->height <= 0) {
    error = "damaged image header";
    return nullptr;
  }
  if (size->width > maxSide || size->height > maxSide) {
    error = "image of " + std::to_string(size->width) + "x" + std::to_string(size->height) +
            " is larger than " + std::to_string(maxSide) + " on a side";
    return nullptr;
  }

  // The decoder is picked by us, never guessed from the data.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  SDL_Surface* decoded = nullptr;
  if (rw) {
    decoded = png ? IMG_LoadPNG_RW(rw) : IMG_LoadJPG_RW(rw);
    SDL_RWclose(rw);
  }
  if (!decoded) {
    error = std::string("cannot decode the image: ") + IMG_GetError();
    return nullptr;
  }
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) {
    error = std::string("cannot convert the image: ") + SDL_GetError();
    return nullptr;
  }
  auto out = std::make_shared<ImagePixels>();
  out->width = rgba->w;
  out->height = rgba->h;
  // The surface's pitch may exceed this when its rows are padded, hence the copy row by row.
  const size_t row = static_cast<size_t>(rgba->w) * 4;
  out->rgba.resize(row * static_cast<size_t>(rgba->h));
  SDL_LockSurface(rgba);
  for (int y = 0; y < rgba->h; ++y)
    std::memcpy(out->rgba.data() + row * static_cast<size_t>(y),
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<ptrdiff_t>(y) * rgba->pitch,
                row);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return out;
}

}  // namespace ink
