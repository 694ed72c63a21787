/*
 * Bakes a level fixture and checks the two star bounds in the result: they are filled in from the
 * hint when the level has none, and left alone when it has them.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/level_bake.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

std::string StaleLevelText() {
  auto text =
      Resources::ReadFile(std::filesystem::path(INK_TEST_FIXTURES) / "tools" / "StaleLevel.json");
  EXPECT_TRUE(text);
  // EXPECT does not stop the test, so a failed read goes on as an empty text instead of an access
  // to an empty optional.
  return text.value_or("");
}

// The fixture's first hint runs 2 units, from (-1, 1) to (1, 1).
TEST(StarBoundsBake, ALevelWithoutBoundsGetsThemFromItsFirstHintPath) {
  Harness harness(test::FixtureOptions());
  LevelBakeResult r = BakeLevel(StaleLevelText(), "StaleLevel.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  const OrderedJson& level = r.baked["components"][0];
  // The default of 0 turns a missing bound into a failed comparison.
  EXPECT_FLOAT_EQ(level.value("inkForThreeStars", 0.0f), 2.5f);
  EXPECT_FLOAT_EQ(level.value("inkForTwoStars", 0.0f), 4.0f);
}

TEST(StarBoundsBake, AuthoredBoundsAreKeptAsWritten) {
  Harness harness(test::FixtureOptions());
  OrderedJson doc = OrderedJson::parse(StaleLevelText());
  doc["components"][0]["inkForThreeStars"] = 1.5;
  doc["components"][0]["inkForTwoStars"] = 7;
  LevelBakeResult r = BakeLevel(doc.dump(), "StaleLevel.json");
  ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
  const OrderedJson& level = r.baked["components"][0];
  EXPECT_EQ(level["inkForThreeStars"], 1.5);
  EXPECT_EQ(level["inkForTwoStars"], 7);
  // A change that mentions either bound would mean the bake had rewritten an authored value, even
  // to an equal one.
  for (const std::string& change : r.changes)
    EXPECT_EQ(change.find("inkFor"), std::string::npos) << change;
}

}  // namespace
}  // namespace ink
