#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

/// Starts the app-open ads on an object of the first scene that survives every scene load:
/// it initialises the service, has the first ad loaded, and shows one when the player comes
/// back to the game.
class AppOpenAdLauncher : public Component {
  INK_COMPONENT(AppOpenAdLauncher)
 public:
  /// The first launcher created; a later copy does not replace it.
  static Ref<AppOpenAdLauncher> instance;

  /// Ad unit ids of tiers 1 to 3, and those of the iOS build (unused here).
  std::string ID1_ANDROID;
  std::string ID2_ANDROID;
  std::string ID3_ANDROID;
  std::string ID1_IOS;
  std::string ID2_IOS;
  std::string ID3_IOS;
  /// On the desktop, whether the house card fills app-open ads. Off, every load goes unfilled,
  /// so that a desktop player is not shown a card at every start.
  bool desktopHouseCard = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
};

}  // namespace ink
