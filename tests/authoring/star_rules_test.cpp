/*
 * Checks the rules that tie a level's star bounds to the strokes that won it, first on findings
 * built by hand and then through the check_levels program. Bounds are the most ink that still
 * earns three and two stars, so with {4, 6} a win with 4 units earns three and one with 6 earns
 * two. The last test writes a level to a temporary resource folder and reads the program's exit
 * code and output.
 */
#include "authoring/star_rules.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/json.h"
#include "support/run_binary.h"

namespace ink {
namespace {

// The hint is recorded as a win of its own besides `wins`, so a cheap enough hint can be the win
// that earns three stars.
StarFindings Found(StarBounds bounds, float hintInk,
                   std::vector<std::pair<std::string, float>> wins) {
  StarFindings f;
  f.bounds = bounds;
  f.hintWon = true;
  f.hintInk = hintInk;
  f.Won("hint", hintInk);
  for (const auto& [name, ink] : wins)
    f.Won(name, ink);
  return f;
}

TEST(StarRules, TheHintMustEarnTwoStarsAndSomeWinThree) {
  struct Case {
    const char* what;
    StarFindings found;
    std::vector<std::string> broken;  // a word of each rule broken, in order
  };
  const StarBounds bounds{4, 6};
  // The first and third cases sit exactly on a bound, 4 and 6, and show that both are inclusive.
  // In the third, 4.5 is the least ink used but still above 4, so only the three star rule breaks.
  const Case cases[] = {
      {"the hint earns three", Found(bounds, 4, {}), {}},
      {"the hint earns two, a shorter stroke three", Found(bounds, 5.5f, {{"low arc", 3.9f}}), {}},
      {"the hint earns two and nothing wins three",
       Found(bounds, 6, {{"wobbly", 4.5f}}),
       {"three"}},
      {"the hint earns one", Found(bounds, 6.2f, {{"low arc", 3.5f}}), {"one star"}},
      {"the hint earns one and nothing wins three", Found(bounds, 9, {}), {"one star", "three"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<RuleProblem> problems = CheckStarRules(c.found, 7, "AllLevel/level9.json");
    ASSERT_EQ(problems.size(), c.broken.size());
    for (size_t i = 0; i < problems.size(); ++i) {
      EXPECT_EQ(problems[i].file, "AllLevel/level9.json");
      EXPECT_NE(problems[i].rule.find("level 7"), std::string::npos) << problems[i].rule;
      EXPECT_NE(problems[i].rule.find(c.broken[i]), std::string::npos) << problems[i].rule;
    }
  }
}

TEST(StarRules, AProblemNamesTheThriftiestWinOrThatNoneWon) {
  StarFindings lost;
  lost.bounds = {4, 6};
  std::vector<RuleProblem> p = CheckStarRules(lost, 3, "f");
  ASSERT_EQ(p.size(), 1u) << "a hint that lost is another rule's fault";
  EXPECT_NE(p[0].rule.find("no stroke won"), std::string::npos) << p[0].rule;

  // The roof's 4.25 is below the hint's 5 but above the bound of 4, so the rule still breaks and
  // must name the roof.
  p = CheckStarRules(Found({4, 6}, 5, {{"steep roof", 4.25f}}), 3, "f");
  ASSERT_EQ(p.size(), 1u);
  EXPECT_NE(p[0].rule.find("steep roof) takes 4.25 units"), std::string::npos) << p[0].rule;
}

TEST(StarRules, BoundsMissingOrOutOfOrderAreTheOnlyProblem) {
  // {0, 0} stands for missing bounds, and {5, 3} asks more ink for three stars than for two. A
  // hint of 9 would exceed these bounds as well, yet no star problem may be added.
  for (StarBounds bounds : {StarBounds{0, 0}, StarBounds{5, 3}}) {
    std::vector<RuleProblem> p = CheckStarRules(Found(bounds, 9, {}), 2, "f");
    ASSERT_EQ(p.size(), 1u);
    EXPECT_NE(p[0].rule.find("no star bounds"), std::string::npos) << p[0].rule;
  }
}

// Level 1 as shipped but for its bounds, which leave its hint (about 4.3 units) one star.
TEST(StarRules, TheToolFailsALevelWhoseHintEarnsOneStar) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / "inkguard-star-rules";
  fs::create_directories(dir / "AllLevel");
  Json level =
      Json::parse(std::ifstream(std::string(INK_SOURCE_DIR) + "/resources/AllLevel/level1.json"));
  // With about 4.3 units, the hint is over the bound of 2 and gets one star; under 5 it gets
  // three.
  for (auto [three, two, fails] : {std::tuple{1.0, 2.0, true}, std::tuple{5.0, 9.0, false}}) {
    SCOPED_TRACE(testing::Message() << "bounds " << three << " and " << two);
    level["components"][0]["inkForThreeStars"] = three;
    level["components"][0]["inkForTwoStars"] = two;
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // program reads it.
    std::ofstream(dir / "AllLevel" / "level1.json") << level.dump();
    auto run = test::RunProgram(std::string(INK_TOOLS_DIR) + "/check_levels",
                                "--small-family --jobs 1 --resources " + dir.string() + " 1");
    EXPECT_EQ(run.exitCode, fails ? 1 : 0) << run.out;
    EXPECT_EQ(run.out.find("level 1 gives its hint one star") != std::string::npos, fails)
        << run.out;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace ink
