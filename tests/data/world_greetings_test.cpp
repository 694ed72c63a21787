/*
 * Checks which level opens a world, how the greeted worlds are stored as text, and that each world
 * is greeted once. GreetOnce ties these together: it takes a level's index, looks the opened world
 * up in the stored text, and either returns the world and stores it or returns -1. Worlds count
 * from zero in code and from one in the text.
 */
#include "data/world_greetings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "persistence_fixture.h"
#include "platform/storage/settings_store.h"

namespace ink {
namespace {

TEST(WorldGreetings, EveryWorldIsOpenedByItsFirstLevelButTheGamesFirst) {
  struct Case {
    int levelIndex;
    int world;
  };
  // A world opens at a multiple of 12 other than 0: 24 / 12 gives world 2, while 23 and 13 lie
  // inside a world and give -1.
  const Case cases[] = {
      {0, -1},   {1, -1}, {11, -1}, {12, 1}, {13, -1},
      {23, -1},  {24, 2}, {36, 3},  {48, 4}, {60, 5},  // a sixth world opens as the others do
      {-12, -1},                                       // a damaged record's place opens nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levelIndex);
    EXPECT_EQ(WorldGreetings::OpenedAt(c.levelIndex), c.world);
  }
}

TEST(WorldGreetings, AStoredTextCostsOnlyItsBadEntries) {
  struct Case {
    const char* text;
    std::set<int> worlds;
    bool damaged;
  };
  // Each stored number is one more than its world, so [2,3] reads as {1, 2}. A repeated number is
  // no damage. In the mixed list only 2 and 5 are read, giving {1, 4}, and the rest mark the text
  // as damaged.
  const Case cases[] = {
      {"", {}, false},
      {"[]", {}, false},
      {"[2,3]", {1, 2}, false},
      {"[3,2,3]", {1, 2}, false},
      {"[2,\"3\",0,-4,2.5,null,5,99999999999999]", {1, 4}, true},
      {"{\"2\":true}", {}, true},
      {"[2,3", {}, true},
      {"2", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    WorldGreetings::Reading r = WorldGreetings::Read(c.text);
    EXPECT_EQ(r.worlds, c.worlds);
    EXPECT_EQ(!r.problem.empty(), c.damaged) << r.problem;
  }
  const std::set<int> worlds{1, 4};
  EXPECT_EQ(WorldGreetings::Text(worlds), "[2,5]");
  EXPECT_EQ(WorldGreetings::Read(WorldGreetings::Text(worlds)).worlds, worlds);
}

// Only the fixture's data folder: the store is opened on it directly, nothing is booted.
using GreetingStore = test::PersistenceTest;

TEST_F(GreetingStore, EachWorldIsGreetedOnceOnItsFirstLevelAndThatSurvivesARestart) {
  ASSERT_FALSE(dir.empty());
  {
    // This store lives in its own block, so it is closed before another opens on the same folder
    // and reads what was kept.
    SettingsStore store(dir);
    EXPECT_EQ(WorldGreetings::GreetOnce(&store, 0), -1) << "the game's first level";
    EXPECT_EQ(WorldGreetings::GreetOnce(&store, 13), -1) << "inside a world";
    EXPECT_EQ(store.GetString(WorldGreetings::kKey), "") << "nothing to remember yet";
    EXPECT_EQ(WorldGreetings::GreetOnce(&store, 12), 1);
    EXPECT_EQ(WorldGreetings::GreetOnce(&store, 12), -1) << "a replay of the same level";
    EXPECT_EQ(WorldGreetings::GreetOnce(&store, 36), 3) << "a world reached out of order";
  }
  SettingsStore again(dir);
  EXPECT_EQ(again.GetString(WorldGreetings::kKey), "[2,4]");
  EXPECT_EQ(WorldGreetings::GreetOnce(&again, 12), -1);
  EXPECT_EQ(WorldGreetings::GreetOnce(&again, 24), 2);
  // World 2 was greeted last, yet its 3 stands between 2 and 4: the text is in order of world, not
  // of greeting.
  EXPECT_EQ(again.GetString(WorldGreetings::kKey), "[2,3,4]");
  EXPECT_EQ(WorldGreetings::GreetOnce(nullptr, 48), -1) << "no store: no greeting to lose";
}

TEST_F(GreetingStore, ADamagedTextKeepsWhatReadsAndIsWrittenCleanWithTheNextGreeting) {
  ASSERT_FALSE(dir.empty());
  SettingsStore store(dir);
  // Without its closing bracket the whole text is lost, even the 2 that stands for world 1, so
  // that world is greeted again.
  store.SetString(WorldGreetings::kKey, "[2,\"x\",4");
  EXPECT_EQ(WorldGreetings::GreetOnce(&store, 12), 1) << "an unreadable text greets again";
  EXPECT_EQ(store.GetString(WorldGreetings::kKey), "[2]");
  // This list is whole apart from one bad entry, so its 2 still counts and world 1 stays greeted.
  store.SetString(WorldGreetings::kKey, "[2,\"x\"]");
  EXPECT_EQ(WorldGreetings::GreetOnce(&store, 12), -1) << "the entry that reads is kept";
  EXPECT_EQ(WorldGreetings::GreetOnce(&store, 24), 2);
  EXPECT_EQ(store.GetString(WorldGreetings::kKey), "[2,3]");
}

}  // namespace
}  // namespace ink
