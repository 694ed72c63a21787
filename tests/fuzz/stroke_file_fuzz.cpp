// Stroke files as a headless play reads them (`--stroke FILE.json`).

#include <cmath>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "fuzz_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ink;
  // The reader takes a path, so the raw bytes are first written out as a file.
  std::filesystem::path file = fuzz::WriteInput("stroke.json", fuzz::AsText(data, size));
  std::vector<Vec2> points;
  std::string error;
  // A refusal only has to carry a message. An accepted stroke must have at least one point,
  // because its reader may start from the first.
  if (!ReadStrokeFile(file, points, error)) {
    fuzz::Expect(!error.empty(), "a refused stroke says why");
    return 0;
  }
  fuzz::Expect(!points.empty(), "a stroke has a point");
  for (Vec2 p : points)
    fuzz::Expect(std::isfinite(p.x) && std::isfinite(p.y), "every point is a finite number");
  return 0;
}
