/*
 * Plays the first level through the whole game by autoplay and checks the ink rating, the stored
 * best and the result card. Play starts a fresh harness on the test's data folder, draws the given
 * stroke and returns the parsed report, leaving the harness running so that the test can inspect
 * the scene or step on to the card. Since the folder outlives each harness, a second Play sees the
 * record of the first. The last test checks the star's pop curve by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "app/autoplay.h"
#include "data/datacontroller.h"
#include "data/ink_stars.h"
#include "platform/audio/audio_recorder.h"
#include "platform/content/json.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui_controls.h"
#include "screens/star_row.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {
namespace {

// Level 1 as shipped, played through the whole game on one data folder.
class InkStarsPlay : public ::testing::Test {
 protected:
  // Named after the running test, so that tests do not read each other's records.
  std::filesystem::path data =
      std::filesystem::temp_directory_path() /
      ("inkguard-stars-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  void TearDown() override {
    // The game is shut down before its folder is deleted, so that nothing is still using or
    // writing the files.
    harness.reset();
    std::filesystem::remove_all(data);
  }

  Json Play(AutoplayStroke stroke) {
    // The old game has to end before a new one opens the same folder, as a restart would.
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
  // Six slopes of about 2.2 units each, some 13.2 in all, where a single pass over the roof takes
  // about 4.4.
  s.points = {{-1.7f, -2.85f}, {0, -1.45f}, {1.7f, -2.85f}, {0, -1.45f},
              {-1.7f, -2.85f}, {0, -1.45f}, {1.7f, -2.85f}};
  return s;
}

TEST_F(InkStarsPlay, AWinIsRatedByItsInkAndTheBestIsKeptOverRestarts) {
  Json hint = Play({});
  ASSERT_EQ(hint["result"], "won");
  GameController* session = GameController::instance.get();
  ASSERT_TRUE(session && session->levelController);
  // Held by value, because the next Play destroys this session while the bounds are still needed.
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
  // The total counts the best of a level once: a win with 3 stars and then one with 1 make 3, not
  // 4.
  EXPECT_EQ(Datacontroller::instance->stars.Total(), 3);

  // The ink is the length of the line drawn, as the stroke's own points measure it.
  float drawn = 0;
  for (const auto& go : harness->engine().objects())
    if (go && go->name.rfind("Drawing", 0) == 0)
      if (auto* line = go->GetComponent<LineRenderer>())
        for (int i = 1; i < line->positionCount(); ++i)
          drawn += (line->GetPosition(i) - line->GetPosition(i - 1)).xy().Length();
  // The reported ink may differ from the length summed over the line's points by up to a fifth.
  EXPECT_NEAR(ink, drawn, 0.2 * drawn);
}

TEST_F(InkStarsPlay, TheResultCardFillsTheEarnedStarsOneByOneEachWithItsChime) {
  struct Case {
    const char* what;
    AutoplayStroke stroke;
    bool soundOff;
    int32_t stars;
    std::vector<std::string> heard;
  };
  const Case cases[] = {
      {"the hint", {}, false, 3, {"star_1", "star_2", "star_3"}},
      {"a wasteful line", ThreeTimesTheRoof(), false, 1, {"star_1"}},
      {"the hint with sounds off", {}, true, 3, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    harness.reset();
    // Every case starts without a record, so an earlier case's stars cannot affect this one.
    std::filesystem::remove_all(data);
    Json report = Play(c.stroke);
    ASSERT_EQ(report["result"], "won");
    // Installed after the level has been played, so that it records the sounds of the result card
    // and not those of the play.
    AudioRecorder& recorder = AudioRecorder::Install();
    Datacontroller::instance->saveData.offsound = c.soundOff;
    GameObject* card = harness->Find("Canvas/Result/Card/Stars");
    StarRow* row = card ? card->GetComponent<StarRow>() : nullptr;
    ASSERT_TRUE(row);
    std::vector<int32_t> fills;
    for (int frame = 0; frame < 600; ++frame) {
      harness->Step();
      if (!card->activeInHierarchy())
        continue;
      // Only changes are noted, and only while the card is visible. Three stars must give 0, 1, 2,
      // 3; a skipped star or a second filling would alter the list.
      if (fills.empty() || fills.back() != row->filled())
        fills.push_back(row->filled());
    }
    std::vector<int32_t> oneByOne;
    for (int32_t n = 0; n <= c.stars; ++n)
      oneByOne.push_back(n);
    EXPECT_EQ(fills, oneByOne) << "from none, one star at a time, to the stars earned";
    std::vector<std::string> heard;
    for (const std::string& clip : recorder.Heard())
      if (clip.rfind("star_", 0) == 0)
        heard.push_back(clip);
    EXPECT_EQ(heard, c.heard);
    // Covers the whole row, so stars that were not earned must be at full size too.
    for (size_t k = 0; k < row->stars.size(); ++k)
      EXPECT_EQ(row->stars[k]->transform().localScale().x, 1.0f) << "every pop has settled";
  }
}

TEST(StarPop, AStarGrowsPastItsSizeThenSettles) {
  EXPECT_LT(StarPopScale(0), 0.5f);
  float peak = 0;
  // Samples the curve every hundredth of a second to find its peak, which must pass 1.1 before the
  // scale ends at exactly 1.
  for (float t = 0; t < kStarPopSeconds; t += 0.01f)
    peak = std::max(peak, StarPopScale(t));
  EXPECT_GT(peak, 1.1f);
  EXPECT_EQ(StarPopScale(kStarPopSeconds), 1.0f);
  EXPECT_EQ(StarPopScale(5), 1.0f);
}

}  // namespace
}  // namespace ink
