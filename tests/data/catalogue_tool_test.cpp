/*
 * Drives the component that completes a catalogue text up to a set number of levels and prints it
 * as JSON. Each boot makes a temporary resource folder holding the text under test, puts the
 * fixture folder behind it for the scene, and fetches the component. Results are read back from
 * the captured log, so tests that boot or build more than once clear it in between. A last test
 * checks the text reader by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

#include "data/catalogue_text.h"
#include "data/create_json_for_level.h"
#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

namespace fs = std::filesystem;

const std::string kOneToFive =
    R"({"version":"0.1","info":[{"level":1,"prefab":1},{"level":2,"prefab":2},)"
    R"({"level":3,"prefab":3},{"level":4,"prefab":4},{"level":5,"prefab":5}]})";

// The authoring scene with `maxCount` 5 over a catalogue text of the test's choosing, or none.
class CatalogueTool : public ::testing::Test {
 protected:
  void Boot(std::optional<std::string> catalogue) {
    // A random suffix keeps test processes that run at the same time out of each other's folder.
    root = fs::temp_directory_path() /
           ("inkguard-catalogue-" + std::to_string(std::random_device{}()));
    fs::create_directories(root / "TextAsset");
    if (catalogue)
      std::ofstream(root / "TextAsset/LevelAndroid.json") << *catalogue;
    // The built-in catalogue is left out, so that a missing text is missing.
    Resources::SetRoot(root);
    // Both roots must be set before the scene boots, since the scene may read its texts from then
    // on.
    Resources::AddRoot(INK_TEST_FIXTURES);
    ASSERT_TRUE(h.Boot("CatalogueFive"));
    h.Step();
    GameObject* go = h.Find("CatalogueTool");
    ASSERT_TRUE(go);
    tool = go->GetComponent<CreateJsonForLevel>();
    ASSERT_TRUE(tool);
  }
  // Removing a folder that is already gone is no error, so tests may delete it earlier themselves.
  void TearDown() override { fs::remove_all(root); }
  // The lines that are a catalogue.
  std::vector<std::string> Printed() const {
    std::vector<std::string> out;
    for (const std::string& line : log.lines())
      if (line.starts_with("{\"version\""))
        out.push_back(line);
    return out;
  }

  // Declared before the harness, so the capture is already running when the harness is built and
  // outlives it.
  Log::Capture log;
  Harness h{test::FixtureOptions()};
  fs::path root;
  CreateJsonForLevel* tool = nullptr;
};

TEST_F(CatalogueTool, ThreeEntriesAreKeptAsReadAndTheMissingNumbersAppended) {
  Boot(R"({"version":"2.3","info":[{"level":1,"prefab":7},{"level":2,"prefab":2},)"
       R"({"level":3,"prefab":9}]})");
  tool->CreateLevel();
  // Levels 1 to 3 keep their prefabs 7, 2 and 9. Only 4 and 5 are added, each with its own number
  // as the prefab.
  const std::string expected =
      R"({"version":"2.3","info":[{"level":1,"prefab":7},{"level":2,"prefab":2},)"
      R"({"level":3,"prefab":9},{"level":4,"prefab":4},{"level":5,"prefab":5}]})";
  EXPECT_EQ(Printed(), std::vector<std::string>{expected});
  EXPECT_EQ(tool->TempCreateLevel(), expected);
}

TEST_F(CatalogueTool, ACatalogueAtOrPastTheCountIsWrittenBackAsRead) {
  const std::string six =
      R"({"version":"0.1","info":[{"level":1,"prefab":1},{"level":2,"prefab":2},)"
      R"({"level":3,"prefab":3},{"level":4,"prefab":4},{"level":5,"prefab":5},)"
      R"({"level":6,"prefab":6}]})";
  // The added newline must not come back: the text is written anew from what was read, not echoed.
  Boot(six + "\n");
  tool->CreateLevel();
  EXPECT_EQ(Printed(), std::vector<std::string>{six});
}

TEST_F(CatalogueTool, NoTextOrAnEmptyListBuildsOnTheCatalogueHeld) {
  struct Case {
    const char* name;
    std::optional<std::string> text;
    std::string heldAfterLoad;
  };
  for (const Case& c :
       {Case{"missing", std::nullopt, ""}, Case{"empty list", "[]", "[]"}, Case{"empty", "", ""}}) {
    SCOPED_TRACE(c.name);
    log.Clear();
    Boot(c.text);
    tool->Load();
    // After loading, the held text is the raw one, so "[]" stays "[]" although it stands for no
    // catalogue. The build then replaces it with the finished list.
    EXPECT_EQ(tool->TempCreateLevel(), c.heldAfterLoad);
    EXPECT_TRUE(tool->createLevel.info.empty());
    tool->CreateLevel();
    EXPECT_EQ(Printed(), std::vector<std::string>{kOneToFive});
    EXPECT_EQ(tool->TempCreateLevel(), kOneToFive);
    // The next Boot picks a new folder and overwrites `root`, so TearDown could only remove the
    // last one.
    fs::remove_all(root);
  }
}

TEST_F(CatalogueTool, ClearingEmptiesTheListAndTheNextBuildReloadsTheText) {
  Boot(R"({"version":"0.4","info":[{"level":1,"prefab":3}]})");
  tool->CreateLevel();
  tool->ClearLevel();
  EXPECT_TRUE(tool->createLevel.info.empty());
  EXPECT_EQ(tool->createLevel.version, "0.4");
  log.Clear();
  tool->CreateLevel();
  ASSERT_EQ(Printed().size(), 1u);
  // Prefab 3 shows that the text was read again; building on the cleared list would have given
  // level 1 the prefab 1.
  EXPECT_TRUE(Printed()[0].starts_with(R"({"version":"0.4","info":[{"level":1,"prefab":3},)"));
}

TEST_F(CatalogueTool, AMalformedTextIsRefusedInsteadOfPrintingAFreshList) {
  // The texts are one that is cut off, one whose `info` is not a list, and a list that is no
  // catalogue.
  for (const char* text :
       {R"({"version":"0.1","info":[{"level":1)", R"({"info":"three"})", "[1, 2]"}) {
    SCOPED_TRACE(text);
    log.Clear();
    Boot(std::string(text));
    tool->CreateLevel();
    EXPECT_TRUE(Printed().empty());
    EXPECT_TRUE(log.Contains("is not a catalogue"));
    EXPECT_TRUE(tool->createLevel.info.empty());
    fs::remove_all(root);
  }
}

TEST_F(CatalogueTool, SceneStartWritesItsTimesThenEveryThreeSecondsUntilSpace) {
  Boot(std::nullopt);
  EXPECT_TRUE(log.Contains("Starting 0"));
  EXPECT_TRUE(log.Contains("Done 0"));
  EXPECT_FALSE(log.Contains("WaitAndPrint"));
  // A little over six seconds covers the prints at 3 and 6 and ends well before the one at 9.
  h.StepSeconds(6.1);
  EXPECT_EQ(std::count_if(log.lines().begin(), log.lines().end(),
                          [](const std::string& l) { return l.starts_with("WaitAndPrint 3"); }),
            1);
  EXPECT_TRUE(log.Contains("WaitAndPrint 6"));
  h.KeyDown(KeyCode::kSpace);
  h.Step();
  // The key is released for a step so that the second press counts as a new one; each press writes
  // its own "Stopped" line.
  h.KeyUp(KeyCode::kSpace);
  h.Step();
  h.KeyDown(KeyCode::kSpace);
  h.Step();
  auto stopped = std::count_if(log.lines().begin(), log.lines().end(),
                               [](const std::string& l) { return l.starts_with("Stopped "); });
  EXPECT_EQ(stopped, 2);
  log.Clear();
  // Longer than the three second interval, so a loop still running would have printed.
  h.StepSeconds(4);
  EXPECT_FALSE(log.Contains("WaitAndPrint"));
}

TEST(CatalogueText, ReadsOnlyAWholeCatalogue) {
  struct Case {
    const char* text;
    CatalogueText kind;
  };
  // "[ ]" is malformed although it is the same JSON as "[]": only the exact text, with or without
  // a newline, means no catalogue.
  for (Case c : {Case{"", CatalogueText::kNone}, Case{"[]", CatalogueText::kNone},
                 Case{"[]\n", CatalogueText::kNone}, Case{"[ ]", CatalogueText::kMalformed},
                 Case{"nonsense", CatalogueText::kMalformed},
                 Case{R"({"info":[{"level":"1"}]})", CatalogueText::kMalformed},
                 Case{R"({"info":[]})", CatalogueText::kRead}}) {
    SCOPED_TRACE(c.text);
    CreateLevel catalogue;
    // An entry placed beforehand shows whether the target was touched: it survives the other
    // results and is replaced only on a full read.
    catalogue.info.push_back({1, 4});
    EXPECT_EQ(ReadCatalogueText(c.text, catalogue), c.kind);
    EXPECT_EQ(catalogue.info.size(), c.kind == CatalogueText::kRead ? 0u : 1u);
  }
}

}  // namespace
}  // namespace ink
