#pragma once

#include "platform/core/component.h"

namespace ink {

/// How opaque the world banner is `seconds` after it appeared when it starts to leave at
/// `leaveAt`: it fades in over `fadeIn`, stays, and fades out over `fadeOut`.
float WorldBannerAlpha(float seconds, float leaveAt, float fadeIn, float fadeOut);

/// The banner of a world the player comes to for the first time: the world's band, as the
/// level grid shows it, pops in at the top of the play scene while the controls come in, above
/// the level's characters and dangers, and fades soon after or as soon as the player touches
/// the screen. It never takes a touch. Its object holds the `WorldHeader` it shows the world
/// with and the `AlphaGroup` it fades by.
class WorldBanner : public Component {
  INK_COMPONENT(WorldBanner)
 public:
  /// In seconds of game time from its appearance.
  float fadeIn = 0.15f;
  float leaveAt = 1.1f;
  float fadeOut = 0.3f;
  /// The first touch sends it away this much faster than its own fading.
  float touchFadeOut = 0.15f;

  void Fields(FieldVisitor& v) override;
  /// Shows the zero-based world `world` and starts the banner's time.
  void Show(int world);
  void Update() override;

  /// Seconds since it was shown.
  float shownFor() const { return elapsed_; }
  bool leaving() const { return elapsed_ >= leaveAt_; }

 private:
  void Apply();

  float elapsed_ = 0;
  float leaveAt_ = 0;
  float fadeOut_ = 0;
};

}  // namespace ink
