/*
 * Covers the menu's start and its level grid: what the record becomes, how levels are laid out in
 * rows, where the grid opens, and what the hidden button and ad removal change. Most tests boot to
 * the menu through MenuVisit, adjust the record or the catalogue if needed, open the grid and
 * inspect the rows in sight. The last test runs the game binary itself. In the record,
 * hightestLevel equal to the number of levels means that all are passed, one beyond the last
 * index.
 */
#include "screens/menu_controller.h"

#include <gtest/gtest.h>

#include <string>

#include "data/worlds.h"
#include "platform/ui/ui_scroll.h"
#include "screens/manager_level.h"
#include "screens/menu_visit.h"
#include "support/run_binary.h"

namespace ink {
namespace {

using test::FaceShown;
using test::MenuVisit;

// These are positions in the grid's picture and colour lists, which is what FaceShown returns.
constexpr int kLocked = 0, kCurrent = 1, kPassed = 2;

// The built-in catalogue, three buttons to a row of the grid.
const int kLevels = test::ShippedLevelCount();
constexpr int kLevelsPerRow = 3;

/// The grid has a header for every world and a row for every three of its levels, whichever
/// rows are in sight.
void ExpectRowsForEveryLevel(ManagerLevel& grid) {
  GridList& list = *grid.scroller;
  // A failure here leaves only this helper; the calling test goes on.
  ASSERT_TRUE(list.dataSource());
  int rows = 0;
  // Adding kLevelsPerRow - 1 before dividing rounds up: a world of 10 levels gives 12 / 3 = 4
  // rows, 5 with its header.
  for (int world = 0; world < Worlds::Count(kLevels); ++world)
    rows += 1 + (Worlds::LevelsIn(world, kLevels) + kLevelsPerRow - 1) / kLevelsPerRow;
  EXPECT_EQ(list.dataSource()->GetNumberOfRows(list), rows);
}

TEST(MenuStart, FirstRunCountsTheRunAndMakesOnlyTheFirstLevelCurrent) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  // ShippedLevelCount gives -1 when the catalogue file can't be read; this check stops there,
  // before the labels are built from kLevels.
  ASSERT_EQ(static_cast<int>(DataParam::createLevel.info.size()), kLevels);
  EXPECT_EQ(v.record().session, 1);
  EXPECT_EQ(v.record().hightestLevel, 0);
  EXPECT_EQ(v.record().currentLevel, 0);
  EXPECT_EQ(v.label(), "Level 1/" + std::to_string(kLevels));
  // The grid exists from the start, closed.
  ASSERT_TRUE(v.menu()->selectLevel);
  EXPECT_FALSE(v.menu()->selectLevel->gameObject()->activeSelf());

