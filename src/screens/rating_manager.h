#pragma once

#include <string>
#include <vector>

#include "platform/core/object.h"
#include "screens/popup_properties.h"

namespace ink {

class GameObject;

/// The rating prompt: the player picks one to five stars; confirming five stars opens the
/// game's page in the app store, any other choice only closes the prompt.
class RatingManager : public PopUpProperties {
  INK_COMPONENT(RatingManager)
 public:
  /// The lit stars, first to fifth.
  std::vector<Ref<GameObject>> lstStar;
  /// Stars chosen; the template sets the count the prompt opens with.
  int32_t starSlect = 0;
  /// Host of the app store whose listing the prompt opens.
  std::string storeHost;

  /// The one choice that sends the player to the store.
  static constexpr int32_t kStarsForStore = 5;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;

  /// Lights star i (from 0) exactly when i < `starSlect`.
  void DisplayStar();
  /// `type` is the pressed star's number, 1 to 5.
  void BtnSlectStar(int type);
  /// Opens the store page on five stars; closes the prompt whatever the choice.
  void BtnConfirmRate();

  /// The store listing of the app `packageId` on `host`.
  static std::string StorePageUrl(const std::string& host, const std::string& packageId);
};

}  // namespace ink
