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
/// Ends a frame of use: pictures unused for a while are dropped.
void EndFrame();
/// Number of cached pictures (for tests).
size_t CachedCount();

}  // namespace TextRaster

}  // namespace ink
