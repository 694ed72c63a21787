#include <gtest/gtest.h>

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/save_data.h"
#include "persistence_fixture.h"
#include "platform/base/log.h"
#include "platform/content/json.h"

namespace ink {
namespace {

constexpr const char* kNewRecordText =
    R"({"offmusic":false,"offsound":false,"offvibra":false,"removeAds":false,"rated":false,)"
    R"("tut1":false,"tut2":false,"tut3":false,"showHintHand":false,"currentLevel":0,"session":0,)"
    R"("hightestLevel":0,"countVideoForRemoveAds":0})";

bool SameRecord(const SaveData& a, const SaveData& b) {
  SaveData x = a, y = b;
  return ToJsonText(x) == ToJsonText(y);
}

using SavedRecord = test::PersistenceTest;

TEST(SaveDataText, IsTheThirteenMembersInOrderWithoutSpaces) {
  SaveData record;
  EXPECT_EQ(ToJsonText(record), kNewRecordText);

  record.offsound = true;
  record.tut3 = true;
  record.currentLevel = 4;
  record.hightestLevel = 11;
  record.countVideoForRemoveAds = -3;
  EXPECT_EQ(ToJsonText(record),
            R"({"offmusic":false,"offsound":true,"offvibra":false,"removeAds":false,)"
            R"("rated":false,"tut1":false,"tut2":false,"tut3":true,"showHintHand":false,)"
            R"("currentLevel":4,"session":0,"hightestLevel":11,"countVideoForRemoveAds":-3})");
}

TEST_F(SavedRecord, SurvivesARestartOnTheSameStore) {
  Datacontroller& first = Boot();
  EXPECT_TRUE(SameRecord(first.saveData, SaveData{}));
  first.saveData.offmusic = true;
  first.saveData.removeAds = true;
  first.saveData.currentLevel = 5;
  first.saveData.session = 3;
  first.saveData.hightestLevel = 6;
  first.saveMoreGame.indexClicked = {2, 0, 7};
  harness->Step();
  harness->engine().SendApplicationFocus(false);
  SaveData saved = first.saveData;

  Datacontroller& second = Boot();
  EXPECT_TRUE(SameRecord(second.saveData, saved));
  EXPECT_EQ(second.saveMoreGame.indexClicked, (std::vector<int32_t>{2, 0, 7}));
  EXPECT_EQ(harness->store().GetString("savemoregame"), R"({"indexClicked":[2,0,7]})");
}

TEST_F(SavedRecord, AbsentKeysGiveNewRecordsThatAreStoredOnFocusLoss) {
  Datacontroller& c = Boot();
  EXPECT_TRUE(SameRecord(c.saveData, SaveData{}));
  EXPECT_TRUE(c.saveMoreGame.indexClicked.empty());
  EXPECT_FALSE(harness->store().HasKey("savedata"));
  harness->Step();

  // Gaining focus writes nothing; losing it writes both records.
  harness->engine().SendApplicationFocus(true);
  EXPECT_FALSE(harness->store().HasKey("savedata"));
  harness->engine().SendApplicationFocus(false);
  EXPECT_EQ(harness->store().GetString("savedata"), kNewRecordText);
  EXPECT_EQ(harness->store().GetString("savemoregame"), R"({"indexClicked":[]})");
}

TEST_F(SavedRecord, StoredTextsThatMeanNoRecordOrLackMembersKeepDefaults) {
  struct Case {
    const char* stored;
    int currentLevel;
    int countVideoForRemoveAds;
    bool offvibra;
  };
  for (const Case& c : {
           Case{"", 0, 0, false},
           Case{"[]", 0, 0, false},
           Case{"{}", 0, 0, false},
           Case{R"({"currentLevel":8,"offvibra":true})", 8, 0, true},
           Case{R"({"currentLevel":2,"countVideoForRemoveAds":29,"unknownMember":"x"})", 2, 29,
                false},
       }) {
    Datacontroller& d = Boot(c.stored);
    EXPECT_EQ(d.saveData.currentLevel, c.currentLevel) << c.stored;
    EXPECT_EQ(d.saveData.countVideoForRemoveAds, c.countVideoForRemoveAds) << c.stored;
    EXPECT_EQ(d.saveData.offvibra, c.offvibra) << c.stored;
    EXPECT_FALSE(harness->store().HasKey("savedata.unreadable")) << c.stored;
  }
}

TEST_F(SavedRecord, UnreadableTextKeepsTheDefaultRecordAndIsKeptAside) {
  for (const char* stored :
       {"not json at all", R"({"currentLevel":5.9})", R"({"offmusic":1,"currentLevel":3})",
        R"({"session":"2"})", R"([{"currentLevel":3}])", R"({"hightestLevel":1e40})"}) {
    Log::Capture log;
    Datacontroller& d = Boot(stored);
    EXPECT_TRUE(SameRecord(d.saveData, SaveData{})) << stored;
    EXPECT_EQ(harness->store().GetString("savedata.unreadable"), stored);
    EXPECT_TRUE(log.Contains("savedata.unreadable")) << stored;

    harness->Step();
    harness->engine().SendApplicationFocus(false);
    EXPECT_EQ(harness->store().GetString("savedata"), kNewRecordText);
    EXPECT_EQ(harness->store().GetString("savedata.unreadable"), stored);
  }
  // The copy aside survives on disk with the new record.
  NewRun();
  EXPECT_EQ(harness->store().GetString("savedata.unreadable"), R"({"hightestLevel":1e40})");
}

TEST_F(SavedRecord, ClickRecordReadsLikeTheSavedRecord) {
  struct Case {
    const char* stored;
    std::vector<int32_t> expected;
  };
  for (const Case& c : {Case{"", {}}, Case{"[]", {}}, Case{R"({"indexClicked":[4,1]})", {4, 1}},
                        Case{R"({"indexClicked":[4.5]})", {}}, Case{"{broken", {}}}) {
    Harness& h = NewRun();
    h.store().SetString("savemoregame", c.stored);
    ASSERT_TRUE(h.Boot("Persistence"));
    EXPECT_EQ(Datacontroller::instance->saveMoreGame.indexClicked, c.expected) << c.stored;
  }
}

TEST_F(SavedRecord, RemoveAdsIsStoredWithTheNextSave) {
  Datacontroller& d = Boot();
  harness->Step();
  d.RemoveAdsFunc();
  EXPECT_TRUE(d.saveData.removeAds);
  EXPECT_FALSE(harness->store().HasKey("savedata"));
  harness->engine().SendApplicationFocus(false);
  EXPECT_TRUE(Boot().saveData.removeAds);
}

}  // namespace
}  // namespace ink
