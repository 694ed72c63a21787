// Every text that shows a term stays inside its box in every language, and clear of the buttons
// beside it: the menu and its popups, the play scene with its result card, tutorial and every
// level's description, and the cards a level shows when it is decided.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/localization.h"
#include "platform/ui/ui_controls.h"
#include "screens/manager_level.h"
#include "screens/menu_controller.h"
#include "screens/popup_properties.h"
#include "screens/rating_manager.h"
#include "screens/remove_ads_popup.h"
#include "screens/setting_popup.h"
#include "screens/text_need_translate.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "session/result_presentation.h"

namespace ink {
namespace {

// The widest numbers the game puts in place of "xx".
constexpr const char* kWidestPlaceholder = "12/12";

struct TextOverflow {
  std::string where;
  std::string shown;
};

// The world box of a text's letters.
Bounds TextInkBox(const Text& text) {
  Rect ink = text.InkRect();
  const Affine& m = text.transform().LocalToWorld();
  Bounds b{m.Point({ink.x, ink.y, 0}), {}};
  b.Encapsulate(m.Point({ink.xMax(), ink.yMax(), 0}));
  return b;
}

bool BoxesOverlap(const Bounds& a, const Bounds& b) {
  return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
         b.min().y < a.max().y;
}

bool IsWithin(const Transform& t, const Transform& ancestor) {
  for (const Transform* p = &t; p; p = p->parent())
    if (p == &ancestor)
      return true;
  return false;
}

// The popup an object is shown in, or null for the screen itself: a popup covers what is
// under it, so only what shares one is seen side by side.
const PopUpProperties* PopupShowing(const GameObject& go) {
  for (const Transform* p = &go.transform(); p; p = p->parent())
    if (auto* popup = p->gameObject()->GetComponent<PopUpProperties>())
      return popup;
  return nullptr;
}

// The part of a button's face the player sees: a scroll view shows it only through its mask;
// an invisible face (the hidden unlock button) is not seen at all.
std::optional<Bounds> SeenButtonFace(const GameObject& go, const Graphic& face) {
  if (face.color.a <= 0)
    return std::nullopt;
  Bounds b = face.bounds();
  for (const Transform* p = go.transform().parent(); p; p = p->parent()) {
    auto* mask = p->gameObject()->GetComponent<RectMask>();
    auto* rt = p->gameObject()->GetComponent<RectTransform>();
    if (!mask || !rt)
      continue;
    Vec3 corners[4];
    rt->GetWorldCorners(corners);
    Vec3 lo{std::max(b.min().x, corners[0].x), std::max(b.min().y, corners[0].y), 0};
    Vec3 hi{std::min(b.max().x, corners[2].x), std::min(b.max().y, corners[2].y), 0};
    if (lo.x >= hi.x || lo.y >= hi.y)
      return std::nullopt;
    b = Bounds{(lo + hi) * 0.5f, hi - lo};
  }
  return b;
}

class TextsFit {
 public:
  explicit TextsFit(Harness& h) : h_(h) {}

  // Fills every term binding of the scene (shown or not) in `language`, the placeholders with
  // the widest number, and checks every text it filled.
  void CheckScene(const std::string& language) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(language));
    for (GameObject* go : Objects())
      if (auto* binding = go->GetComponent<TermBinding>(); binding && !binding->term.empty()) {
        binding->Apply();
        CheckShown(*go, language + " '" + binding->term + "'");
      }
  }

  // Shows each term on the text at `go` and checks it.
  void CheckTerms(GameObject& go, const std::vector<std::string>& terms,
                  const std::string& language) {
    ASSERT_TRUE(Localization::SetCurrentLanguage(language));
    auto* binding = go.GetComponent<TermBinding>();
    ASSERT_NE(binding, nullptr) << go.Path();
    for (const std::string& term : terms) {
      binding->SetTerm(term);
      CheckShown(go, language + " '" + term + "'");
    }
  }

  const std::vector<TextOverflow>& overflows() const { return overflows_; }
  int checked() const { return checked_; }

 private:
  std::vector<GameObject*> Objects() {
    std::vector<GameObject*> out;
    for (auto& go : h_.engine().objects())
      if (go)
        out.push_back(go.get());
    return out;
  }

  void CheckShown(GameObject& go, const std::string& what) {
    if (auto* text = go.GetComponent<Text>()) {
      if (auto at = text->text.find("xx"); at != std::string::npos)
        text->text.replace(at, 2, kWidestPlaceholder);
      ++checked_;
      std::string where = what + " at " + go.Path();
      const TextFit& fit = text->Fit();
      if (!fit.fits || fit.extent.x > text->rect().width || fit.extent.y > text->rect().height)
        overflows_.push_back({where + " overflows its box", text->text});
      Bounds ink = TextInkBox(*text);
      for (GameObject* other : Objects()) {
        auto* button = other->GetComponent<Button>();
        auto* face = other->GetComponent<Graphic>();
        if (!button || !face || !other->activeInHierarchy() || !go.activeInHierarchy() ||
            IsWithin(go.transform(), other->transform()) ||
            PopupShowing(go) != PopupShowing(*other))
          continue;
        if (auto seen = SeenButtonFace(*other, *face); seen && BoxesOverlap(ink, *seen))
          overflows_.push_back({where + " runs under the button " + other->Path(), text->text});
      }
    } else if (auto* mesh = go.GetComponent<TextMesh>()) {
      ++checked_;
      if (mesh->box.x <= 0 || mesh->box.y <= 0)
        overflows_.push_back({what + " at " + go.Path() + " has no box to stay in", mesh->text});
      else if (!mesh->Fit().fits)
        overflows_.push_back({what + " at " + go.Path() + " overflows its card", mesh->text});
    }
  }

