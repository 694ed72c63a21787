#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class AudioSource;
class Image;

/// How big a star is `seconds` after it was filled, as a share of its size: it grows from under
/// half its size past it and settles back within `kStarPopSeconds`, then stays at 1.
float StarPopScale(float seconds);
constexpr float kStarPopSeconds = 0.3f;

/// A row of star places that shows the stars of a level: earned places in `earnedColor`, the
/// others in `emptyColor`. `Reveal` fills them one after another, each with a pop and a chime
/// of its own; `Show` fills them at once.
class StarRow : public Component {
  INK_COMPONENT(StarRow)
 public:
  /// The places, first to last.
  std::vector<Ref<Image>> stars;
  Color earnedColor{1, 0.77f, 0.2f, 1};
  Color emptyColor{0, 0, 0, 0.15f};
  /// Rings `clips[i]` when place i is filled, unless sounds are off.
  Ref<AudioSource> sound;
  std::vector<std::string> clips;
  /// Real seconds before the first star fills, and between two stars.
  float delay = 0.35f;
  float interval = 0.4f;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  /// Fills the first `count` places at once and empties the others.
  void Show(int32_t count);
  /// Empties every place, then fills the first `count` one after another.
  void Reveal(int32_t count);
  /// The places filled so far.
  int32_t filled() const { return filled_; }

 private:
  void Paint(size_t place, bool earned, float scale);

  int32_t target_ = 0;
  int32_t filled_ = 0;
  /// Real seconds since `Reveal`; below 0 when no reveal is running.
  float clock_ = -1;
};

}  // namespace ink
