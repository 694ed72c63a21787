/*
 * Checks the event records that the desktop services append as JSON, one object to a line, and the
 * file class that holds them. Events go in through the analytics and attribution calls or straight
 * into the file class, and are read back from disk line by line. Each test has its own harness,
 * whose data folder holds the files. Recorders that replace the file, rotation at a size limit, a
 * folder that cannot be made and the timestamp format are covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/content/json.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/storage/json_lines_file.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

// A line that is not JSON fails the test but is skipped, so the others are still returned. A file
// that cannot be opened gives an empty list.
std::vector<Json> ReadEventLines(const fs::path& file) {
  std::vector<Json> records;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    auto record = ParseJson(line);
    EXPECT_TRUE(record.has_value()) << "not JSON: " << line;
    if (record)
      records.push_back(*record);
  }
  return records;
}

TEST(EventLog, DesktopBackEndsAppendOneJsonRecordPerEventInTheUserDataFolder) {
  Harness harness;
  Analytics::Service().LogEvent("ad_impression",
                                {{"ad_platform", std::string("house")}, {"value", 0.25}});
  // The quotes and the line break in this value must be escaped, or the record would spread over
  // two lines and no longer parse.
  Analytics::LogEvent("more_game", "more_game_para", "more_game_click \"quoted\"\n");
  Attribution::SendEvent("af_level_achieved", {{"af_level_achieved", ""}});

  auto analytics = ReadEventLines(harness.dataDir() / "analytics.jsonl");
  ASSERT_EQ(analytics.size(), 2u);
  EXPECT_EQ(analytics[0]["time"], "2026-01-01T00:00:00.000Z");
  EXPECT_EQ(analytics[0]["event"], "ad_impression");
  EXPECT_EQ(analytics[0]["params"], Json::parse(R"({"ad_platform":"house","value":0.25})"));
  EXPECT_EQ(analytics[1]["params"]["more_game_para"], "more_game_click \"quoted\"\n");

  auto attribution = ReadEventLines(harness.dataDir() / "attribution.jsonl");
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["event"], "af_level_achieved");
  EXPECT_EQ(attribution[0]["params"], Json::parse(R"({"af_level_achieved":""})"));
}

TEST(EventLog, RecordersLastOneRunOnly) {
  {
    Harness harness;
    // While the recorder is installed it takes the events, and no file is written.
    auto recorder = Analytics::InstallRecorder();
    Analytics::LogEvent("main_click");
    EXPECT_EQ(recorder->events().size(), 1u);
    EXPECT_FALSE(fs::exists(harness.dataDir() / "analytics.jsonl"));
  }
  // Made after the first harness is gone. Its event must reach the file again, which shows that
  // the recorder did not outlive its run.
  Harness next;
  Analytics::LogEvent("main_click");
  EXPECT_EQ(ReadEventLines(next.dataDir() / "analytics.jsonl").size(), 1u);
}

TEST(EventLog, FullFileIsMovedAsideBeforeItPassesTheLimit) {
  Harness harness;
  JsonLinesFile log(harness.dataDir() / "events.jsonl");
  ASSERT_TRUE(log.AppendEvent("event_0", {{"n", 0}}));
  // Records of one length: two fit under the limit, the third starts a new file.
  const uintmax_t limit = fs::file_size(log.file()) * 5 / 2;
  // The limit is two and a half records: at 80 bytes each it would be 200, so two make 160 and a
  // third would make 240.
  log.SetMaxBytes(limit);
  for (int i = 1; i < 4; ++i)
    ASSERT_TRUE(log.AppendEvent("event_" + std::to_string(i), {{"n", i}}));
  auto older = ReadEventLines(log.rotatedFile());
  auto newer = ReadEventLines(log.file());
  ASSERT_EQ(older.size(), 2u);
  ASSERT_EQ(newer.size(), 2u);
  EXPECT_EQ(older[0]["event"], "event_0");
  EXPECT_EQ(older[1]["event"], "event_1");
  EXPECT_EQ(newer[0]["event"], "event_2");
  EXPECT_EQ(newer[1]["event"], "event_3");
  EXPECT_LE(fs::file_size(log.file()), limit);
  EXPECT_LE(fs::file_size(log.rotatedFile()), limit);

  // A second rotation replaces the older part instead of piling up files.
  for (int i = 4; i < 6; ++i)
    log.AppendEvent("event_" + std::to_string(i), {{"n", i}});
  // Event 4 found the file full with 2 and 3, which were moved over the older 0 and 1; the new
  // file then starts with 4.
  EXPECT_EQ(ReadEventLines(log.rotatedFile())[0]["event"], "event_2");
  EXPECT_EQ(ReadEventLines(log.file())[0]["event"], "event_4");
}

TEST(EventLog, UnwritableFolderIsReportedOnceAndNothingBreaks) {
  Harness harness;
  fs::path blocker = harness.dataDir() / "blocked";
  // The unnamed stream closes at the end of the statement, so a plain file already stands where
  // the log needs a folder.
  std::ofstream(blocker) << "a file where the folder should be";
  JsonLinesFile log(blocker / "events.jsonl");
  // Started before the first append, so it sees both failures; only the first may log a line.
  Log::Capture capture;
  EXPECT_FALSE(log.AppendEvent("a", OrderedJson::object()));
  EXPECT_FALSE(log.AppendEvent("b", OrderedJson::object()));
  EXPECT_EQ(capture.lines().size(), 1u);
}

TEST(EventLog, UtcTimestampsAreIsoTextWithMilliseconds) {
  EXPECT_EQ(UtcTimestamp(0), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(UtcTimestamp(1767225600123), "2026-01-01T00:00:00.123Z");
  // One millisecond before the epoch has to round down to the second before, with 999 milliseconds
  // left over, not towards zero.
  EXPECT_EQ(UtcTimestamp(-1), "1969-12-31T23:59:59.999Z");
}

}  // namespace
}  // namespace ink
