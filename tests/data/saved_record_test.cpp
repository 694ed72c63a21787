/*
 * Follows the saved record and the click record from stored text to the controller and back to
 * disk. Boot can store a given text before the game starts, so each test picks what the controller
 * finds; a frame or a focus loss then saves, and the result is read from the run's store or
 * through a second one on the same folder. Text that reads badly is copied under a
 * "savedata.unreadable." key before a new or mended record takes its place. The folder outlives a
 * Boot, so loops that count those copies clear it first with ForgetEverything.
 */
#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/save_data.h"
#include "persistence_fixture.h"
#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/storage/settings_store.h"

namespace ink {
namespace {

// Written out by hand rather than produced by ToJsonText, so that a change in member names, order
// or spacing fails the tests.
constexpr const char* kNewRecordText =
    R"({"offmusic":false,"offsound":false,"offvibra":false,"removeAds":false,"rated":false,)"
    R"("tut1":false,"tut2":false,"tut3":false,"showHintHand":false,"currentLevel":0,"session":0,)"
    R"("hightestLevel":0,"countVideoForRemoveAds":0})";

// Compares the JSON texts, so two records are the same exactly when everything that would be
// stored is the same.
bool SameRecord(const SaveData& a, const SaveData& b) {
  SaveData x = a, y = b;
  return ToJsonText(x) == ToJsonText(y);
}

using SavedRecord = test::PersistenceTest;

// The copies of stored texts set aside, oldest first.
std::vector<std::string> KeptAside(const SettingsStore& store) {
  std::vector<std::string> texts;
  // The keys carry a zero-padded running number ahead of the time, so their sorted order is also
  // their order of age.
  for (const std::string& key : store.KeysWithPrefix("savedata.unreadable."))
    texts.push_back(store.GetString(key));
  return texts;
}

TEST(SaveDataText, IsTheThirteenMembersInOrderWithoutSpaces) {
  SaveData record;
  EXPECT_EQ(ToJsonText(record), kNewRecordText);

  record.offsound = true;
  record.tut3 = true;
  record.currentLevel = 4;
  record.hightestLevel = 11;
  // Writing does no range check: a negative counter goes out as it stands.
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
  // Neither sorted nor free of 0, so the restart must keep the order and each index as clicked.
  first.saveMoreGame.indexClicked = {2, 0, 7};
  harness->Step();
  harness->engine().SendApplicationFocus(false);
  // A copy, because the next Boot destroys the run that owns `first`.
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
  // Loading alone stores nothing, and a new record that stays unchanged is not written by the
  // frame below either.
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
  // The first three texts count as nothing stored, not as damage. A missing member keeps its
  // default and an unknown one is ignored, so none of these texts is set aside.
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
    EXPECT_TRUE(KeptAside(harness->store()).empty()) << c.stored;
  }
}

TEST_F(SavedRecord, UnreadableTextGivesANewRecordAndIsKeptAside) {
  // Three ways to be unreadable: no JSON, an array with content, and an object followed by a NUL
  // and more text. The explicit length carries the last one past its NUL; up to there it would
  // read as a good record.
  for (const std::string& stored :
       {std::string("not json at all"), std::string(R"([{"currentLevel":3}])"),
        std::string("{\"hightestLevel\":5,\"removeAds\":true}\0{\"offmusic\":true}", 42)}) {
    SCOPED_TRACE(Log::Printable(stored));
    ForgetEverything();
    Log::Capture log;
    Datacontroller& d = Boot(stored);
    EXPECT_TRUE(SameRecord(d.saveData, SaveData{}));
    EXPECT_TRUE(log.Contains("the saved record is unreadable"));

    harness->Step();
    harness->engine().SendApplicationFocus(false);
    EXPECT_EQ(harness->store().GetString("savedata"), kNewRecordText);
    // Reopens the store without booting a scene, so the copy found is the one the earlier run left
    // on disk.
    NewRun();
    EXPECT_EQ(KeptAside(harness->store()), std::vector<std::string>{stored});
  }
}

TEST_F(SavedRecord, BadMembersCostOnlyThemselves) {
  struct Case {
    const char* stored;
    const char* expected;
    const char* named;  // the member the diagnostic line names; null when all read well
  };
  // A member of the wrong type falls back to its default while the others stay. 4.0 passes as the
  // whole number 4, but 5.9 is refused rather than rounded, and a hightestLevel of -4 becomes 0.
  // Numbers too large for 32 bits become 2147483647 and still count as damage, so the original
  // text is kept; the currentLevel of -1e40 ends at 0.
  const Case cases[] = {
      {R"({"removeAds":true,"hightestLevel":8,"rated":1})",
       R"({"removeAds":true,"hightestLevel":8})", "rated"},
      {R"({"hightestLevel":4.0,"removeAds":true})", R"({"hightestLevel":4,"removeAds":true})",
       nullptr},
      {R"({"currentLevel":5.9,"tut1":true,"session":3})", R"({"tut1":true,"session":3})",
       "currentLevel"},
      {R"({"session":"2","offvibra":true})", R"({"offvibra":true})", "session"},
      {R"({"offmusic":null,"tut2":true})", R"({"tut2":true})", "offmusic"},
      {R"({"hightestLevel":-4,"tut3":true})", R"({"tut3":true})", "hightestLevel"},
      {R"({"session":2147483647,"countVideoForRemoveAds":29})",
       R"({"session":2147483647,"countVideoForRemoveAds":29})", nullptr},
      {R"({"session":99999999999,"hightestLevel":1e40,"currentLevel":-1e40})",
       R"({"session":2147483647,"hightestLevel":2147483647})", "session"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ForgetEverything();
    Log::Capture log;
    Datacontroller& d = Boot(c.stored);
    SaveData expected;
    // The expected text lists only the members that survive; the rest keep the defaults of the new
    // record it is read into.
    ASSERT_TRUE(FromJsonText(c.expected, expected));
    EXPECT_TRUE(SameRecord(d.saveData, expected)) << ToJsonText(d.saveData);
    // The whole text is set aside once, however many of its members are bad: the last case has
    // three.
    EXPECT_EQ(KeptAside(harness->store()),
              c.named ? std::vector<std::string>{c.stored} : std::vector<std::string>{});
    if (c.named)
      EXPECT_TRUE(log.Contains(std::string("field '") + c.named + "'"));
    else
      EXPECT_TRUE(log.lines().empty());
  }
}

TEST_F(SavedRecord, MendedRecordReplacesTheStoredTextAtTheFirstFrame) {
  const char* stored = R"({"removeAds":true,"hightestLevel":8,"rated":1})";
  Boot(stored);
  // One frame is enough, with no focus loss: mending counts as a change to be saved, whereas a
  // record that read well is left as stored.
  harness->Step();
  SettingsStore onDisk(dir);
  SaveData read;
  // Read through a second store while the run is still open, so the mended text must already be
  // committed.
  ASSERT_TRUE(FromJsonText(onDisk.GetString("savedata"), read));
  EXPECT_TRUE(read.removeAds);
  EXPECT_EQ(read.hightestLevel, 8);
  EXPECT_EQ(KeptAside(onDisk), std::vector<std::string>{stored});
}

TEST_F(SavedRecord, KeepsTheFiveLatestUnreadableTextsAndSaysWhichItDrops) {
  std::vector<std::string> stored;
  for (int i = 1; i <= 7; ++i)
    stored.push_back("unreadable " + std::to_string(i));
  std::vector<std::string> dropped;
  for (const std::string& text : stored) {
    // A new capture for every boot, so each message about a dropped text is collected just once.
    Log::Capture log;
    Boot(text);
    harness->Step();
    for (const std::string& line : log.lines())
      if (line.find("dropped the oldest") != std::string::npos)
        dropped.push_back(line);
  }
  NewRun();
  // Seven texts with room for five: numbers 1 and 2 go, and 3 to 7 stay in order.
  EXPECT_EQ(KeptAside(harness->store()),
            std::vector<std::string>(stored.begin() + 2, stored.end()));
  ASSERT_EQ(dropped.size(), 2u);
  // The dropped keys are numbered 1 and 2, so the number keeps counting up across restarts even
  // once old copies are gone.
  EXPECT_NE(dropped[0].find("savedata.unreadable.000001."), std::string::npos) << dropped[0];
  EXPECT_NE(dropped[1].find("savedata.unreadable.000002."), std::string::npos) << dropped[1];
  // A key is the prefix, six digits and a UTC time to the millisecond.
  for (const std::string& key : harness->store().KeysWithPrefix("savedata.unreadable."))
    EXPECT_TRUE(std::regex_match(key, std::regex(R"(savedata\.unreadable\.\d{6}\.)"
                                                 R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
        << key;
}

TEST_F(SavedRecord, ClickRecordReadsLikeTheSavedRecord) {
  struct Case {
    const char* stored;
    std::vector<int32_t> expected;
  };
  for (const Case& c : {Case{"", {}}, Case{"[]", {}}, Case{R"({"indexClicked":[4,1]})", {4, 1}},
                        Case{R"({"indexClicked":[4.5]})", {}}, Case{"{broken", {}}}) {
    Harness& h = NewRun();
    // Stored by hand because Boot only takes a text for the saved record.
    h.store().SetString("savemoregame", c.stored);
    ASSERT_TRUE(h.Boot("Persistence"));
    EXPECT_EQ(Datacontroller::instance->saveMoreGame.indexClicked, c.expected) << c.stored;
  }
}

// What the file on disk holds: a second connection sees committed changes only.
SaveData RecordOnDisk(const std::filesystem::path& dir) {
  SettingsStore onDisk(dir);
  SaveData read;
  EXPECT_TRUE(FromJsonText(onDisk.GetString("savedata"), read)) << onDisk.GetString("savedata");
  return read;
}

TEST_F(SavedRecord, ChangesReachTheDiskInTheFrameTheyAreMade) {
  Datacontroller& d = Boot();
  harness->Step();
  struct Change {
    const char* what;
    std::function<void(SaveData&)> make;
  };
  // The changes build up on one record, and each alters at least one member of the state before
  // it: the win gives level 1, the skip then 4. A frame that failed to save would therefore leave
  // an older text on disk and fail the comparison.
  const Change changes[] = {
      {"a win unlocks the next level", [](SaveData& r) { ++r.hightestLevel, ++r.currentLevel; }},
      {"a skip", [](SaveData& r) { r.currentLevel = r.hightestLevel = 4; }},
      {"the run counter", [](SaveData& r) { ++r.session; }},
      {"a setting", [](SaveData& r) { r.offsound = true; }},
      {"a tutorial shown", [](SaveData& r) { r.tut2 = true; }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.make(d.saveData);
    harness->Step();
    SaveData onDisk = RecordOnDisk(dir);
    EXPECT_TRUE(SameRecord(onDisk, d.saveData)) << ToJsonText(onDisk);
  }
  d.RemoveAdsFunc();
  // Both records change before a single frame, which has to store the two of them.
  d.saveMoreGame.indexClicked = {5};
  harness->Step();
  EXPECT_TRUE(RecordOnDisk(dir).removeAds);
  EXPECT_EQ(SettingsStore(dir).GetString("savemoregame"), R"({"indexClicked":[5]})");
}

TEST_F(SavedRecord, AFrameWithoutChangesWritesNothing) {
  Boot(R"({"currentLevel":2})");
  // Puts the text given to Boot on disk first, so that the check below has something to find
  // there.
  ASSERT_TRUE(harness->store().Flush());
  harness->Step(3);
  // The stored text has one member, while a saved record is written with all thirteen. Any write
  // during the three frames would therefore show, even with every value unchanged.
  EXPECT_EQ(SettingsStore(dir).GetString("savedata"), R"({"currentLevel":2})");
}

}  // namespace
}  // namespace ink
