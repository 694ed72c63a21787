#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/autoplay.h"
#include "platform/content/json.h"
#include "support/run_binary.h"

namespace ink {
namespace {

using test::RunGameBinary;

class Autoplay : public ::testing::Test {
 protected:
  std::filesystem::path data =
      std::filesystem::temp_directory_path() /
      ("inkguard-autoplay-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  void TearDown() override { std::filesystem::remove_all(data); }

  Json Play(const std::string& stroke) {
    auto r = RunGameBinary("--headless --data-dir " + data.string() + " --level 1 --stroke " +
                           stroke + " --report");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    auto doc = ParseJson(r.out);
    return doc ? *doc : Json();
  }
};

TEST_F(Autoplay, TheFirstLevelIsWonWithItsHintAndLostWithATap) {
  Json won = Play("hint");
  ASSERT_TRUE(won.is_object());
  EXPECT_EQ(won["level"], 1);
  EXPECT_EQ(won["result"], "won");
  EXPECT_EQ(won["loseByDraw"], false);
  ASSERT_EQ(won["strokes"].size(), 1u);
  EXPECT_EQ(won["strokes"][0]["name"], "Drawing0");
  EXPECT_EQ(won["strokes"][0]["bodyType"], "dynamic");
  EXPECT_GT(won["strokes"][0]["mass"].get<double>(), 0);
  EXPECT_EQ(won["iq"], 200);

  Json lost = Play("tap");
  EXPECT_EQ(lost["result"], "lost");
  EXPECT_LT(lost["iq"].get<int>(), 200);
  EXPECT_TRUE(lost["strokes"].empty()) << "a tap leaves no stroke body";
}

TEST_F(Autoplay, AStrokeFileMovesTheFingerOnePointPerFrame) {
  std::filesystem::create_directories(data);
  auto file = data / "stroke.json";
  std::ofstream(file) << R"({"points": [[-3, 1.5], [-2, 1.5], [-1, 1.5], [0, 1.5]]})";
  Json r = Play(file.string());
  ASSERT_EQ(r["strokes"].size(), 1u);
  EXPECT_GE(r["strokes"][0]["points"].get<int>(), 2);

  std::ofstream(file) << R"({"points": "nope"})";
  auto bad = RunGameBinary("--headless --data-dir " + data.string() + " --level 1 --stroke " +
                           file.string() + " --report");
  EXPECT_EQ(bad.exitCode, 1);
  auto outside = RunGameBinary("--headless --data-dir " + data.string() + " --level 999");
  EXPECT_EQ(outside.exitCode, 1);
}

TEST(GlidePositions, MovesAtTheGivenSpeedAndRestsOnTheLastPoint) {
  auto p = GlidePositions({{0, 0}, {1, 0}}, 6, 1.0f / 6, 2);
  ASSERT_EQ(p.size(), 1u + 1 + 2);  // start, one step of exactly 1 unit, two rests
  EXPECT_EQ(p[1], (Vec2{1, 0}));
  EXPECT_EQ(p.back(), (Vec2{1, 0}));
  EXPECT_EQ(GlidePositions({{2, 2}}, 8, 0.1f, 0).size(), 1u);
  EXPECT_TRUE(GlidePositions({}, 8, 0.1f, 3).empty());
}

}  // namespace
}  // namespace ink
