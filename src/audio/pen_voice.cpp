#include "audio/pen_voice.h"

#include <algorithm>
#include <cmath>

namespace ink {

float PenVoice::Advance(float dt) {
  if (!(dt > 0))
    return volume_;
  float measured = pending_ / dt;
  pending_ = 0;
  speed_ += (measured - speed_) * (1 - std::exp(-dt / kPenSmoothing));
  // Loudness grows with the square root of the speed, so that a careful slow line is heard too.
  volume_ = std::sqrt(std::clamp((speed_ - kPenStill) / (kPenFullSpeed - kPenStill), 0.0f, 1.0f));
  return volume_;
}

}  // namespace ink
