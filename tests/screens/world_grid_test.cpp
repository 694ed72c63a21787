/*
 * Checks how the level grid is split into rows and how the built rows look. The first test
 * compares the row lists that ManagerLevel::Layout returns for several level counts and row
 * widths. The second opens the grid in the real menu with a catalogue cut to 14 levels, scrolls
 * wanted rows into sight and inspects their views.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/worlds.h"
#include "platform/ui/ui_controls.h"
#include "platform/ui/ui_scroll.h"
#include "screens/manager_level.h"
#include "screens/menu_visit.h"
#include "screens/text_need_translate.h"
#include "screens/world_header.h"
#include "screens/world_theme.h"

namespace ink {
namespace {

using Row = ManagerLevel::Row;

TEST(WorldGrid, EachWorldStartsOnARowOfItsOwnUnderItsHeader) {
  struct Case {
    int levels, perRow;
    bool headers;
    // A row reads world, header flag, first level and the end of its world, not of the row: with
    // three to a row, {0, false, 3, 12} starts at level 3 of a world that ends before level 12.
    std::vector<Row> rows;
  };
  const Case cases[] = {
      {14,
       3,
       true,
       {{0, true, 0, 12},
        {0, false, 0, 12},
        {0, false, 3, 12},
        {0, false, 6, 12},
        {0, false, 9, 12},
        {1, true, 12, 14},
        {1, false, 12, 14}}},
      // Five to a row: the third row of the first world holds its last two levels only.
      {14,
       5,
       true,
       {{0, true, 0, 12},
        {0, false, 0, 12},
        {0, false, 5, 12},
        {0, false, 10, 12},
        {1, true, 12, 14},
        {1, false, 12, 14}}},
      {13, 4, false, {{0, false, 0, 12}, {0, false, 4, 12}, {0, false, 8, 12}, {1, false, 12, 13}}},
      {0, 3, true, {}},
      {5, 0, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels << " levels, " << c.perRow << " a row");
    // No levels, or no room for a level in a row, must give an empty list without even a header.
    EXPECT_EQ(ManagerLevel::Layout(c.levels, c.perRow, c.headers), c.rows);
  }
}

TEST(WorldGrid, HeadersNameEachWorldInItsColoursAndAPartialWorldLeavesItsLastPlacesEmpty) {
  // The shipped terms, not the fixtures' few.
  test::MenuVisit v(HarnessOptions{}, "");
  ASSERT_TRUE(v.booted);
  DataParam::createLevel.info.resize(14);
  ManagerLevel* grid = v.OpenGrid();
  ASSERT_TRUE(grid);
  // The row view named `name`, scrolled into sight from the top or the bottom.
  auto find = [&](const std::string& name) -> GameObject* {
    // Position 1 is the top and 0 the bottom, with a step after each move so that the scroller can
    // update its rows. A row in sight at neither stop fails the lookup.
    for (float position : {1.0f, 0.0f}) {
      grid->scroller->SetVerticalNormalizedPosition(position);
      v.h.Step();
      for (const auto& row : grid->scroller->shownRows())
        if (row.view->name == name)
          return row.view.get();
    }
    ADD_FAILURE() << name << " is never in sight";
    return nullptr;
  };
  const char* names[] = {"Blue Sky", "Green Forest"};
  for (int w = 0; w < 2; ++w) {
    SCOPED_TRACE(w);
    std::string title = "World " + std::to_string(w + 1);
    GameObject* view = find(title);
    ASSERT_TRUE(view);
    auto* header = view->GetComponent<WorldHeader>();
    ASSERT_TRUE(header);
    const WorldTheme* theme = WorldTheme::Of(w);
    ASSERT_TRUE(theme);
    EXPECT_EQ(header->number->shown(), title);
    EXPECT_EQ(header->title->shown(), names[w]);
    EXPECT_EQ(header->band->color, theme->headerColor);
    EXPECT_EQ(header->number->text->color, theme->headerTextColor);
  }
  // The name counts from zero with an exclusive end, while the slots show numbers from one: levels
  // 12 and 13 read "13" and "14".
  GameObject* last = find("Cell 12 to 14");
  ASSERT_TRUE(last);
  auto& slots = last->GetComponent<ManagerSlotLevel>()->slotLevelView;
  ASSERT_EQ(slots.size(), 3u);
  EXPECT_EQ(slots[0]->text->text, "13");
  EXPECT_EQ(slots[1]->text->text, "14");
  EXPECT_FALSE(slots[2]->container->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ink
