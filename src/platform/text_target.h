#pragma once

#include <string>

namespace ink {

/// Something that shows a text and lets others replace it: UI texts and world text meshes.
/// Components implement it next to `Component` so that term bindings and other helpers on the
/// same object can fill them without knowing their kind.
class TextTarget {
 public:
  virtual ~TextTarget() = default;
  virtual const std::string& text() const = 0;
  virtual void SetText(const std::string& text) = 0;
};

}  // namespace ink
