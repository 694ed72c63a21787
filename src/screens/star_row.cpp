/*
 * Paints a row of stars, either at once or as a timed sequence. `Show` sets the final state and
 * stops any running reveal; `Reveal` empties the row through `Show` and starts the clock. `Update`
 * then turns elapsed time into filled places, chimes and scales until the last pop has ended.
 */
#include "screens/star_row.h"

#include <algorithm>
#include <cmath>

#include "data/datacontroller.h"
#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/ui/ui_controls.h"

namespace ink {

INK_REGISTER_COMPONENT(StarRow);

namespace {
constexpr float kStartScale = 0.4f;
constexpr float kPeakScale = 1.3f;
// The share of the pop spent growing; the rest settles.
constexpr float kGrowShare = 0.45f;
}  // namespace

// Starts at 0.4, peaks at 1.3 after 0.135 s and is back at 1 by 0.3 s; halfway through the growth
// it is already at 1.075. Negative times and NaN give 1.
float StarPopScale(float seconds) {
  if (!(seconds > 0))
    return seconds == 0 ? kStartScale : 1;
  float u = seconds / kStarPopSeconds;
  if (u >= 1)
    return 1;
  if (u < kGrowShare) {
    float g = u / kGrowShare;
    // Eases out so that the star arrives quickly and slows as it swells.
    return kStartScale + (kPeakScale - kStartScale) * (1 - (1 - g) * (1 - g));
  }
  float s = (u - kGrowShare) / (1 - kGrowShare);
  return kPeakScale + (1 - kPeakScale) * s;
}

void StarRow::Fields(FieldVisitor& v) {
  v.Field("stars", stars);
  v.Field("earnedColor", earnedColor);
  v.Field("emptyColor", emptyColor);
  v.Field("sound", sound);
  v.Field("clips", clips);
  v.Field("delay", delay);
  v.Field("interval", interval);
}

void StarRow::Paint(size_t place, bool earned, float scale) {
  Image* star = place < stars.size() ? stars[place].get() : nullptr;
  if (!star)
    return;
  star->color = earned ? earnedColor : emptyColor;
  star->transform().SetLocalScale({scale, scale, 1});
}

void StarRow::Show(int32_t count) {
  clock_ = -1;
  target_ = filled_ = std::clamp(count, 0, static_cast<int32_t>(stars.size()));
  for (size_t i = 0; i < stars.size(); ++i)
    Paint(i, static_cast<int32_t>(i) < filled_, 1);
}

void StarRow::Reveal(int32_t count) {
  Show(0);
  target_ = std::clamp(count, 0, static_cast<int32_t>(stars.size()));
  clock_ = 0;
}

void StarRow::Update() {
  if (clock_ < 0)
    return;
  // Real time: the stars keep their pace whatever the game's time scale does meanwhile.
  clock_ += Time::unscaledDeltaTime();
  // A loop rather than a single test, so that one long frame can fill several places. With the
  // default timing they fill at 0.35, 0.75 and 1.15 s.
  while (filled_ < target_ && clock_ >= delay + interval * static_cast<float>(filled_)) {
    const SaveData* settings = Datacontroller::Record();
    size_t place = static_cast<size_t>(filled_);
    if (sound && place < clips.size() && !(settings && settings->offsound))
      sound->PlayOneShot(clips[place]);
    ++filled_;
  }
  // Three stars at the default timing end at 1.15 + 0.3 = 1.45 s. The `max` keeps a target of 0
  // from putting the last fill before `delay`.
  float lastFill = delay + interval * static_cast<float>(std::max(target_ - 1, 0));
  for (int32_t i = 0; i < filled_; ++i)
    Paint(static_cast<size_t>(i), true,
          StarPopScale(clock_ - delay - interval * static_cast<float>(i)));
  if (filled_ == target_ && clock_ >= lastFill + kStarPopSeconds)
    clock_ = -1;
}

}  // namespace ink
