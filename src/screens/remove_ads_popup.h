#pragma once

#include <string>

#include "platform/core/object.h"
#include "screens/popup_properties.h"

namespace ink {

class Image;
class Text;

/// The ad-removal offer: every rewarded video watched from it counts towards removing
/// advertising for good, which happens at `kVideosToRemoveAds` videos.
class RemoveAdsPopUp : public PopUpProperties {
  INK_COMPONENT(RemoveAdsPopUp)
 public:
  /// Progress as text, e.g. "7/30".
  Ref<Text> countNumberRemoveAdsText;
  /// Progress bar, filled by videos watched ÷ `kVideosToRemoveAds`.
  Ref<Image> processImg;

  static constexpr int32_t kVideosToRemoveAds = 30;
  /// The placement the offer's videos are reported under.
  static constexpr const char* kVideoPlacement = "video_show_removeads";

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  void OpenMe() override;
  /// Shows the saved count of videos watched, as text and bar.
  void Display();
  /// The watch button: a rewarded video, or the no-internet warning when offline.
  void BtnRemoveAds();
  /// Counts one fully watched video; at the target, removes advertising and closes.
  void Reward();
  void CloseMe() override;

 private:
  /// The saved count, or 0 without a persistence controller.
  int32_t VideosWatched() const;
  static bool InMenu();
};

}  // namespace ink
