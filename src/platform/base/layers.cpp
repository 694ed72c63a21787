/*
 * Translates between layer numbers and names through one fixed table, and turns a set of names
 * into a bit mask by looking each one up.
 */
#include "platform/base/layers.h"

#include <array>
#include <cstdint>
#include <initializer_list>

namespace ink::Layers {

namespace {
const std::array<const char*, kCount>& Names() {
  static const std::array<const char*, kCount> names = [] {
    std::array<const char*, kCount> n{};
    n.fill("");
    n[kDefault] = "Default";
    n[kIgnoreProbe] = "IgnoreProbe";
    n[kUI] = "UI";
    n[kOnDraw] = "OnDraw";
    n[kPointer] = "Pointer";
    n[kStandby] = "Standby";
    n[kDrawing] = "Drawing";
    return n;
  }();
  return names;
}
}  // namespace

int NameToLayer(std::string_view name) {
  // Unnamed slots hold empty text, so without this check an empty name would match layer 1.
  if (name.empty())
    return -1;
  for (int i = 0; i < kCount; ++i)
    if (name == Names()[static_cast<size_t>(i)])
      return i;
  return -1;
}

std::string LayerToName(int layer) {
  if (layer < 0 || layer >= kCount)
    return {};
  return Names()[static_cast<size_t>(layer)];
}

uint32_t GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    // Unknown names add no bit; "UI" and "Pointer" give (1 << 5) | (1 << 9) = 0x220.
    if (l >= 0)
      mask |= 1u << l;
  }
  return mask;
}

}  // namespace ink::Layers
