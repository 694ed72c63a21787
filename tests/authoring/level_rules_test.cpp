/*
 * Checks the rules for whole levels, for the drawing set-up of a scene and for objects that wait
 * while a line is drawn, then runs the check_levels tool on a small catalogue with faulty entries.
 * The rule functions return problems made of a file and a text; Rules verifies the file and keeps
 * the texts, and Has looks for a part of one. The drawing and waiting rules depend on a booted
 * scene, so those tests boot one first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/level_rules.h"
#include "platform/base/layers.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"
#include "support/run_binary.h"

namespace ink {
namespace {

// Every problem must name the given file, so one reported against another file fails here even if
// its text is right.
std::vector<std::string> Rules(const std::vector<RuleProblem>& problems, const std::string& file) {
  std::vector<std::string> rules;
  for (const auto& p : problems) {
    EXPECT_NE(p.file.find(file), std::string::npos) << p.file << ": " << p.rule;
    rules.push_back(p.rule);
  }
  return rules;
}

// Finds a part of any text, whatever the order, and says nothing about further problems; tests
// that care about those also check the count.
bool Has(const std::vector<std::string>& rules, const std::string& part) {
  for (const auto& r : rules)
    if (r.find(part) != std::string::npos)
      return true;
  return false;
}

TEST(LevelRules, ALevelNeedsItsResultObjectsAFirstHintPointAndBakedLists) {
  Harness harness(test::FixtureOptions());
  auto rules = Rules(CheckLevelRules("tools/NoGoals"), "tools/NoGoals.json");
  EXPECT_TRUE(Has(rules, "no winObj"));
  EXPECT_TRUE(Has(rules, "no loseObj"));
  EXPECT_TRUE(Has(rules, "no first hint path with at least one point"));
  // The checks that expect no match show that a level gets just the complaints it deserves: this
  // one has no fault in its countdown, and the next does not lack its winObj.
  EXPECT_FALSE(Has(rules, "countdown"));

  auto endless = Rules(CheckLevelRules("tools/EndlessCountdown"), "tools/EndlessCountdown.json");
  EXPECT_TRUE(Has(endless,
                  "the countdown timeCountResult -7 never ends (the game plays 1 s "
                  "instead)"))
      << ::testing::PrintToString(endless);
  EXPECT_FALSE(Has(endless, "winObj"));

  auto stale = Rules(CheckLevelRules("tools/StaleLevel"), "tools/StaleLevel.json");
  ASSERT_EQ(stale.size(), 1u) << ::testing::PrintToString(stale);
  EXPECT_TRUE(Has(stale, "not baked (14 values would change): run bake_levels"));

  auto missing = Rules(CheckLevelRules("tools/NoSuchLevel"), "tools/NoSuchLevel");
  // A level that cannot be loaded gives this single problem and none of the others that would
  // follow from its absence.
  ASSERT_EQ(missing.size(), 1u);
  EXPECT_TRUE(Has(missing, "cannot be loaded"));
}

TEST(LevelRules, TheDrawingSetUpMustNotProbeThePointerOrTheStrokeItDraws) {
  Harness harness(test::FixtureOptions());
  ASSERT_TRUE(harness.Boot("LooseDrawing"));
  auto problems = CheckDrawingRules(harness, "scenes/LooseDrawing");
  // Stops the test on a wrong count, before the problems are read by index.
  ASSERT_EQ(problems.size(), 3u);
  EXPECT_NE(problems[0].rule.find("the pointer's layer 'Pointer'"), std::string::npos);
  EXPECT_NE(problems[1].rule.find("takes in 'OnDraw'"), std::string::npos);
  EXPECT_NE(problems[0].file.find("scenes/LooseDrawing.json"), std::string::npos);
  EXPECT_NE(problems[2].rule.find("the tag 'Untagged' instead of 'OnDraw'"), std::string::npos);
  // The tag problem is reported against the stroke's own template, while the first one names the
  // scene.
  EXPECT_NE(problems[2].file.find("tools/UntaggedStroke.json"), std::string::npos);

  // The same check on the game's own scene, without the fixture options, must find nothing.
  Harness game;
  ASSERT_TRUE(game.Boot("GamePlay"));
  auto shipped = CheckDrawingRules(game, "scenes/GamePlay");
  EXPECT_TRUE(shipped.empty()) << shipped.front().file << ": " << shipped.front().rule;
}

TEST(LevelRules, WhatWaitsForTheReleaseLetsTheLineBeingDrawnThrough) {
  Harness harness(test::FixtureOptions());
  ASSERT_TRUE(harness.Boot("GamePlay"));
  harness.Step();  // the drawing manager starts
  // The result has one bit for each layer, set when the drawing does not collide with that layer.
  // Shifting by the layer number brings its bit to the lowest place: for layer 3, (8 >> 3) & 1 is
  // 1.
  uint32_t clear = LayersClearOfDrawing(harness);
  EXPECT_TRUE((clear >> Layers::kStandby) & 1u);
  EXPECT_FALSE((clear >> Layers::kDefault) & 1u);

  // The mask from the booted scene is passed on, so the level is judged by the collisions that
  // really apply there. It holds one offender of each kind: a protector, a hit box and an actor.
  auto rules = Rules(CheckWaitingRules("tools/RestlessLevel", clear), "tools/RestlessLevel.json");
  ASSERT_EQ(rules.size(), 3u) << ::testing::PrintToString(rules);
  EXPECT_TRUE(Has(rules,
                  "the protector Restless/Protectors/Hero waits for the release on "
                  "layer 'Default', which the pointer or the line being drawn collides "
                  "with: a line drawn through it shoves it (put it on 'Standby')"));
  EXPECT_TRUE(Has(rules, "the hit box Restless/Protectors/Shy/Protect waits"));
  EXPECT_TRUE(Has(rules, "the actor Restless/Actors/Rock waits"));
}

TEST(LevelCheck, TheToolPlaysTheCatalogueAndNamesWhatBreaks) {
  std::string catalogue = std::string(INK_TEST_FIXTURES) + "/tools/catalogue";
  // The run goes on past the level that cannot be loaded or is lost, so one output holds a win, a
  // loss and a missing template, and the exit code is 1.
  auto run =
      test::RunProgram(std::string(INK_TOOLS_DIR) + "/check_levels", "--resources " + catalogue);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("won"), std::string::npos) << "level 1 is played: " << run.out;
  EXPECT_NE(run.out.find("lost"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("level404   missing"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("AllLevel/level404.json: the level template cannot be loaded"),
            std::string::npos)
      << run.out;

  // The game skips a level without a template; the autoplay says so instead of playing the next.
  auto skipped =
      test::RunGameBinary("--headless --data-dir " +
                          (std::filesystem::temp_directory_path() / "inkguard-skip").string() +
                          " --resources " + catalogue + " --level 2 --report");
  // Failure with an empty output shows that no other level was played and reported in place of the
  // one asked for.
  EXPECT_EQ(skipped.exitCode, 1);
  EXPECT_EQ(skipped.out, "");
}

}  // namespace
}  // namespace ink
