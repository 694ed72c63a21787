/*
 * Checks that the best stars per level are stored under their own key and come back after a
 * restart. Each boot makes a controller from what the store holds, and a frame step writes what
 * was earned since, so the tests alternate between booting, earning and stepping. A damaged text
 * is rewritten with the stars that could be read, and the original is kept under a separate key.
 */
#include <gtest/gtest.h>

#include <regex>

#include "data/datacontroller.h"
#include "data/ink_stars.h"
#include "persistence_fixture.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/storage/settings_store.h"

namespace ink {
namespace {

using StarsStorage = test::PersistenceTest;

std::vector<std::string> StarsKeptAside(const SettingsStore& store) {
  std::vector<std::string> texts;
  for (const std::string& key : store.KeysWithPrefix("inkstars.unreadable."))
    texts.push_back(store.GetString(key));
  return texts;
}

TEST_F(StarsStorage, TheBestStarsSurviveARestartUnderTheirOwnKey) {
  Datacontroller& first = Boot();
  first.stars.Earn(1, 2);
  first.stars.Earn(4, 3);
  harness->Step();
  EXPECT_EQ(harness->store().GetString(kStarsKey), R"({"1":2,"4":3})")
      << "written in the frame they change";

  Datacontroller& second = Boot();
  EXPECT_EQ(second.stars.Best(1), 2);
  EXPECT_EQ(second.stars.Best(4), 3);
  EXPECT_EQ(second.stars.Total(), 5);
  // One star is fewer than the stored two and must not lower them; three is more and replaces
  // them, which the third run reads back.
  second.stars.Earn(1, 1);
  second.stars.Earn(1, 3);
  harness->Step();

  Datacontroller& third = Boot();
  EXPECT_EQ(third.stars.Best(1), 3);
  // The saved record keeps its thirteen members: nothing of the stars goes into it.
  auto record = ParseJson(harness->store().GetString("savedata"));
  ASSERT_TRUE(record && record->is_object());
  EXPECT_EQ(record->size(), 13u);
  EXPECT_TRUE(StarsKeptAside(harness->store()).empty());
}

TEST_F(StarsStorage, ADamagedTextIsKeptAsideAndEveryReadableStarStays) {
  struct Case {
    std::string stored;
    const char* logged;
    const char* rewritten;
  };
  // The last text has a zero byte between two objects. Its length of 15 (7 + 1 + 7) is given
  // because the string would otherwise end at that byte and hold a valid record.
  for (const Case& c : {
           Case{R"({"1":3,"2":"lots","5":2})", "the stars record was not read as stored",
                R"({"1":3,"5":2})"},
           Case{"{\"1\":3", "the stars record is unreadable", "{}"},
           Case{std::string("{\"2\":1}\0{\"3\":3}", 15), "the stars record is unreadable", "{}"},
       }) {
    SCOPED_TRACE(Log::Printable(c.stored));
    ForgetEverything();
    Log::Capture log;
    // The run is made without booting, since the damaged text has to be in the store before the
    // controller reads it.
    Harness& h = NewRun();
    h.store().SetString(kStarsKey, c.stored);
    h.store().SetString("savedata", R"({"hightestLevel":6})");
    ASSERT_TRUE(h.Boot("Persistence"));
    Datacontroller& d = *Datacontroller::instance;
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_EQ(d.saveData.hightestLevel, 6) << "play goes on with its progress";
    harness->Step();
    EXPECT_EQ(harness->store().GetString(kStarsKey), c.rewritten);

    // This boot reads the rewritten text, which is whole, so it must not put a second copy aside.
    Datacontroller& again = Boot();
    EXPECT_EQ(again.stars.ToText(), c.rewritten);
    std::vector<std::string> kept = StarsKeptAside(harness->store());
    EXPECT_EQ(kept, std::vector<std::string>{c.stored}) << "kept once, as it was";
    for (const std::string& key : harness->store().KeysWithPrefix("inkstars.unreadable."))
      EXPECT_TRUE(std::regex_match(key, std::regex(R"(inkstars\.unreadable\.\d{6}\..+)"))) << key;
  }
}

}  // namespace
}  // namespace ink
