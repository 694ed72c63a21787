/*
 * Checks the automatic level play from outside and from inside. Some tests start the game binary
 * as its own process and read its exit code, its JSON report and how it ends on a signal. Others
 * call PlayLevel on a harness in this process, where they can pass hooks and strokes and look at
 * the game's state. The fixture's directory holds the saves, stroke files and altered levels of
 * one test and is removed afterwards. GlidePositions is tested without a game, for its speed, its
 * rests and points it cannot reach.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>

#include "app/autoplay.h"
#include "data/datacontroller.h"
#include "platform/content/json.h"
#include "platform/host/harness.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "support/run_binary.h"

namespace ink {
namespace {

using test::RunGameBinary;

class Autoplay : public ::testing::Test {
 protected:
  // Named after the running test, so different tests running side by side do not share saves.
  // Nothing creates it here: a test that writes files into it has to do that first.
  std::filesystem::path data =
      std::filesystem::temp_directory_path() /
      ("inkguard-autoplay-" +
       std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
  void TearDown() override { std::filesystem::remove_all(data); }

  // Gives a null value when the output is not JSON. The exit code is only expected, not asserted,
  // so the caller still gets whatever report there was.
  Json Play(const std::string& stroke) {
    auto r = RunGameBinary("--headless --data-dir " + data.string() + " --level 1 --stroke " +
                           stroke + " --report");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    auto doc = ParseJson(r.out);
    return doc ? *doc : Json();
  }

  /// Level 1 as shipped but for its countdown, in `data` for `--resources`.
  void WriteLevel1WithCountdown(int seconds) {
    static const Json shipped =
        Json::parse(std::ifstream(std::string(INK_SOURCE_DIR) + "/resources/AllLevel/level1.json"));
    // The shipped level is parsed once and kept; the change is made to a copy, so one countdown
    // does not leak into the next call.
    Json level = shipped;
    level["components"][0]["timeCountResult"] = seconds;
    std::filesystem::create_directories(data / "AllLevel");
    std::ofstream(data / "AllLevel" / "level1.json") << level.dump();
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
  // Only a lower bound, because the stroke body need not keep each of the four points the finger
  // passed.
  EXPECT_GE(r["strokes"][0]["points"].get<int>(), 2);

  // Points of the wrong type and a level number that does not exist both end the program with exit
  // code 1 instead of falling back to another stroke or level.
  std::ofstream(file) << R"({"points": "nope"})";
  auto bad = RunGameBinary("--headless --data-dir " + data.string() + " --level 1 --stroke " +
                           file.string() + " --report");
  EXPECT_EQ(bad.exitCode, 1);
  auto outside = RunGameBinary("--headless --data-dir " + data.string() + " --level 999");
  EXPECT_EQ(outside.exitCode, 1);
}

TEST_F(Autoplay, ACountdownBelowOneSecondLastsOneAndEnds) {
  for (int seconds : {0, -7}) {
    WriteLevel1WithCountdown(seconds);
    auto r = RunGameBinary("--headless --data-dir " + data.string() + " --resources " +
                           data.string() + " --level 1 --stroke hint --seconds 4 --report");
    auto doc = ParseJson(r.out);
    ASSERT_TRUE(doc) << r.out;
    EXPECT_EQ((*doc)["result"], "won") << "countdown " << seconds;
    // Under two seconds fits a countdown raised to one second, with a second to spare, for both 0
    // and -7.
    EXPECT_LT((*doc)["decidedAfter"].get<double>(), 2.0) << "countdown " << seconds;
  }
}

TEST_F(Autoplay, QuitSignalsStopALevelPlayAndTheLevelCheckPromptly) {
  // A countdown of a day keeps the play going until a signal ends it.
  WriteLevel1WithCountdown(86400);
  const std::string play = std::string(INK_BINARY) + " --headless --data-dir " + data.string() +
                           " --resources " + data.string() +
                           " --level 1 --stroke hint --seconds 86400 --report";
  // Each check of that level waits out the check's own bound: forty of them take a while.
  std::string check = std::string(INK_TOOLS_DIR) + "/check_levels --resources " + data.string();
  for (int i = 0; i < 40; ++i)
    check += " 1";
  struct Case {
    std::string command;
    const char* signal;
    int exitCode;
  };
  // The exit codes follow the shell's rule of 128 plus the signal number: 15 for TERM gives 143, 2
  // for INT gives 130. A shell without job control starts background commands with INT ignored, so
  // that case also needs the program to set its own handler.
  for (const Case& c :
       {Case{play, "TERM", 143}, Case{play, "INT", 130}, Case{check, "TERM", 143}}) {
    // The child runs a second, then gets the signal (and SIGKILL five seconds later, should it
    // not listen); the shell reports its exit code and how many milliseconds it took to end.
    auto r = test::RunProgram(
        "sh",
        "-c '" + c.command + " >/dev/null 2>&1 & p=$!; sleep 1; t=$(date +%s%N); kill -" +
            c.signal +
            " $p; (sleep 5; kill -KILL $p) >/dev/null 2>&1 & wait $p; e=$?; echo $e $((($(date "
            "+%s%N) - t) / 1000000))'");
    int exitCode = -1, milliseconds = -1;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%d %d", &exitCode, &milliseconds), 2) << r.out;
    EXPECT_EQ(exitCode, c.exitCode) << c.command << " SIG" << c.signal;
    // The limit lies well below the five seconds after which the child is killed, so a child that
    // ignores the signal fails here too, besides ending with 137.
    EXPECT_LT(milliseconds, 3000) << c.command << " SIG" << c.signal;
  }
}

TEST_F(Autoplay, ANewPlayerStartsAsAFirstRunDoesThroughTheMenu) {
  for (bool asNewPlayer : {true, false}) {
    HarnessOptions options;
    // Each kind of player gets its own directory, so the second pass does not start from the first
    // one's save.
    options.dataDir = data / (asNewPlayer ? "new" : "returning");
    Harness harness(options);
    AutoplayOptions play;
    play.level = 6;  // where a returning player who has not rated the game is asked to
    play.asNewPlayer = asNewPlayer;
    std::string error;
    auto report = ParseJson(PlayLevel(harness, play, error));
    ASSERT_TRUE(report) << error;
    EXPECT_EQ((*report)["result"], "won") << "the stroke is not blocked by a prompt";
    ASSERT_TRUE(Datacontroller::instance);
    const SaveData& record = Datacontroller::instance->saveData;
    // Checks both ways: a new player must have exactly one run counted, and a returning one must
    // have some other number.
    EXPECT_EQ(record.session == 1, asNewPlayer) << "runs counted: " << record.session;
  }
}

TEST_F(Autoplay, AFrameHookRunsEveryFrameFromTheTouchOnWithOneRelease) {
  HarnessOptions options;
  options.dataDir = data;
  Harness harness(options);
  AutoplayOptions play;
  std::vector<AutoplayFrame> frames;
  play.stepFrame = [&](Harness& h, AutoplayFrame frame) {
    frames.push_back(frame);
    // The hook runs the frame itself; without this step the play would not advance.
    h.Step();
  };
  std::string error;
  auto report = ParseJson(PlayLevel(harness, play, error));
  ASSERT_TRUE(report) << error;
  EXPECT_EQ((*report)["result"], "won") << "the hook's frames are the play's frames";
  EXPECT_EQ(std::count(frames.begin(), frames.end(), AutoplayFrame::kRelease), 1);
  EXPECT_GT(std::count(frames.begin(), frames.end(), AutoplayFrame::kDrawing), 10);
  EXPECT_GT(std::count(frames.begin(), frames.end(), AutoplayFrame::kPlaying), 60);
  // Sorting compares the enum values, so this relies on their being declared in the order drawing,
  // release, playing.
  EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()))
      << "drawing, then the release, then the play";
}

TEST_F(Autoplay, AGlidedPathPlaysTheLevelAndTheFingerprintTellsWhereEveryBodyEnded) {
  auto play = [&](AutoplayStroke stroke, int level) {
    Harness harness;
    AutoplayOptions options;
    options.level = level;
    options.stroke = std::move(stroke);
    std::string error;
    auto report = ParseJson(PlayLevel(harness, options, error));
    EXPECT_TRUE(report) << error;
    return report ? *report : Json();
  };
  std::vector<Vec2> hint;
  {
    Harness harness;
    AutoplayOptions options;
    // The hint's points can be read only once the level exists, so a first play is run just to
    // copy them out. Its harness is gone at the end of the block, before the compared plays start
    // theirs.
    options.whenPlayable = [&](Harness&) {
      hint = FirstHintPath(*GameController::instance->levelController);
    };
    std::string error;
    PlayLevel(harness, options, error);
  }
  ASSERT_GE(hint.size(), 2u);
  AutoplayStroke path;
  path.kind = AutoplayStroke::Kind::kPath;
  path.points = hint;

  Json byHint = play({}, 1);
  Json byPath = play(path, 1);
  ASSERT_EQ(byHint["result"], "won");
  std::string fingerprint = byHint["fingerprint"];
  // Sixteen lower-case hexadecimal digits, which is 64 bits.
  EXPECT_EQ(fingerprint.size(), 16u);
  EXPECT_EQ(fingerprint.find_first_not_of("0123456789abcdef"), std::string::npos) << fingerprint;
  EXPECT_EQ(byPath["fingerprint"], fingerprint)
      << "the hint's own points at the hint's speed are the hint stroke, body for body";
  EXPECT_EQ(play({}, 1)["fingerprint"], fingerprint) << "a play repeats to the last bit";

  path.speed = kHintStrokeSpeed / 2;
  Json slower = play(path, 1);
  EXPECT_EQ(slower["result"], "won");
  EXPECT_NE(slower["fingerprint"], fingerprint) << "a slower finger ends the bodies elsewhere";
  EXPECT_NE(play({}, 2)["fingerprint"], fingerprint);

  path.points.clear();
  Harness harness;
  AutoplayOptions empty;
  empty.stroke = path;
  std::string error;
  // The harness has not been booted, so PlayStroke complains about the missing level although the
  // path is empty as well. PlayLevel is not stopped by that, and its error names the empty path.
  EXPECT_EQ(PlayStroke(harness, empty, error), "");
  EXPECT_EQ(error, "no level is in play to draw on");
  EXPECT_EQ(PlayLevel(harness, empty, error), "");
  EXPECT_EQ(error, "the stroke has no points");
}

TEST(GlidePositions, MovesAtTheGivenSpeedAndRestsOnTheLastPoint) {
  // At 6 units a second and a sixth of a second per step, each step covers 1 unit, so the leg from
  // 0 to 1 takes one step and the list has 1 + 1 + 2 = 4 positions.
  auto p = GlidePositions({{0, 0}, {1, 0}}, 6, 1.0f / 6, 2);
  ASSERT_EQ(p.size(), 1u + 1 + 2);  // start, one step of exactly 1 unit, two rests
  EXPECT_EQ(p[1], (Vec2{1, 0}));
  EXPECT_EQ(p.back(), (Vec2{1, 0}));
  EXPECT_EQ(GlidePositions({{2, 2}}, 8, 0.1f, 0).size(), 1u);
  // With no point to rest on, the three rests asked for are left out too.
  EXPECT_TRUE(GlidePositions({}, 8, 0.1f, 3).empty());
}

TEST(GlidePositions, APointItCannotApproachEndsThatLegInsteadOfGlidingForEver) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The last two are finite but still out of reach: squaring 3e38 overflows a float, and 1e9 units
  // at 8/60 of a unit per step would take 7.5 billion steps.
  for (Vec2 unreachable : {Vec2{inf, 0}, Vec2{0, nan}, Vec2{3e38f, -3e38f}, Vec2{1e9f, 0}}) {
    auto p = GlidePositions({{0, 0}, unreachable, {0, 1}}, 8, 1.0f / 60, 2);
    // 36,000 positions are ten minutes at 60 a second; the two rests come on top.
    ASSERT_LE(p.size(), 36000u + 2) << unreachable.x << ", " << unreachable.y;
    for (Vec2 at : p)
      ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.y));
    EXPECT_EQ(p.back(), (Vec2{0, 1})) << "the legs after it are still glided";
  }
}

}  // namespace
}  // namespace ink
