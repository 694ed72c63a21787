#pragma once

#include <string>

namespace ink::test {

/// A 3x2 picture with a distinct colour in every pixel, as the bytes of a PNG or JPEG file.
std::string EncodedPicture(bool jpeg);

}  // namespace ink::test
