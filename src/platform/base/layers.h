#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ink {

/// The game's 32 object layers and their names.
namespace Layers {
constexpr int kDefault = 0;
constexpr int kIgnoreProbe = 2;
constexpr int kUI = 5;
constexpr int kOnDraw = 8;
constexpr int kPointer = 9;
/// Protectors and actors waiting for the release: the pointer and the stroke being drawn pass
/// through them.
constexpr int kStandby = 10;
constexpr int kDrawing = 14;
constexpr int kCount = 32;

/// The layer's number, or -1 for an unknown name.
int NameToLayer(std::string_view name);
/// The layer's name, or empty text for an unnamed layer.
std::string LayerToName(int layer);
/// A mask with the bits of the named layers.
uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace ink
