#include <gtest/gtest.h>

#include "screens/menu_visit.h"
#include "session/game_controller.h"

namespace ink {
namespace {

using test::MenuVisit;

bool PlayStarted(MenuVisit& v) {
  return v.h.RunUntil(
      [] {
        return GameController::instance &&
               GameController::instance->state == GameController::STATE::PLAY;
      },
      600);
}

TEST(LevelTrip, TapToPlayStartsTheCurrentLevelBehindTheMenuLoadingScreen) {
  // The menu chooses the level to play from the highest one unlocked.
  MenuVisit v(R"({"currentLevel":3})");
  ASSERT_TRUE(v.booted);
  ASSERT_EQ(v.record().currentLevel, 0);
  GameObject* loading = v.menu()->loadingPanel.get();
  ASSERT_TRUE(loading);
  EXPECT_FALSE(loading->activeSelf());
  v.Tap("Canvas/Main/Play");
  EXPECT_TRUE(loading->activeInHierarchy());
  EXPECT_EQ(loading->transform().GetSiblingIndex(),
            loading->transform().parent()->childCount() - 1);
  EXPECT_EQ(v.scene(), "Menu");  // the intro plays first
  ASSERT_TRUE(v.Reach("GamePlay"));
  EXPECT_EQ(v.record().currentLevel, 0);
  EXPECT_TRUE(GameController::instance->levelController);
}

TEST(LevelTrip, GridButtonsStartUnlockedLevelsOnly) {
  MenuVisit v(R"({"hightestLevel":4})");
  ASSERT_TRUE(v.booted);
  v.OpenGrid();
  // The grid opens scrolled to the current level's row: levels 4 to 6.
  auto slot = [&](int index) -> GameObject* {
    for (SlotLevel* shown : v.ShownSlots())
      if (shown->indexLevel == index)
        return shown->container->gameObject();
    ADD_FAILURE() << "level " << index + 1 << " is not in sight";
    return nullptr;
  };
  // Level 6 is locked: the tap only clicks.
  v.Tap(slot(5));
  EXPECT_EQ(v.record().currentLevel, 4);
  EXPECT_FALSE(v.menu()->loadingPanel->activeSelf());
  // Level 4 has been passed and can be played again.
  v.Tap(slot(3));
  EXPECT_EQ(v.record().currentLevel, 3);
  EXPECT_TRUE(v.menu()->loadingPanel->activeInHierarchy());
  ASSERT_TRUE(v.Reach("GamePlay"));
}

TEST(LevelTrip, TheGridOpensOnArrivalAfterLevelSelectionButNotAfterHome) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  v.Tap("Canvas/Main/Play");
  ASSERT_TRUE(v.Reach("GamePlay"));
  ASSERT_TRUE(GameController::instance);
  GameController::instance->SelectLvFunc();
  ASSERT_TRUE(v.Reach("Menu"));
  ASSERT_TRUE(v.menu()->selectLevel);
  EXPECT_TRUE(v.menu()->selectLevel->gameObject()->activeInHierarchy());
  EXPECT_FALSE(MenuController::showSelectLevel);
  // The run was counted once, on the first menu start.
  EXPECT_EQ(v.record().session, 1);

  v.Tap(v.ShownSlots()[0]->container->gameObject());
  ASSERT_TRUE(v.Reach("GamePlay"));
  ASSERT_TRUE(PlayStarted(v));
  GameController::instance->BtnHome();
  ASSERT_TRUE(v.Reach("Menu"));
  EXPECT_FALSE(v.menu()->selectLevel->gameObject()->activeSelf());
  EXPECT_EQ(v.record().session, 1);
}

}  // namespace
}  // namespace ink