  ManagerLevel* grid = v.OpenGrid();
  ASSERT_TRUE(grid->gameObject()->activeInHierarchy());
  ExpectRowsForEveryLevel(*grid);
  auto slots = v.ShownSlots();
  ASSERT_FALSE(slots.empty());
  for (SlotLevel* s : slots) {
    SCOPED_TRACE(s->indexLevel);
    bool first = s->indexLevel == 0;
    EXPECT_EQ(FaceShown(*s, *grid), first ? kCurrent : kLocked);
    EXPECT_EQ(s->lockLevel->activeSelf(), !first);
    EXPECT_EQ(s->text->text, std::to_string(s->indexLevel + 1));
  }
  // Position 1 is the top of the list and 0 the bottom.
  EXPECT_FLOAT_EQ(grid->scroller->verticalNormalizedPosition(), 1);
}

TEST(MenuStart, AfterTheLastLevelTheLastStaysCurrentAndEveryButtonShowsPassed) {
  struct Case {
    int storedHighest;
  };
  // A record beyond the last level is what the catalogue shrinking leaves: it is brought back to
  // the catalogue.
  for (Case c : {Case{kLevels}, Case{kLevels + 1}}) {
    SCOPED_TRACE(c.storedHighest);
    MenuVisit v(R"({"session":4,"hightestLevel":)" + std::to_string(c.storedHighest) + "}");
    ASSERT_TRUE(v.booted);
    EXPECT_EQ(v.record().session, 5);
    EXPECT_EQ(v.record().hightestLevel, kLevels);
    // The current level must stay a valid index, so it stops one short of the highest, which may
    // equal the number of levels.
    EXPECT_EQ(v.record().currentLevel, kLevels - 1);
    EXPECT_EQ(v.label(), "Level " + std::to_string(kLevels) + "/" + std::to_string(kLevels));

    ManagerLevel* grid = v.OpenGrid();
    ExpectRowsForEveryLevel(*grid);
    auto slots = v.ShownSlots();
    ASSERT_FALSE(slots.empty());
    for (SlotLevel* s : slots) {
      SCOPED_TRACE(s->indexLevel);
      EXPECT_EQ(FaceShown(*s, *grid), kPassed);
      EXPECT_FALSE(s->lockLevel->activeSelf());
    }
  }
}

TEST(LevelGrid, TenLevelsAtThreeARowMakeAWorldOfFourRowsWithTwoEmptyPlacesInTheLast) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  // Shrunk before the grid is opened, because opening it is what fills its data and rows from the
  // catalogue.
  DataParam::createLevel.info.resize(10);
  ManagerLevel* grid = v.OpenGrid();
  EXPECT_EQ(grid->_data.size(), 10u);
  EXPECT_EQ(grid->_data[9], "9");
  EXPECT_EQ(grid->GetNumberOfRows(*grid->scroller), 5);
  const auto& rows = grid->scroller->shownRows();
  ASSERT_EQ(rows.size(), 5u);
  // Rows are named after the places they hold, not the levels that exist: the last one is "9 to
  // 11" though only index 9 is there.
  const char* names[] = {"World 1", "Cell 0 to 2", "Cell 3 to 5", "Cell 6 to 8", "Cell 9 to 11"};
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(rows[i].view->name, names[i]);
  auto& last = rows.back().view->GetComponent<ManagerSlotLevel>()->slotLevelView;
  ASSERT_EQ(last.size(), 3u);
  EXPECT_TRUE(last[0]->container->gameObject()->activeSelf());
  EXPECT_EQ(last[0]->text->text, "10");
  // An unused place keeps its slot in the row and only hides its container, so the row still has
  // three entries.
  EXPECT_FALSE(last[1]->container->gameObject()->activeSelf());
  EXPECT_FALSE(last[2]->container->gameObject()->activeSelf());
}

TEST(LevelGrid, OpensWithTheHighestUnlockedLevelInViewSnappingNearTheEnds) {
  struct Case {
    int highest;
    int levels;
    float position;
  };
  const Case cases[] = {
      {0, 120, 1},       // 1 − 1/50 (the first row under its header) is close enough to the top
      {3, 120, 1},       // 0.96 too
      {60, 120, 0.48f},  // 1 − 26/50: level 61's row under six of the ten world headers
      {118, 120, 0},     // 0.02 is close enough to the bottom
  };
  // 120 levels make 40 button rows and 10 headers, 50 rows in all, and the position is 1 minus the
  // share of rows above the level. Index 60 has 20 button rows and 6 headers above it, so 1 -
  // 26/50 = 0.48; index 118 has 39 and 10, so 1 - 49/50 = 0.02, which snaps to 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.highest);
    MenuVisit v;
    ASSERT_TRUE(v.booted);
    DataParam::createLevel.info.resize(static_cast<size_t>(c.levels));
    // Set before opening, since the grid picks its scroll position from the highest level as it
    // opens.
    v.record().hightestLevel = c.highest;
    ManagerLevel* grid = v.OpenGrid();
    EXPECT_NEAR(grid->scroller->verticalNormalizedPosition(), c.position, 1e-3);
    auto slots = v.ShownSlots();
    bool inView = false;
    for (SlotLevel* s : slots)
      inView = inView || (s->indexLevel == c.highest && FaceShown(*s, *grid) == kCurrent);
    EXPECT_TRUE(inView);
  }
  // The ends of the two snapping ranges: 0.93 already goes to the top while 0.92 stays, and 0.05
  // stays while anything lower goes to the bottom.
  EXPECT_EQ(ManagerLevel::SnapToEnds(0.93f), 1);
  EXPECT_FLOAT_EQ(ManagerLevel::SnapToEnds(0.92f), 0.92f);
  EXPECT_FLOAT_EQ(ManagerLevel::SnapToEnds(0.05f), 0.05f);
  EXPECT_EQ(ManagerLevel::SnapToEnds(0.049f), 0);
}

