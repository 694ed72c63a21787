/*
 * Supplies what scene controllers share: fitting camera and canvas to the screen's shape, and
 * opening popups. Each popup is made from its template on first request and kept in its field for
 * later ones, with `EnsurePopup` checking the type and `CreatePopup` doing the loading. The two
 * static close functions handle Escape by looking up the ad card or front popup themselves, so
 * they need no controller instance.
 */
#include "screens/ui_properties.h"

#include "data/data_param.h"
#include "platform/base/log.h"
#include "platform/base/run_state.h"
#include "platform/content/resources.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/net/web.h"
#include "platform/render/camera.h"
#include "platform/services/house_ad_card.h"
#include "platform/ui/ui.h"
#include "screens/help_panel.h"
#include "screens/manager_level.h"
#include "screens/popup_properties.h"
#include "screens/rating_manager.h"
#include "screens/remove_ads_popup.h"
#include "screens/setting_popup.h"

namespace ink {

INK_REGISTER_COMPONENT(UIProperties);

Ref<UIProperties> UIProperties::live;
// `live` is static and does not end with any one controller, so a reset is registered to clear it.
INK_RUN_STATE_RESET([] { UIProperties::live.Reset(); });

void UIProperties::Fields(FieldVisitor& v) {
  v.Field("selectLevel", selectLevel);
  v.Field("warningInternetPanel", warningInternetPanel);
  v.Field("ratePanel", ratePanel);
  v.Field("parentPopUp", parentPopUp);
  v.Field("settingPanel", settingPanel);
  v.Field("typeScreen", typeScreen);
  v.Field("cam", cam);
  v.Field("canvasScaler", canvasScaler);
  v.Field("removeAdsPopup", removeAdsPopup);
  v.Field("helpPanel", helpPanel);
  v.Field("quitPanel", quitPanel);
}

// 1080×2400 gives -1, 1080×2160 gives 0, 1080×1920 (0.5625) gives 1 and 1536×2048 (0.75) gives 2.
// Each limit belongs to the lower class, and a height of 0 or less is taken as 1 to avoid dividing
// by zero.
int UIProperties::AspectClass(int width, int height) {
  // Single precision, so that 0.6 itself falls in class 1 as the table reads.
  float r = static_cast<float>(width) / static_cast<float>(height > 0 ? height : 1);
  if (r <= 0.45f)
    return -1;
  if (r <= 0.5f)
    return 0;
  if (r <= 0.6f)
    return 1;
  return 2;
}

int UIProperties::CheckScreen() {
  typeScreen = AspectClass(Screen::width(), Screen::height());
  return typeScreen;
}

void UIProperties::SetCanvas() {
  // Remembered so that `FollowScreen` fits again only after the next change of size.
  fittedWidth_ = Screen::width();
  fittedHeight_ = Screen::height();
  cam = Camera::main();
  canvasScaler = parentPopUp ? parentPopUp->GetComponent<CanvasScaler>() : nullptr;
  int t = CheckScreen();
  // Narrow screens get a taller view to keep enough width visible: at a ratio of 0.5, a half
  // height of 7.7 shows 7.7 units across, where 6.4 would show only 6.4.
  float halfHeight = t <= 0 ? 7.7f : 6.4f;
  float match = t <= 0 ? 0.2f : (t == 1 ? 0.5f : 1.0f);
  if (cam)
    cam->orthographicSize = halfHeight;
  if (canvasScaler)
    canvasScaler->matchWidthOrHeight = match;
}

void UIProperties::FollowScreen() {
  if (Screen::width() != fittedWidth_ || Screen::height() != fittedHeight_)
    SetCanvas();
}

bool UIProperties::CheckInterNet() {
  return !Web::InternetReachable();
}

void UIProperties::ActiveRunTimeWarningInternet() {
  if (DataParam::warningInternetRunTime && CheckInterNet())
    ShowWarningInternetPanel();
}

PopUpProperties* UIProperties::CreatePopup(const char* templatePath) {
  GameObject* proto = Resources::LoadTemplate(templatePath);
  if (!proto) {
    LogError("popup template '{}' is missing", templatePath);
    return nullptr;
  }
  GameObject* copy = Instantiate(proto, parentPopUp ? &parentPopUp->transform() : nullptr);
  if (!copy)
    return nullptr;
  auto* popup = copy->GetComponent<PopUpProperties>();
  if (!popup) {
    LogError("popup template '{}' has no popup component", templatePath);
    return nullptr;
  }
  // Done before the popup is handed back, so it comes ahead of the caller's `OpenMe`.
  popup->SetRect(true);
  return popup;
}

// A field that is already set is returned as it is, without loading anything. If creation fails or
// the type is wrong, the field stays empty and the next request tries again. The type error is
// logged only when a popup was made, as `CreatePopup` reports a missing template or component
// itself.
template <class T>
T* UIProperties::EnsurePopup(Ref<T>& field, const char* templatePath) {
  if (!field) {
    PopUpProperties* popup = CreatePopup(templatePath);
    T* typed = dynamic_cast<T*>(popup);
    if (popup && !typed)
      LogError("popup template '{}' has a popup of another kind", templatePath);
    field.Reset(typed);
  }
  return field.get();
}

void UIProperties::ShowWarningInternetPanel() {
  if (auto* p = EnsurePopup(warningInternetPanel, "WarningInterNetPanel_0")) {
    p->OpenMe();
    // Moved to the end on each showing, because popups created later under the same parent would
    // otherwise come after it.
    p->transform().SetAsLastSibling();
  }
}

void UIProperties::ShowHelpPanel() {
  if (auto* p = EnsurePopup(helpPanel, "HelpPopUp_0"))
    p->OpenMe();
}

void UIProperties::ShowRemoveAdsPanel() {
  if (auto* p = EnsurePopup(removeAdsPopup, "RemoveAdsPopUp_0"))
    p->OpenMe();
}

void UIProperties::ShowSettingPanel() {
  if (auto* p = EnsurePopup(settingPanel, "SettingPopUp_0"))
    p->OpenMe();
}

// Prepares the level grid rather than displaying it: the grid is created if missing and left
// inactive.
void UIProperties::ShowSelectLevel() {
  if (auto* p = EnsurePopup(selectLevel, "SelectLevel_0"))
    p->gameObject()->SetActive(false);
}

void UIProperties::ShowQuitPanel() {
  if (auto* p = EnsurePopup(quitPanel, "QuitPopUp_0"))
    p->OpenMe();
}

bool UIProperties::CloseFullScreenAd() {
  Engine* engine = Engine::Current();
  HouseAdCard* card = engine ? engine->FindObjectOfType<HouseAdCard>() : nullptr;
  if (!card)
    return false;
  // True is returned even if the card is not ready to close, so that Escape is used up by the ad
  // and does not reach a popup beneath it.
  card->Close();
  return true;
}

bool UIProperties::CloseTopPopup() {
  PopUpProperties* top = PopUpProperties::Top();
  if (!top)
    return false;
  // `CloseMe` is virtual, so the popup's own closing steps run, such as the click of the settings
  // card.
  top->CloseMe();
  return true;
}

void UIProperties::ShowRatePanel() {
  if (auto* p = EnsurePopup(ratePanel, "Ratingpanel_0")) {
    // The stars are refreshed on each opening, since the panel is reused.
    p->OpenMe();
    p->DisplayStar();
  }
}

}  // namespace ink
