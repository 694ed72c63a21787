// Cost of whole headless frames (logic, physics and the draw list) of every catalogue level
// played with its hint, from the first touch to the decision, and of level 12 with a long
// scribble drawn through the same path a finger takes. "release" is the frame the finger lifts
// in, "joined" the next one, whose physics step takes the new body into the world; "after" is
// the median of the frames after the release, when the stroke is a body in play. Every frame
// should fit in a third of a 1 ms budget slice (0.33 ms): the last line is the worst median
// frame over that budget (goal: ratio <= 1), and each of the two release frames of the scribble
// should stay under 2 ms.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "data/data_param.h"
#include "drawing/drawing_manager.h"
#include "platform/host/harness.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBudgetSeconds = 0.33e-3;
constexpr int kScribbleLevel = 12;
constexpr size_t kScribblePoints = 1500;
constexpr int kViewWidth = 540, kViewHeight = 960;

struct FrameTimes {
  std::vector<double> frames;  ///< every frame from the first touch on, the release included
  std::vector<double> played;  ///< the frames after the release
  double release = 0;
  double joined = 0;  ///< the frame after the release
  size_t strokePoints = 0;
  int catalogueSize = 0;
  std::string report;
};

double Median(std::vector<double> v) {
  if (v.empty())
    return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// A finger scribbling along `path` and back, again and again, zigzagging across it: one
// position a frame, each far enough from the last for the stroke to take a point.
std::vector<Vec2> Scribble(const std::vector<Vec2>& path, size_t frames) {
  std::vector<Vec2> out;
  if (path.size() < 2)
    return out;
  std::vector<float> at{0};
  for (size_t i = 1; i < path.size(); ++i)
    at.push_back(at.back() + Vec2::Distance(path[i - 1], path[i]));
  const float length = at.back();
  // Across faster than the stroke's point spacing a frame, along slowly.
  constexpr float kAlong = 0.03f, kAcross = 0.4f;
  constexpr int kHalfWave = 3;
  for (size_t f = 0; f < frames; ++f) {
    float s = std::fmod(kAlong * static_cast<float>(f), 2 * length);
    if (s > length)
      s = 2 * length - s;
    size_t k = static_cast<size_t>(std::upper_bound(at.begin(), at.end(), s) - at.begin());
    k = std::clamp<size_t>(k, 1, path.size() - 1);
    Vec2 a = path[k - 1], b = path[k];
    float segment = std::max(at[k] - at[k - 1], 1e-6f);
    Vec2 on = a + (b - a) * ((s - at[k - 1]) / segment);
    Vec2 dir = (b - a) * (1 / segment);
    Vec2 across{-dir.y, dir.x};
    int phase = static_cast<int>(f % (4 * kHalfWave));
    float wave = phase < 2 * kHalfWave ? static_cast<float>(phase - kHalfWave)
                                       : static_cast<float>(3 * kHalfWave - phase);
    out.push_back(on + across * (kAcross * wave / kHalfWave));
  }
  return out;
}

FrameTimes Play(int level, bool scribble) {
  FrameTimes times;
  Harness harness;
  DrawList list(Camera::MainView(kViewWidth, kViewHeight));
  AutoplayOptions options;
  options.level = level;
  const std::filesystem::path strokeFile =
      harness.dataDir() / ("scribble-" + std::to_string(level) + ".json");
  if (scribble) {
    options.stroke.kind = AutoplayStroke::Kind::kFile;
    options.stroke.file = strokeFile;
    options.whenPlayable = [&](Harness&) {
      std::ofstream out(strokeFile);
      out << "{\"points\": [";
      // More frames than points: the pointer, pulled after the finger, does not take a point
      // at every frame (about three in four on this level).
      GameController* session = GameController::instance.get();
      std::vector<Vec2> finger =
          session && session->levelController
              ? Scribble(FirstHintPath(*session->levelController), kScribblePoints * 27 / 20)
              : std::vector<Vec2>{};
      for (size_t i = 0; i < finger.size(); ++i)
        out << (i ? "," : "") << "[" << finger[i].x << "," << finger[i].y << "]";
      out << "]}";
    };
  }
  options.stepFrame = [&](Harness& h, AutoplayFrame frame) {
    if (frame == AutoplayFrame::kRelease && DrawingManager::instance)
      times.strokePoints = DrawingManager::instance->newVerticies.size();
    auto start = Clock::now();
    h.Step();
    list.Reset(Camera::MainView(kViewWidth, kViewHeight));
    BuildDrawList(h.engine(), list);
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    times.frames.push_back(s);
    if (frame == AutoplayFrame::kRelease)
      times.release = s;
    if (frame == AutoplayFrame::kPlaying && times.played.empty())
      times.joined = s;
    if (frame == AutoplayFrame::kPlaying)
      times.played.push_back(s);
  };
  std::string error;
  times.report = PlayLevel(harness, options, error);
  times.catalogueSize = DataParam::CatalogueSize();
  if (times.report.empty())
    std::printf("level %d: %s\n", level, error.c_str());
  return times;
}

}  // namespace
}  // namespace ink

// With an argument only that part runs, for a profiler: a level number plays that level with
// its hint, "scribble" plays the scribble.
int main(int argc, char** argv) {
  using namespace ink;
  const std::string only = argc > 1 ? argv[1] : "";
  const bool allLevels = only.empty(), scribbleToo = only.empty() || only == "scribble";
  std::printf("%-22s %8s %8s %8s %8s %8s %7s  %s\n", "level", "median", "worst", "release",
              "joined", "after", "frames", "outcome");
  double worstMedian = 0;
  auto row = [&](const std::string& name, const FrameTimes& t) {
    double median = Median(t.frames);
    double worst = t.frames.empty() ? 0 : *std::max_element(t.frames.begin(), t.frames.end());
    worstMedian = std::max(worstMedian, median);
    std::string outcome = t.report.find("\"won\"") != std::string::npos ? "won" : "not won";
    std::printf("%-22s %6.3fms %6.3fms %6.3fms %6.3fms %6.3fms %7zu  %s\n", name.c_str(),
                median * 1e3, worst * 1e3, t.release * 1e3, t.joined * 1e3, Median(t.played) * 1e3,
                t.frames.size(), outcome.c_str());
  };
  int first = allLevels ? 1 : std::atoi(only.c_str()), last = first;
  for (int level = first; level >= 1 && level <= last; ++level) {
    FrameTimes t = Play(level, false);
    if (allLevels && level == 1)
      last = t.catalogueSize;
    row("level " + std::to_string(level) + " hint", t);
  }
  if (scribbleToo) {
    FrameTimes scribble = Play(kScribbleLevel, true);
    row("level " + std::to_string(kScribbleLevel) + " scribble", scribble);
    std::printf("scribble of %zu points (asked for %zu)\n", scribble.strokePoints, kScribblePoints);
  }
  std::printf("ratio %.2f\n", worstMedian / kBudgetSeconds);
  return 0;
}
