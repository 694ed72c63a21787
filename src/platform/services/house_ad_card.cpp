/*
 * Puts a countdown card on screen and turns a press of its close button into a flag. Open makes
 * the card from a template, and its owner then calls Show with fresh values and polls
 * closeRequested. Nothing here destroys an opened card: that is left to the owner.
 */
#include "platform/services/house_ad_card.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/core/operations.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_controls.h"

namespace ink {

INK_REGISTER_COMPONENT(HouseAdCard);

namespace {
constexpr const char* kCountdownDone = "✓";
}  // namespace

HouseAdCard* HouseAdCard::Open(const std::string& templatePath) {
  GameObject* source = Resources::LoadTemplate(templatePath);
  GameObject* shown = source ? Instantiate(source) : nullptr;
  HouseAdCard* card = shown ? shown->GetComponent<HouseAdCard>() : nullptr;
  // One check covers three failures: no template, no instance, or an instance without this
  // component. Only the last leaves an object behind, which is destroyed so that it does not stay
  // on screen.
  if (!card) {
    LogError("house ads: the card \"{}\" cannot be shown", templatePath);
    if (shown)
      Destroy(shown);
    return nullptr;
  }
  DontDestroyOnLoad(shown);
  return card;
}

void HouseAdCard::Fields(FieldVisitor& v) {
  v.Field("seconds", seconds);
  v.Field("status", status);
  v.Field("closeButton", closeButton);
  v.Field("closeLabel", closeLabel);
}

bool HouseAdCard::CallOperation(std::string_view name, const std::string& arg) {
  static const OperationTable<HouseAdCard> table{{"Close", &HouseAdCard::Close}};
  return table.Call(*this, name, arg);
}

void HouseAdCard::Close() {
  // The card is not closable yet while its button is hidden.
  if (closeButton && !closeButton->gameObject()->activeSelf())
    return;
  // Nothing sets the flag back, so one accepted press holds for the life of the card. A card
  // without a close button accepts the request at once.
  closeRequested_ = true;
}

void HouseAdCard::Show(float secondsLeft, const std::string& statusTerm, bool closable,
                       const std::string& closeTerm) {
  // Rounding up keeps a number on screen until the time has run out: 1.2 gives 2, 0.01 gives 1,
  // and 0 or less gives 0, which shows the tick.
  int whole = secondsLeft > 0 ? static_cast<int>(std::ceil(secondsLeft)) : 0;
  if (seconds)
    seconds->SetText(whole > 0 ? std::to_string(whole) : kCountdownDone);
  if (status) {
    std::string line = statusTerm.empty() ? std::string() : Localization::Translate(statusTerm);
    // Only the first "xx" is replaced. With 2.3 seconds left, "Reward in xx s" becomes "Reward in
    // 3 s"; a text without the mark is shown as it is.
    if (size_t at = line.find("xx"); at != std::string::npos)
      line.replace(at, 2, std::to_string(whole));
    status->SetText(line);
  }
  // Called every frame, so the button and its label are touched only when their state differs.
  if (closeButton && closeButton->gameObject()->activeSelf() != closable)
    closeButton->gameObject()->SetActive(closable);
  if (closeLabel && closeLabel->term != closeTerm)
    closeLabel->SetTerm(closeTerm);
}

}  // namespace ink
