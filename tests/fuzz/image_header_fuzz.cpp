// Downloaded pictures as the web request decodes them: the header read for the size, then the
// pixels of a picture small enough.

#include <string>

#include "fuzz_host.h"
#include "platform/net/web.h"
#include "platform/render/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  constexpr int kMaxSide = WebRequest::kMaxImageSide;
  std::string error;
  auto pixels = DecodeImage(fuzz::AsText(data, size), kMaxSide, error);
  if (!pixels) {
    fuzz::Expect(!error.empty(), "a refused picture says why");
    return 0;
  }
  fuzz::Expect(pixels->width > 0 && pixels->height > 0 && pixels->width <= kMaxSide &&
                   pixels->height <= kMaxSide,
               "a decoded picture has a size within the limit");
  fuzz::Expect(pixels->rgba.size() == size_t(pixels->width) * size_t(pixels->height) * 4,
               "a decoded picture has four bytes a pixel");
  return 0;
}
