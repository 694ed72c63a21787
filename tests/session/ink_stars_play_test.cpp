#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/autoplay.h"
#include "data/datacontroller.h"
#include "data/ink_stars.h"
#include "platform/content/json.h"
#include "platform/host/harness.h"
#include "platform/render/line_renderer.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {
namespace {

// Level 1 as shipped, played through the whole game on one data folder.
class InkStarsPlay : public ::testing::Test {
 protected:
  std::filesystem::path data =
      std::filesystem::temp_directory_path() /
      ("inkguard-stars-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  void TearDown() override {
    harness.reset();
    std::filesystem::remove_all(data);
  }

  Json Play(AutoplayStroke stroke) {
    harness.reset();
    HarnessOptions o;
    o.dataDir = data;
    harness = std::make_unique<Harness>(o);
    AutoplayOptions play;
    play.level = 1;
    play.stroke = std::move(stroke);
    std::string error;
    std::string report = PlayLevel(*harness, play, error);
    EXPECT_FALSE(report.empty()) << error;
    auto doc = ParseJson(report);
    return doc ? *doc : Json();
  }

  std::unique_ptr<Harness> harness;
};

// The hint's roof drawn back and forth, a wasteful line that still covers the character.
AutoplayStroke ThreeTimesTheRoof() {
  AutoplayStroke s;
  s.kind = AutoplayStroke::Kind::kPath;
  s.points = {{-1.7f, -2.85f}, {0, -1.45f}, {1.7f, -2.85f}, {0, -1.45f},
              {-1.7f, -2.85f}, {0, -1.45f}, {1.7f, -2.85f}};
  return s;
}

TEST_F(InkStarsPlay, AWinIsRatedByItsInkAndTheBestIsKeptOverRestarts) {
  Json hint = Play({});
  ASSERT_EQ(hint["result"], "won");
  GameController* session = GameController::instance.get();
  ASSERT_TRUE(session && session->levelController);
  StarBounds bounds = session->levelController->starBounds();
  ASSERT_TRUE(bounds.Authored()) << "every shipped level has its bounds";
  EXPECT_GT(hint["ink"].get<double>(), 0);
  EXPECT_LE(hint["ink"].get<double>(), bounds.threeStarInk);
  EXPECT_EQ(hint["stars"], 3);
  EXPECT_EQ(Datacontroller::instance->stars.Best(1), 3);

  Json waste = Play(ThreeTimesTheRoof());
  ASSERT_EQ(waste["result"], "won");
  double ink = waste["ink"].get<double>();
  EXPECT_GT(ink, bounds.twoStarInk) << "the test's stroke must waste ink to mean anything";
  EXPECT_EQ(waste["stars"], 1);
  EXPECT_EQ(Datacontroller::instance->stars.Best(1), 3) << "a poorer win keeps the best";
  EXPECT_EQ(Datacontroller::instance->stars.Total(), 3);

  // The ink is the length of the line drawn, as the stroke's own points measure it.
  float drawn = 0;
  for (const auto& go : harness->engine().objects())
    if (go && go->name.rfind("Drawing", 0) == 0)
      if (auto* line = go->GetComponent<LineRenderer>())
        for (int i = 1; i < line->positionCount(); ++i)
          drawn += (line->GetPosition(i) - line->GetPosition(i - 1)).xy().Length();
  EXPECT_NEAR(ink, drawn, 0.2 * drawn);
}

}  // namespace
}  // namespace ink
