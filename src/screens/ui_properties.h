#pragma once

#include <string>

#include "platform/core/component.h"

namespace ink {

class RectTransform;
class Camera;
class CanvasScaler;
class ManagerLevel;
class PopUpProperties;
class QuitPopUp;
class RatingManager;
class RemoveAdsPopUp;
class SettingPopUp;
class WarningInterNetPanel;
class HelpPanel;

/// The screen base of the scene controllers: fits camera and UI to the screen, creates popups
/// from their templates on first use, and handles a missing network connection.
class UIProperties : public Component {
  INK_COMPONENT(UIProperties)
 public:
  Ref<ManagerLevel> selectLevel;
  Ref<WarningInterNetPanel> warningInternetPanel;
  Ref<RatingManager> ratePanel;
  Ref<RectTransform> parentPopUp;
  Ref<SettingPopUp> settingPanel;
  int typeScreen = 0;
  Ref<Camera> cam;
  Ref<CanvasScaler> canvasScaler;
  Ref<RemoveAdsPopUp> removeAdsPopup;
  Ref<HelpPanel> helpPanel;
  Ref<QuitPopUp> quitPanel;

  /// The controller of the scene on screen (the menu's or the play scene's), for popups that
  /// must reach it.
  static Ref<UIProperties> live;

  void Fields(FieldVisitor& v) override;

  void SetCanvas();
  /// Fits camera and UI again when the screen has changed size since the last fit, as a
  /// window resized while the scene runs does.
  void FollowScreen();
  /// True when the device has no network reachability.
  bool CheckInterNet();
  void ShowWarningInternetPanel();
  void ActiveRunTimeWarningInternet();
  void ShowHelpPanel();
  void ShowRemoveAdsPanel();
  void ShowSettingPanel();
  void ShowSelectLevel();
  void ShowRatePanel();
  void ShowQuitPanel();
  /// Escape's first step on every screen: a full-screen ad is above everything, and Escape is
  /// its close button (which does nothing until the ad may be closed); false when none is shown.
  static bool CloseFullScreenAd();
  /// Escape's next step: closes the popup in front; false when none is shown.
  static bool CloseTopPopup();

  /// The aspect class of a width ÷ height ratio: −1, 0, 1 or 2.
  static int AspectClass(int width, int height);

 protected:
  int CheckScreen();
  /// The popup of `field`, created from `templatePath` under `parentPopUp` when missing.
  template <class T>
  T* EnsurePopup(Ref<T>& field, const char* templatePath);

 private:
  PopUpProperties* CreatePopup(const char* templatePath);

  /// The screen size the camera and UI were last fitted to.
  int fittedWidth_ = 0;
  int fittedHeight_ = 0;
};

}  // namespace ink
