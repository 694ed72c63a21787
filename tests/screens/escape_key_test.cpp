/*
 * Drives the Escape key through the running game, from the menu into a level and back. A press
 * goes to whatever is in front: an ad or an open popup takes it first, and only with nothing over
 * the scene does it raise the quit question on the menu or leave a level for the menu. The level
 * tests share a fixture that taps Play and waits until the session is in its PLAY state.
 */
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/services/house_ad_card.h"
#include "screens/help_panel.h"
#include "screens/menu_visit.h"
#include "screens/popup_properties.h"
#include "screens/rating_manager.h"
#include "screens/setting_popup.h"
#include "session/game_controller.h"
#include "session/result_presentation.h"

namespace ink {
namespace {

using test::MenuVisit;

// A frame runs after the key goes down and another after it comes up, so each call is a separate,
// complete press.
void PressEscape(MenuVisit& v) {
  v.h.KeyDown(KeyCode::kEscape);
  v.h.Step();
  v.h.KeyUp(KeyCode::kEscape);
  v.h.Step();
}

// A popup that has not been opened yet may be null, which counts as not shown.
bool Shown(PopUpProperties* popup) {
  return popup && popup->IsShown();
}

// Needs the quit question to have been opened, since its panel is dereferenced; a path that
// matches nothing gives null.
GameObject* QuitButton(MenuVisit& v, const char* path) {
  Transform* button = v.menu()->quitPanel->gameObject()->transform().Find(path);
  return button ? button->gameObject() : nullptr;
}

TEST(EscapeOnTheMenu, ClosesThePopupInFrontFirstThenAsksBeforeQuitting) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  // Opened in this order, the settings card is in front of the rating card.
  v.menu()->ShowRatePanel();
  v.menu()->ShowSettingPanel();
  ASSERT_TRUE(Shown(v.menu()->ratePanel.get()));
  ASSERT_TRUE(Shown(v.menu()->settingPanel.get()));

  PressEscape(v);
  EXPECT_FALSE(Shown(v.menu()->settingPanel.get()));
  EXPECT_TRUE(Shown(v.menu()->ratePanel.get()));
  PressEscape(v);
  EXPECT_FALSE(Shown(v.menu()->ratePanel.get()));
  EXPECT_FALSE(v.menu()->quitPanel);

  // With both cards closed, this press brings up the question. Quitting itself is requested only
  // by the question's Quit button.
  PressEscape(v);
  ASSERT_TRUE(Shown(v.menu()->quitPanel.get()));
  EXPECT_FALSE(Application::quitRequested());
  // Escape again means "no": the question goes and the game stays.
  PressEscape(v);
  EXPECT_FALSE(Shown(v.menu()->quitPanel.get()));
  EXPECT_FALSE(Application::quitRequested());
  EXPECT_EQ(v.scene(), "Menu");

  PressEscape(v);
  ASSERT_TRUE(Shown(v.menu()->quitPanel.get()));
  v.Tap(QuitButton(v, "Card/Stay"));
  EXPECT_FALSE(Shown(v.menu()->quitPanel.get()));
  EXPECT_FALSE(Application::quitRequested());
  PressEscape(v);
  v.Tap(QuitButton(v, "Card/Quit"));
  EXPECT_TRUE(Application::quitRequested());
}

TEST(EscapeOnTheMenu, DoesNothingOnceALevelIsLoading) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  v.Tap("Canvas/Main/Play");
  // The loading screen is up while the menu is still the current scene, so this Escape arrives
  // before the level does.
  ASSERT_TRUE(v.menu()->loadingPanel->activeInHierarchy());
  PressEscape(v);
  EXPECT_FALSE(v.menu()->quitPanel);
  EXPECT_TRUE(v.Reach("GamePlay"));
}

class EscapeInALevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(v.booted);
    v.Tap("Canvas/Main/Play");
    ASSERT_TRUE(v.h.RunUntil(
        [] {
          return GameController::instance &&
                 GameController::instance->state == GameController::STATE::PLAY;
        },
        600));
  }
  // Valid only after SetUp has seen a session in play.
  GameController& session() { return *GameController::instance; }

  MenuVisit v;
};

TEST_F(EscapeInALevel, ClosesThePopupOverTheLevelAndThenLeavesForTheMenu) {
  session().BtnHelp();
  ASSERT_TRUE(Shown(session().helpPanel.get()));
  PressEscape(v);
  EXPECT_FALSE(Shown(session().helpPanel.get()));
  EXPECT_EQ(session().state, GameController::STATE::PLAY);
  EXPECT_FALSE(session().loadingPanel->activeInHierarchy());

  PressEscape(v);
  EXPECT_TRUE(session().loadingPanel->activeInHierarchy());
  ASSERT_TRUE(v.Reach("Menu"));
  // Leaving by Escape is the home control, not level selection.
  EXPECT_FALSE(Shown(v.menu()->selectLevel.get()));
  // The press that left the level is spent there and does not also raise the menu's quit question.
  EXPECT_FALSE(v.menu()->quitPanel);
}

TEST_F(EscapeInALevel, OverAFullScreenAdIsItsCloseButtonAndLeavesTheLevelAlone) {
  HouseAdCard* card = HouseAdCard::Open("Ads/HouseAd");
  ASSERT_TRUE(card);
  card->Show(3, "", false, "ad close");
  // While the card may not be closed, it still takes the key: no close is requested, and the level
  // underneath does not start leaving.
  PressEscape(v);
  EXPECT_FALSE(card->closeRequested()) << "the ad may not be closed yet";
  card->Show(0, "", true, "ad close");
  PressEscape(v);
  EXPECT_TRUE(card->closeRequested());
  EXPECT_FALSE(session().loadingPanel->activeInHierarchy());
  EXPECT_EQ(session().state, GameController::STATE::PLAY);

  // The test removes the card itself. Once it is gone, the same key reaches the level again.
  v.h.engine().Destroy(card->gameObject());
  v.h.Step();
  PressEscape(v);
  EXPECT_TRUE(session().loadingPanel->activeInHierarchy());
}

// Unlike the help popup, the result card is not merely closed by Escape, because the level behind
// it is already over.
TEST_F(EscapeInALevel, OnTheResultCardLeavesForTheMenuInsteadOfStrandingTheFinishedLevel) {
  session().WinFunc();
  ASSERT_TRUE(v.h.RunUntil([&] { return Shown(session().resultPanel.get()); }, 600));
  PressEscape(v);
  EXPECT_TRUE(session().loadingPanel->activeInHierarchy());
  EXPECT_TRUE(v.Reach("Menu"));
}

}  // namespace
}  // namespace ink
