#pragma once

#include <string>

namespace ink {

/// Something that shows a text others may replace: UI texts and world text meshes implement it
/// next to `Component`, so that term bindings on the same object fill them without knowing
/// their kind.
class TextTarget {
 public:
  virtual ~TextTarget() = default;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace ink
