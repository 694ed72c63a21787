#pragma once

#include <cstdint>
#include <string>

#include "platform/base/math.h"
#include "platform/core/component.h"

namespace ink {

class RectTransform;
class Datacontroller;
class MusicController;

/// Base of every popup window: stretched over its parent at a fixed scale, shown and hidden by
/// activating its object, linked to the persistence and sound controllers.
class PopUpProperties : public Component {
  INK_COMPONENT(PopUpProperties)
 public:
  Vec2 scale{1.005f, 1.005f};
  Ref<RectTransform> rect;
  Ref<Datacontroller> dataController;
  Ref<MusicController> musicController;

  void Fields(FieldVisitor& v) override;
  bool CallOperation(std::string_view op, const std::string& arg) override;
  void OnEnable() override;

  /// Lays the popup out over its parent (when `setRect`) and links the shared controllers.
  void SetRect(bool setRect);
  virtual void OpenMe();
  /// Both overloads ignore their argument and open the popup like `OpenMe()`.
  void OpenMe(const std::string& desText);
  void OpenMe(int index);
  /// Hook for an appearance animation's end: closes the popup.
  void EndEvent();
  virtual void CloseMe();
  bool IsShown() const;
  /// The shown popup that opened last, which is the one in front; nullptr when none is shown.
  static PopUpProperties* Top();

 private:
  uint64_t shownOrder_ = 0;
};

/// The no-internet warning; its only action is closing.
class WarningInterNetPanel : public PopUpProperties {
  INK_COMPONENT(WarningInterNetPanel)
 public:
  void CloseMe() override;
};

}  // namespace ink

namespace ink {

/// Asks before the game ends: Escape on the menu opens it, its confirming button quits.
class QuitPopUp : public PopUpProperties {
  INK_COMPONENT(QuitPopUp)
 public:
  bool CallOperation(std::string_view op, const std::string& arg) override;
  void ConfirmQuit();
};

}  // namespace ink
