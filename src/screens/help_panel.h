#pragma once

#include <string>

#include "screens/popup_properties.h"

namespace ink {

class SkeletonPlayer;

/// The help popup of the play scene: a looping animation that shows how a level is played,
/// and a rewarded video the player may watch.
class HelpPanel : public PopUpProperties {
  INK_COMPONENT(HelpPanel)
 public:
  static constexpr const char* kAnimation = "animation";
  static constexpr const char* kVideoPlacement = "video_help";

  /// The popup's animation; it has an animation named `kAnimation`.
  Ref<SkeletonPlayer> sa;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;
  /// Shows the popup and starts its animation, looping, on track 0.
  void OpenMe() override;
  /// Offers the rewarded video; offline, the no-internet warning opens over this popup.
  void BtnWatch();
  /// Closes the popup after a completed video, without a sound.
  void Reward();
  /// Closes the popup with the click sound.
  void CloseMe() override;

 private:
  void SoundClick();
};

}  // namespace ink
