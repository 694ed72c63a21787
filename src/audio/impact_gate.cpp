#include "audio/impact_gate.h"

#include <algorithm>
#include <cmath>

namespace ink {

float ImpactVolume(float speed) {
  if (!(speed >= kQuietestImpact))
    return 0;
  float share = (speed - kQuietestImpact) / (kLoudestImpact - kQuietestImpact);
  // The quietest audible hit is not inaudible: it starts from a soft tap.
  constexpr float kSoftest = 0.15f;
  return kSoftest + (1 - kSoftest) * std::sqrt(std::min(share, 1.0f));
}

bool ImpactGate::Admit(uint64_t body, double now) {
  if (anyYet_ && now - lastAny_ < kImpactGap)
    return false;
  if (auto it = lastOf_.find(body); it != lastOf_.end() && now - it->second < kImpactGapPerBody)
    return false;
  // Bodies whose hold has passed are forgotten, so the map stays as small as the hits in flight.
  std::erase_if(lastOf_,
                [now](const auto& last) { return now - last.second >= kImpactGapPerBody; });
  anyYet_ = true;
  lastAny_ = now;
  lastOf_[body] = now;
  return true;
}

}  // namespace ink
