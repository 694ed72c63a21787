#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/net/web.h"

namespace ink {

/// Decodes a PNG or JPEG held in memory into RGBA pixels. Other formats, damaged data and
/// pictures with a side longer than `maxSide` are refused (null, with `error` set); the size is
/// read from the header, so an oversized picture is never decoded.
std::shared_ptr<ImagePixels> DecodeImage(std::string_view bytes, int maxSide, std::string& error);

}  // namespace ink