  Harness& h_;
  std::vector<TextOverflow> overflows_;
  int checked_ = 0;
};

std::string OverflowReport(const std::vector<TextOverflow>& overflows) {
  std::string out;
  for (const TextOverflow& o : overflows)
    out += "\n  " + o.where + ": \"" + o.shown + "\"";
  return out;
}

// Sizes of the screens the layouts are made for: a phone, a tall phone, a tablet's 3:4.
struct LayoutScreen {
  int width, height;
};
constexpr LayoutScreen kLayoutScreens[] = {{540, 960}, {540, 1170}, {525, 700}};

class EveryLanguage : public ::testing::TestWithParam<LayoutScreen> {};

TEST_P(EveryLanguage, MenuAndItsPopupsKeepEveryTextInsideItsBoxAndClearOfTheButtons) {
  Harness h{HarnessOptions{}};
  Screen::SetSize(GetParam().width, GetParam().height);
  ASSERT_TRUE(h.Boot("Loading"));
  ASSERT_TRUE(h.RunUntil([] { return MenuController::instance != nullptr; }, 600));
  h.Step();
  MenuController* menu = MenuController::instance.get();
  menu->ShowSettingPanel();
  menu->ShowRemoveAdsPanel();
  menu->ShowRatePanel();
  menu->ShowWarningInternetPanel();
  menu->ShowQuitPanel();
  h.Step();
  TextsFit check(h);
  for (const std::string& language : Localization::Languages()) {
    // One popup at a time, as the player sees them; the grid's title sits beside its close
    // button, the settings' beside theirs.
    for (PopUpProperties* popup : std::vector<PopUpProperties*>{
             menu->settingPanel.get(), menu->selectLevel.get(), menu->removeAdsPopup.get(),
             menu->ratePanel.get(), menu->warningInternetPanel.get(), menu->quitPanel.get()}) {
      for (PopUpProperties* other : std::vector<PopUpProperties*>{
               menu->settingPanel.get(), menu->selectLevel.get(), menu->removeAdsPopup.get(),
               menu->ratePanel.get(), menu->warningInternetPanel.get(), menu->quitPanel.get()})
        other->gameObject()->SetActive(other == popup);
      // Two frames: the rows a list makes as it is shown are laid out at the next one.
      h.Step(2);
      check.CheckScene(language);
    }
  }
  EXPECT_GT(check.checked(), 100);
  EXPECT_TRUE(check.overflows().empty()) << OverflowReport(check.overflows());
}

TEST_P(EveryLanguage, PlaySceneKeepsEveryTextInsideItsBoxAndClearOfTheButtons) {
  Harness h{HarnessOptions{}};
  Screen::SetSize(GetParam().width, GetParam().height);
  ASSERT_TRUE(h.Boot("Loading"));
  ASSERT_TRUE(h.RunUntil([] { return MenuController::instance != nullptr; }, 600));
  h.Step();
  h.engine().LoadScene("GamePlay");
  ASSERT_TRUE(h.RunUntil(
      [] { return GameController::instance && GameController::instance->levelController; }, 600));
  GameController* session = GameController::instance.get();
  std::vector<std::string> descriptions;
  for (int n = 1; n <= 12; ++n) {
    GameObject* level = Resources::LoadTemplate("AllLevel/level" + std::to_string(n));
    auto* controller = level ? level->GetComponent<LevelController>() : nullptr;
    if (controller && !controller->desText.empty())
      descriptions.push_back("des " + controller->desText);
  }
  ASSERT_FALSE(descriptions.empty());
  GameObject* description = session->desText->gameObject();
  TextsFit check(h);
  for (const std::string& language : Localization::Languages()) {
    session->resultPanel->gameObject()->SetActive(false);
    session->hintPanel->SetActive(false);
    h.Step();
    check.CheckScene(language);
    check.CheckTerms(*description, descriptions, language);
    // The result card and the tutorial cover the controls: they are seen alone.
    session->resultPanel->gameObject()->SetActive(true);
    h.Step();
    check.CheckScene(language);
    check.CheckTerms(*session->resultPanel->titleText->gameObject(), {"well done", "all done"},
                     language);
    session->resultPanel->gameObject()->SetActive(false);
    session->hintPanel->SetActive(true);
    h.Step();
    check.CheckScene(language);
  }
  EXPECT_GT(check.checked(), 100);
  EXPECT_TRUE(check.overflows().empty()) << OverflowReport(check.overflows());
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryLanguage, ::testing::ValuesIn(kLayoutScreens),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height);
                         });

}  // namespace
}  // namespace ink
