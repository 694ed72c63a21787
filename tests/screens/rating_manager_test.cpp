/*
 * Checks when the rating prompt appears on its own and what confirming it does. The first test
 * reaches the play scene through PLAY on several saved records; the second opens the prompt
 * straight from the menu and taps its stars. Showing the prompt sets `rated` in the record, and
 * that flag is what keeps it from coming back.
 */
#include "screens/rating_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/app_info.h"
#include "screens/menu_visit.h"
#include "session/game_controller.h"

namespace ink {
namespace {

using test::MenuVisit;

int LitStars(const RatingManager& prompt) {
  int lit = 0;
  for (const auto& star : prompt.lstStar)
    lit += star->activeSelf() ? 1 : 0;
  return lit;
}

// The stored session is one behind the run being tested, because the menu adds one at its start: a
// stored 1 is played as the second run.
TEST(RatingPrompt, OpensOnceAtTheSixthLevelOfALaterRunNeverInTheFirst) {
  struct Case {
    const char* savedata;
    bool shown;
  };
  // The menu counts the run and makes the highest unlocked level (the sixth) the current one.
  const Case cases[] = {
      {R"({"session":1,"hightestLevel":5})", true},
      {R"({"session":0,"hightestLevel":5})", false},  // this is the first run
      {R"({"session":1,"hightestLevel":5,"rated":true})", false},
      {R"({"session":1,"hightestLevel":4})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedata);
    MenuVisit v(c.savedata);
    ASSERT_TRUE(v.booted);
    v.Tap("Canvas/Main/Play");
    ASSERT_TRUE(v.Reach("GamePlay"));
    RatingManager* prompt = GameController::instance->ratePanel.get();
    // The play scene may have no prompt at all, which counts as not shown.
    EXPECT_EQ(prompt && prompt->IsShown(), c.shown);
    if (!c.shown)
      continue;
    EXPECT_TRUE(v.record().rated);
    // Before any tap, the stars already lit must match the preset choice.
    EXPECT_EQ(LitStars(*prompt), prompt->starSlect);
    EXPECT_TRUE(GameController::instance->CheckPanelActive());
    // Set when shown, not when confirmed: the replay of the level asks no more.
    v.h.engine().LoadScene("GamePlay");
    ASSERT_TRUE(v.Reach("GamePlay"));
    EXPECT_FALSE(GameController::instance->ratePanel);
  }
}

TEST(RatingPrompt, ConfirmingOpensTheStorePageOnlyForFiveStarsAndAlwaysCloses) {
  struct Case {
    std::vector<int> taps;
    int lit;
    bool store;
  };
  // The last tap decides, upwards and downwards: 3 then 5 lights five stars, 5 then 2 leaves two.
  const Case cases[] = {{{4}, 4, false}, {{5}, 5, true}, {{3, 5}, 5, true}, {{5, 2}, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.taps.back());
    MenuVisit v;
    ASSERT_TRUE(v.booted);
    std::vector<std::string> opened;
    AppInfo::SetUrlOpenerForTests([&](const std::string& url) { opened.push_back(url); });
    v.menu()->ShowRatePanel();
    RatingManager* prompt = v.menu()->ratePanel.get();
    ASSERT_TRUE(prompt && prompt->IsShown());
    Transform& card = *prompt->transform().Find("Card");
    for (int star : c.taps)
      v.Tap(card.Find("Stars/Star" + std::to_string(star))->gameObject());
    EXPECT_EQ(prompt->starSlect, c.lit);
    EXPECT_EQ(LitStars(*prompt), c.lit);
    // The count alone would accept any two stars for a choice of 2; this demands that the first
    // ones are lit.
    for (int i = 0; i < 5; ++i)
      EXPECT_EQ(prompt->lstStar[i]->activeSelf(), i < c.lit) << "star " << i + 1;

    // The same press closes the prompt whether or not the store page is opened.
    v.Tap(card.Find("Confirm")->gameObject());
    EXPECT_FALSE(prompt->IsShown());
    if (c.store) {
      ASSERT_EQ(opened.size(), 1u);
      EXPECT_EQ(opened[0], "https://play.google.com/store/apps/details?id=" + AppInfo::PackageId());
    } else {
      EXPECT_TRUE(opened.empty());
    }
  }
}

}  // namespace
}  // namespace ink
