/*
 * Plays through the menu's PLAY button and the result card to check which level starts and what is
 * said once every level is done. Each case boots the whole game on a saved record, then compares
 * the record, the label and the visible panels. Stored levels count from 0 and labels from 1, so a
 * highest level of 5 reads "Level 6/".
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/localization.h"
#include "screens/menu_visit.h"
#include "session/game_controller.h"
#include "session/result_presentation.h"

namespace ink {
namespace {

using test::MenuVisit;

std::string RecordWithHighest(int highest) {
  return R"({"session":4,"hightestLevel":)" + std::to_string(highest) + "}";
}

// A path that finds nothing counts as not shown, and so does an active object under a hidden
// parent.
bool IsShown(MenuVisit& v, const std::string& path) {
  GameObject* go = v.h.Find(path);
  return go && go->activeInHierarchy();
}

TEST(MenuPlay, PlayStartsTheLevelTheLabelNamesEvenAfterAnotherWasPlayed) {
  struct Case {
    int highest;
    int playedBefore;   // the level left last, as the grid or a replay leaves it
    std::string label;  // before the number of levels
  };
  for (const Case& c : {Case{0, 0, "Level 1/"}, Case{5, 1, "Level 6/"}, Case{11, 3, "Level 12/"}}) {
    SCOPED_TRACE(c.label);
    MenuVisit v(HarnessOptions{}, RecordWithHighest(c.highest));
    ASSERT_TRUE(v.booted);
    // Overwritten after the boot, because the menu sets the current level itself as it starts.
    v.record().currentLevel = c.playedBefore;
    // rfind from position 0 is a starts-with test, and the slash in the label keeps "Level 1/"
    // from matching "Level 12/".
    EXPECT_EQ(v.label().rfind(c.label, 0), 0u) << v.label();
    v.Tap("Canvas/Main/Play");
    EXPECT_EQ(v.record().currentLevel, c.highest);
    EXPECT_TRUE(IsShown(v, "Canvas/Loading"));
    EXPECT_FALSE(IsShown(v, "Canvas/AllDone"));
  }
}

TEST(MenuPlay, OnceEveryLevelIsDoneACardSaysSoBeforeTheFirstLevelStartsAgain) {
  // Works while the catalogue has at most 99 levels: the stored 99 then means that none is left to
  // play.
  MenuVisit v(HarnessOptions{}, RecordWithHighest(99));
  ASSERT_TRUE(v.booted);
  std::string levels = std::to_string(DataParam::CatalogueSize());
  EXPECT_EQ(v.label(), "Level " + levels + "/" + levels);
  v.Tap("Canvas/Main/Play");
  EXPECT_TRUE(IsShown(v, "Canvas/AllDone"));
  EXPECT_EQ(v.h.Find("Canvas/AllDone/Card/Title")->GetComponent<Text>()->text, "Every level done!");
  EXPECT_FALSE(IsShown(v, "Canvas/Loading"));
  // The card is in front of PLAY: a second tap reaches the card and changes nothing.
  v.Tap("Canvas/Main/Play");
  v.h.StepSeconds(MenuController::kAllDoneSeconds + 0.1);
  EXPECT_FALSE(IsShown(v, "Canvas/AllDone"));
  EXPECT_EQ(v.record().currentLevel, 0);
  EXPECT_TRUE(IsShown(v, "Canvas/Loading"));
  EXPECT_TRUE(v.h.RunUntil([&] { return v.scene() == "GamePlay"; }, 900));
}

TEST(ResultCard, WinningTheLastLevelSaysEveryLevelIsDoneBeforeNextStartsAgain) {
  struct Case {
    int level;  // -1 for the last one
    const char* title;
  };
  for (const Case& c : {Case{3, "Well done!"}, Case{-1, "Every level done!"}}) {
    SCOPED_TRACE(c.level);
    MenuVisit v(HarnessOptions{}, RecordWithHighest(99));
    ASSERT_TRUE(v.booted);
    // The catalogue's size is known only after the boot, so -1 is turned into the last index here.
    v.record().currentLevel = c.level >= 0 ? c.level : DataParam::CatalogueSize() - 1;
    v.h.engine().LoadScene("GamePlay");
    // The scene change takes some frames; the card may be read only once the controller and its
    // level exist.
    ASSERT_TRUE(v.h.RunUntil(
        [] { return GameController::instance && GameController::instance->levelController; }, 600));
    ResultPanel* card = GameController::instance->resultPanel.get();
    ASSERT_NE(card, nullptr);
    card->OpenMe();
    ASSERT_TRUE(card->titleText);
    EXPECT_EQ(card->titleText->GetComponent<Text>()->text, c.title);
  }
}

}  // namespace
}  // namespace ink
