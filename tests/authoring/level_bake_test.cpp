/*
 * Bakes fixture levels, which fills in lists, counters and hint values that can be worked out from
 * the level's objects, and checks the resulting JSON. The first tests call BakeLevel in memory;
 * the last runs the command-line tool on a temporary copy. The helpers load a fixture's text and
 * walk the baked tree by child names. Across the tests, derived values must be right, everything
 * else must stay as written, and baking twice must change nothing more.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "authoring/level_bake.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"
#include "support/run_binary.h"

namespace ink {
namespace {

// A file that cannot be read fails the test but still returns an empty text, so the caller runs
// on.
std::string FixtureText(const std::string& name) {
  auto text = Resources::ReadFile(std::filesystem::path(INK_TEST_FIXTURES) / "tools" / name);
  EXPECT_TRUE(text) << name;
  return text.value_or("");
}

// Returns a reference into the given node, which must outlive it. The first child with the name
// wins, and a child without a name counts as having an empty one.
const OrderedJson& Child(const OrderedJson& node, const std::string& name) {
  for (const OrderedJson& c : node["children"])
    if (c.value("name", "") == name)
      return c;
  ADD_FAILURE() << "no child " << name;
  // Static, so that the returned reference stays valid after the function ends.
  static const OrderedJson none = OrderedJson::object();
  return none;
}

// Follows the names one level at a time from the root; {"Actors", "SawFollowPath"} finds Actors
// first and then its child. The result is part of the root's own tree, not a copy.
const OrderedJson& At(const OrderedJson& root, std::initializer_list<const char*> path) {
  const OrderedJson* node = &root;
  for (const char* name : path)
    node = &Child(*node, name);
  return *node;
}

TEST(LevelBake, FillsStaleListsCountersHintAndFollowerPointsInPlace) {
  Harness harness(test::FixtureOptions());
  LevelBakeResult r = BakeLevel(FixtureText("StaleLevel.json"), "StaleLevel.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  const OrderedJson& level = r.baked["components"][0];

  // Arrays compare in order, so this checks the sequence of the paths as well as their presence.
  EXPECT_EQ(level["objControllers"],
            OrderedJson({"Actors/Rock", "Actors/Partner", "Actors/Guard", "Actors/SawFollowPath"}));
  EXPECT_EQ(level["protectors"], OrderedJson({"Protectors/Hero"}));
  EXPECT_EQ(level["objectFollowPaths"], OrderedJson({"Followers/SawPath"}));
  EXPECT_EQ(level["countEnemy"], 1);
  EXPECT_EQ(level["coutCouple"], 1);
  EXPECT_FALSE(level.contains("countBreak")) << "a value the step leaves as it was is not added";

  const OrderedJson& hint = At(r.baked, {"Hints", "Hint0"});
  // Point B is inactive and left out of the list, so A and C become numbers 1 and 2, while B keeps
  // the 9 it had in the file.
  EXPECT_EQ(hint["components"][0]["drawPoint"], OrderedJson({"Hints/Hint0/A", "Hints/Hint0/C"}));
  // World positions: the level's root stands at (0, 1).
  EXPECT_EQ(hint["components"][1]["positions"], OrderedJson::parse("[[-1, 1, 0], [1, 1, 0]]"));
  EXPECT_EQ(At(hint, {"A", "Number"})["components"][0]["text"], "1");
  EXPECT_EQ(At(hint, {"B", "Number"})["components"][0]["text"], "9") << "inactive: not numbered";
  EXPECT_EQ(At(hint, {"C", "Number"})["components"][0]["text"], "2");

  EXPECT_EQ(At(r.baked, {"Actors", "SawFollowPath"})["components"][0]["points"],
            OrderedJson({"Followers/SawPath/Points/W0", "Followers/SawPath/Points/W1"}));
  EXPECT_EQ(At(r.baked, {"Win"})["active"], false);
  EXPECT_EQ(At(r.baked, {"Lose"})["active"], false);

  // Everything the step does not fill stays as written, in its place.
  EXPECT_EQ(r.baked["note"], "kept as written");
  EXPECT_EQ(level["desText"], "keep me");
  EXPECT_EQ(level["typeTime"], "ENDTIMEWIN") << "an enumeration keeps its name";
  // The ordered JSON type keeps members in file order, so the position of a key shows whether a
  // value was filled in place or added.
  std::vector<std::string> keys;
  for (const auto& [key, value] : level.items())
    keys.push_back(key);
  EXPECT_EQ(keys[4], "coutCouple");
  EXPECT_EQ(keys.back(), "objectFollowPaths") << "a member the file lacked goes last";
  EXPECT_EQ(At(r.baked, {"Followers", "SawPath"})["components"][0]["speedMove"], 3);

  // A change must begin with the object and member it concerns and also quote the old value, here
  // a list with a null entry.
  bool namesTheList = false;
  for (const std::string& change : r.changes)
    namesTheList =
        namesTheList || (change.find("Stale LevelController.objControllers") == 0 &&
                         change.find("(was [null, \"Actors/Rock\"])") != std::string::npos);
  EXPECT_TRUE(namesTheList) << "the report says what changed and what it was";

  // The formatted text must parse back to the same data, and is then baked again as if it had been
  // read from a file.
  std::string written = FormatLevelJson(r.baked);
  EXPECT_EQ(OrderedJson::parse(written), r.baked);
  EXPECT_NE(written.find("\"position\": [0, 1],"), std::string::npos) << "short values on a line";
  LevelBakeResult again = BakeLevel(written, "StaleLevel.json");
  EXPECT_TRUE(again.ok);
  EXPECT_TRUE(again.changes.empty()) << "a baked level bakes to itself";
}

TEST(LevelBake, RefusesWhatItCannotWriteBack) {
  Harness harness(test::FixtureOptions());
  LevelBakeResult included = BakeLevel(FixtureText("IncludedHintPoint.json"), "Included.json");
  EXPECT_FALSE(included.ok);
  ASSERT_EQ(included.errors.size(), 1u);
  EXPECT_NE(included.errors[0].find("Hints/Hint0/P1/Number TextMesh.text belongs to an included "
                                    "template"),
            std::string::npos)
      << included.errors[0];
  // The result still holds the values that could be filled in although ok is false, so ok has to
  // be checked before anything is written.
  EXPECT_EQ(At(included.baked, {"Win"})["active"], false)
      << "an included object's own flag is the file's to write";

  // The three inputs fail one stage later each: text that breaks off, valid JSON that is an array,
  // and an object that lacks the component to fill.
  for (auto [text, error] :
       {std::pair{"{\"name\": ", "malformed JSON"}, std::pair{"[1, 2]", "not a JSON object"},
        std::pair{"{\"name\": \"Plain\"}", "no LevelController"}}) {
    LevelBakeResult r = BakeLevel(text, "bad.json");
    EXPECT_FALSE(r.ok) << text;
    ASSERT_FALSE(r.errors.empty()) << text;
    EXPECT_NE(r.errors[0].find(error), std::string::npos) << r.errors[0];
  }
}

TEST(LevelBake, TheToolRewritesStaleFilesAndChecksBakedOnes) {
  auto dir = std::filesystem::temp_directory_path() / "inkguard-bake-tool-test";
  // Clears what an earlier run that broke off may have left behind.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  auto file = dir / "level7.json";
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // tool reads it.
  std::ofstream(file) << FixtureText("StaleLevel.json");
  std::string tool = std::string(INK_TOOLS_DIR) + "/bake_levels";
  // Starts with a space so that it can follow "--check" directly in the calls below.
  std::string args = " --resources " + std::string(INK_TEST_FIXTURES) + " " + file.string();

  auto check = test::RunProgram(tool, "--check" + args);
  // In check mode a stale file gives exit code 1, so a script can rely on the code alone; the same
  // check gives 0 once the file is baked.
  EXPECT_EQ(check.exitCode, 1) << check.out;
  EXPECT_NE(check.out.find("level7.json: not baked"), std::string::npos) << check.out;
  EXPECT_EQ(Resources::ReadFile(file), FixtureText("StaleLevel.json")) << "--check writes nothing";

  auto bake = test::RunProgram(tool, args);
  EXPECT_EQ(bake.exitCode, 0) << bake.out;
  EXPECT_NE(bake.out.find("level7.json: baked"), std::string::npos) << bake.out;
  EXPECT_NE(bake.out.find("LevelController.coutCouple = 1 (was 0)"), std::string::npos) << bake.out;

  auto recheck = test::RunProgram(tool, "--check" + args);
  EXPECT_EQ(recheck.exitCode, 0) << recheck.out;
  EXPECT_NE(recheck.out.find("level7.json: up to date"), std::string::npos) << recheck.out;
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace ink
