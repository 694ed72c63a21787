/*
 * Checks the arithmetic that splits a catalogue of levels into worlds of twelve: the world of a
 * level, the number of worlds, the levels in each, the first level of each, and the theme a world
 * shows.
 */
#include "data/worlds.h"

#include <gtest/gtest.h>

namespace ink {
namespace {

TEST(Worlds, ALevelBelongsToTheWorldOfItsCataloguePlace) {
  struct Case {
    int levelIndex;
    int world;
  };
  // The world is the index divided by 12, rounded down: 59 gives 4 and 60 gives 5.
  const Case cases[] = {
      {0, 0},  {11, 0}, {12, 1}, {23, 1},
      {24, 2}, {59, 4}, {60, 5},  // past the fifth world the count goes on
      {-1, 0},                    // a damaged record's place is taken as the first level's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelIndex);
    EXPECT_EQ(Worlds::WorldOf(c.levelIndex), c.world);
  }
}

TEST(Worlds, TheLastWorldOfTheCatalogueMayBePartial) {
  struct Case {
    int levels;
    int worlds;
    int inLast;
  };
  // 47 levels make three full worlds and a fourth of 11, while 49 make four full ones and a fifth
  // with a single level.
  const Case cases[] = {
      {47, 4, 11}, {48, 4, 12}, {49, 5, 1}, {60, 5, 12}, {1, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    ASSERT_EQ(Worlds::Count(c.levels), c.worlds);
    for (int w = 0; w + 1 < c.worlds; ++w)
      EXPECT_EQ(Worlds::LevelsIn(w, c.levels), Worlds::kLevelsPerWorld);
    EXPECT_EQ(Worlds::LevelsIn(c.worlds - 1, c.levels), c.inLast);
    // A world past the last has no levels, and neither has a negative one.
    EXPECT_EQ(Worlds::LevelsIn(c.worlds, c.levels), 0);
    EXPECT_EQ(Worlds::FirstLevel(c.worlds - 1), (c.worlds - 1) * 12);
  }
  EXPECT_EQ(Worlds::Count(0), 0);
  EXPECT_EQ(Worlds::LevelsIn(-1, 47), 0);
}

TEST(Worlds, EachOfTheFirstFiveWorldsHasItsOwnThemeAndLaterOnesReuseThem) {
  // The sixth entry repeats the first, since world 5 starts the themes over.
  const char* themes[] = {"Themes/Sky",  "Themes/Forest", "Themes/Desert",
                          "Themes/Snow", "Themes/Night",  "Themes/Sky"};
  for (int w = 0; w < 6; ++w)
    EXPECT_EQ(Worlds::ThemePath(w), themes[w]) << w;
}

}  // namespace
}  // namespace ink
