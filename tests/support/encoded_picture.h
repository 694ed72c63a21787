#pragma once

#include <string>

namespace ink::test {

/// A picture (3x2 unless told) with a colour that changes from pixel to pixel, as the bytes of a
/// PNG or JPEG file.
std::string EncodedPicture(bool jpeg, int width = 3, int height = 2);

}  // namespace ink::test
