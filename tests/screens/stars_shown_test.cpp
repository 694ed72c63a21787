/*
 * Earns stars in one visit to the menu, then starts a second on the same directory and checks that
 * the menu's total and the level grid's star rows come from what was stored.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/ink_stars.h"
#include "screens/menu_visit.h"
#include "screens/star_row.h"

namespace ink {
namespace {

class StarsShown : public ::testing::Test {
 protected:
  // Named after the running test, so tests of this fixture do not share stored data.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("inkguard-stars-shown-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  HarnessOptions Options() {
    HarnessOptions o;
    o.dataDir = dir;
    return o;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(StarsShown, AfterARestartTheMenuTotalsTheStarsAndEachCellShowsItsLevelsBest) {
  {
    test::MenuVisit first(Options(), R"({"hightestLevel":3})");
    ASSERT_TRUE(first.booted);
    StarsRecord& stars = Datacontroller::instance->stars;
    stars.Earn(1, 3);
    stars.Earn(2, 1);
    stars.Earn(3, 2);
    // A level a longer catalogue once had: kept, but not counted in this one.
    stars.Earn(test::ShippedLevelCount() + 1, 3);
    first.h.Step();
  }
  test::MenuVisit again(Options(), "");
  ASSERT_TRUE(again.booted);
  ASSERT_TRUE(again.menu()->starTotal);
  // 3 + 1 + 2 = 6; counting the level past the catalogue would give 9.
  EXPECT_EQ(again.menu()->starTotal->text, "6");

  ASSERT_TRUE(again.OpenGrid());
  again.h.Step();
  std::vector<SlotLevel*> slots = again.ShownSlots();
  // Stops here if there are fewer slots than the five cells indexed below.
  ASSERT_GE(slots.size(), 5u);
  struct Cell {
    bool shown;
    int32_t filled;
  };
  // Levels 1 to 3 are won, 4 is the one to play, 5 is locked.
  const Cell cells[] = {{true, 3}, {true, 1}, {true, 2}, {true, 0}, {false, 0}};
  for (size_t i = 0; i < std::size(cells); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    StarRow* row = slots[i]->stars.get();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->gameObject()->activeSelf(), cells[i].shown);
    if (!cells[i].shown)
      continue;
    EXPECT_EQ(row->filled(), cells[i].filled);
    ASSERT_EQ(row->stars.size(), 3u);
    // Places fill from the left: with one star, place 1 has the earned colour and places 2 and 3
    // the empty one.
    for (int32_t k = 0; k < 3; ++k)
      EXPECT_EQ(row->stars[static_cast<size_t>(k)]->color,
                k < cells[i].filled ? row->earnedColor : row->emptyColor)
          << "place " << k + 1;
  }
}

}  // namespace
}  // namespace ink
