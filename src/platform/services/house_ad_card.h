#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace ink {

class Button;
class TermBinding;
class Text;

/// The view of one house ad on screen: its countdown, a status line and the close button. The
/// house-ad service drives it every frame; a press of the close button waits for the service.
class HouseAdCard : public Component {
  INK_COMPONENT(HouseAdCard)
 public:
  /// The seconds left, in big digits, then a tick.
  Ref<Text> seconds;
  /// What the countdown leads to ("Reward in 3 s"); empty hides it.
  Ref<Text> status;
  Ref<Button> closeButton;
  Ref<TermBinding> closeLabel;

  /// Puts a new card of `templatePath` on screen, kept across scene loads; nullptr with a
  /// diagnostic line when the template does not make a card.
  static HouseAdCard* Open(const std::string& templatePath);

  void Fields(FieldVisitor& v) override;
  /// "Close": the player asked to close the card; ignored while the close button is hidden.
  bool CallOperation(std::string_view name, const std::string& arg) override;
  void Close();
  bool closeRequested() const { return closeRequested_; }

  /// Shows `secondsLeft`, rounded up (a tick once it is 0), the translated `statusTerm` with its
  /// "xx" replaced by those seconds, and the close button labelled `closeTerm` once `closable`.
  void Show(float secondsLeft, const std::string& statusTerm, bool closable,
            const std::string& closeTerm);

 private:
  bool closeRequested_ = false;
};

}  // namespace ink