TEST(LevelGrid, TheWheelScrollsTheGridFromAnyPointOverItsListEvenBetweenTheButtons) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  ManagerLevel* grid = v.OpenGrid();
  ASSERT_TRUE(grid);
  auto* list = grid->scroller->GetComponent<RectTransform>();
  ASSERT_TRUE(list);
  Vec2 center = list->ScreenCenter();
  // Across the list's width, through the buttons and the gaps between their columns.
  for (float x = 0.05f; x < 1; x += 0.05f) {
    Vec2 at{x * float(Screen::width()), center.y};
    if (!list->ContainsScreenPoint(at))
      continue;
    SCOPED_TRACE(at.x);
    // Back to the top for each point, so that a position below 1 can only come from this turn of
    // the wheel.
    grid->scroller->SetVerticalNormalizedPosition(1);
    v.h.Step();
    v.h.Wheel(at, -1);
    v.h.Step();
    EXPECT_LT(grid->scroller->verticalNormalizedPosition(), 1);
  }
}

TEST(MenuStart, TheHiddenButtonUnlocksEverythingOnTheTenthTapOnly) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  for (int i = 0; i < 9; ++i)
    v.Tap("Canvas/Title/Hack");
  EXPECT_EQ(v.menu()->countHack, 9);
  EXPECT_EQ(v.record().hightestLevel, 0);
  v.Tap("Canvas/Title/Hack");
  EXPECT_EQ(v.record().hightestLevel, kLevels);
  // Nothing on screen follows until the next menu start.
  EXPECT_EQ(v.record().currentLevel, 0);
  EXPECT_EQ(v.label(), "Level 1/" + std::to_string(kLevels));
  v.Tap("Canvas/Title/Hack");
  // The counter stops at 10, so the eleventh tap neither counts nor unlocks again.
  EXPECT_EQ(v.menu()->countHack, 10);
  EXPECT_EQ(v.record().hightestLevel, kLevels);
}

TEST(MenuStart, AfterAdRemovalTheRemoveAdsButtonsAreHidden) {
  MenuVisit v;
  ASSERT_TRUE(v.booted);
  GameObject* menuButton = v.h.Find("Canvas/Bottom/RemoveAds");
  GameObject* gridButton = v.menu()->selectLevel->btnRemoveAds.get();
  ASSERT_TRUE(menuButton && gridButton);
  EXPECT_TRUE(menuButton->activeSelf());
  Datacontroller::instance->RemoveAdsFunc();
  EXPECT_FALSE(menuButton->activeSelf());
  // The grid is closed, so its button has to be judged by its own flag, not by whether it is
  // visible on screen.
  EXPECT_FALSE(gridButton->activeSelf());

  // A second game started on a record with the flag set: the buttons must be hidden from the
  // start, without RemoveAdsFunc being called.
  MenuVisit removed(R"({"removeAds":true})");
  ASSERT_TRUE(removed.booted);
  EXPECT_FALSE(removed.h.Find("Canvas/Bottom/RemoveAds")->activeSelf());
  EXPECT_FALSE(removed.menu()->selectLevel->btnRemoveAds->activeSelf());
}

TEST(MenuStart, TheGameBinaryStartsInTheLoadingSceneAndReachesTheMenu) {
  auto dir = std::filesystem::temp_directory_path() / "inkguard_menu_binary_test";
  // Emptied before the run as well as after it, so that data left by an interrupted run can't
  // change the result.
  std::filesystem::remove_all(dir);
  auto r =
      test::RunGameBinary("--headless --scene Loading --frames 600 --data-dir " + dir.string());
  std::filesystem::remove_all(dir);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.out.find(R"("scene":"Menu")"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace ink
