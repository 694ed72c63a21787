#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/content/json.h"
#include "support/catalogue_place.h"
#include "support/run_binary.h"

namespace ink {
namespace {

// The shipped shooter levels, played by the game itself: a line beside the line of fire does
// not save him, the level's hint does.
TEST(ShooterLevels, ALineThatMissesTheLineOfFireLosesAndTheHintWins) {
  std::filesystem::path data = std::filesystem::temp_directory_path() / "inkguard-shooter-levels";
  std::filesystem::create_directories(data);
  std::filesystem::path beside = data / "beside.json";
  // Down the left side, well away from every shot of these levels.
  std::ofstream(beside) << R"({"points": [[-3.5, 1.0], [-3.2, 0.6], [-2.9, 0.2], [-2.6, -0.2],
                                         [-2.4, -0.6], [-2.2, -1.0]]})";
  for (int level : {13, 14, 15, 16, 21}) {
    const std::string place = std::to_string(test::CataloguePlaceOf(level));
    for (const std::string& stroke : {beside.string(), std::string("hint")}) {
      auto r = test::RunGameBinary("--headless --data-dir " + data.string() + " --level " + place +
                                   " --stroke " + stroke + " --report");
      ASSERT_EQ(r.exitCode, 0) << r.out;
      auto report = ParseJson(r.out);
      ASSERT_TRUE(report && report->is_object()) << r.out;
      EXPECT_EQ((*report)["result"], stroke == "hint" ? "won" : "lost") << level << " " << stroke;
      EXPECT_EQ((*report)["loseByDraw"], false) << level;
    }
  }
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace ink
