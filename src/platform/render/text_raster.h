#pragma once

#include <memory>
#include <string_view>

#include "platform/render/render.h"

namespace ink {

/// Text set in the bundled font as white pictures, cached by content so that static text is
/// rasterised once.
namespace TextRaster {

enum class Align { kLeft, kCenter, kRight };

/// The picture of `text` at `pixelSize`, lines broken at '\n' and, when `wrapPixels` > 0, at
/// spaces to fit that width; nullptr for empty text or without the font.
std::shared_ptr<Texture> Get(std::string_view text, bool bold, int pixelSize, int wrapPixels,
                             Align align);
/// Whether `text` was asked for at another pixel size in this frame or the last one: a text an
/// animation scales is then set at fewer sizes (see `SizeWhileResizing`) instead of one picture
/// a frame. Remembers `pixelSize` for the next call.
bool Resizing(std::string_view text, bool bold, int pixelSize);
/// The size at or above `pixelSize` from a ladder of sizes about a tenth apart.
int SizeWhileResizing(int pixelSize);
/// Ends a frame of use: pictures unused for a while are dropped.
void EndFrame();
/// Number of cached pictures (for tests).
size_t CachedCount();

}  // namespace TextRaster

}  // namespace ink
