// Plays every level of the built-in catalogue headless and measures what a player would feel:
// the hint and a tap, the hint as a hand would draw it (shifted, slower and faster, wobbly),
// and a fixed family of simple strokes. Prints a table and checks the rules the game depends on.
//
//   check_levels [--verbose] [--resources DIR] [--jobs N] [--small-family]
//                [--fingerprints FILE] [--update-fingerprints] [LEVEL ...]
//
// Exits with 1 when a level does not win with its hint, does not lose with a tap, or wins fewer
// than 80 % of the hand-drawn copies of its hint; when a level's body fingerprint at the hint's
// decision differs from the recorded list (--update-fingerprints rewrites it once the change is
// meant); when its hint earns one star, or no stroke the check plays (the hint, its hand-drawn
// copies, the simple strokes) wins with three, which is how three stars are shown reachable;
// or when a level or the play scene breaks a rule (each problem names its file), among
// them an actor that covers the level's caption, description or countdown at the start, or
// that starts partly off screen.
//
// The share of simple strokes that win ("simple") says how easy a level is; it fails nothing.
// --small-family draws a fifth of them, where the time of the check counts. The levels are
// played in --jobs processes (the processors it may use by default) with the same outcome for
// any number. The game's diagnostic log goes to a file unless --verbose is given.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/quit_signal.h"
#include "authoring/fingerprint_list.h"
#include "authoring/forked_runs.h"
#include "authoring/level_rules.h"
#include "authoring/probe_strokes.h"
#include "authoring/star_rules.h"
#include "data/data_param.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayScene = "scenes/GamePlay";
constexpr const char* kCatalogueFile = "TextAsset/LevelAndroid.json";
constexpr const char* kDefaultFingerprints = "tools/level_fingerprints.txt";
// A hint that a small slip of the hand loses is a level of luck, not of thought.
constexpr int kLeastRobustPercent = 80;

struct CheckOptions {
  bool verbose = false;
  bool smallFamily = false;
  bool updateFingerprints = false;
  int jobs = 0;
  fs::path fingerprints = kDefaultFingerprints;
  std::vector<fs::path> resourceRoots;
  std::vector<int> levels;
};

struct PlayOutcome {
  std::string result = "missing";  // "won", "lost", "undecided", "error" or "missing"
  double decidedAfter = 0;
  /// Units of line a won play took, and the stars they earn.
  double ink = 0;
  int stars = 0;
  std::string fingerprint;
  std::string error;
};

/// What one level's check found, as the worker process hands it back.
struct LevelReport {
  std::string name;
  PlayOutcome hint, tap;
  int robustWins = 0, robustTotal = 0;
  std::vector<std::string> robustLosses;
  int simpleWins = 0, simpleTotal = 0;
  ink::StarFindings stars;
  double seconds = 0;
  std::vector<ink::RuleProblem> problems;
};

/// The game's diagnostic lines go to `file` while alive; stdout stays for the table.
class LogToFile {
 public:
  explicit LogToFile(const fs::path& file) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (fd >= 0) {
      dup2(fd, STDERR_FILENO);
      close(fd);
    }
  }
  ~LogToFile() {
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
  }
  LogToFile(const LogToFile&) = delete;
  LogToFile& operator=(const LogToFile&) = delete;

 private:
  int saved_ = -1;
};

bool IsNumber(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

bool ParseCheckOptions(int argc, char** argv, CheckOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--small-family") {
      options.smallFamily = true;
    } else if (arg == "--update-fingerprints") {
      options.updateFingerprints = true;
    } else if (arg == "--resources" && i + 1 < argc) {
      options.resourceRoots.emplace_back(argv[++i]);
    } else if (arg == "--fingerprints" && i + 1 < argc) {
      options.fingerprints = argv[++i];
    } else if (arg == "--jobs" && i + 1 < argc && IsNumber(argv[i + 1]) &&
               std::string(argv[i + 1]).size() < 4 && std::stoi(argv[i + 1]) > 0) {
      options.jobs = std::stoi(argv[++i]);
    } else if (IsNumber(arg) && arg.size() < 7) {
      options.levels.push_back(std::stoi(arg));
    } else {
      std::fprintf(stderr,
                   "usage: check_levels [--verbose] [--resources DIR] [--jobs N] "
                   "[--small-family] [--fingerprints FILE] [--update-fingerprints] "
                   "[LEVEL ...]\n");
      return false;
    }
  }
  return true;
}

PlayOutcome Outcome(const std::string& report, const std::string& error) {
  PlayOutcome outcome;
  auto doc = report.empty() ? std::nullopt : ink::ParseJson(report);
  if (!doc || !doc->is_object()) {
    outcome.result = "error";
    outcome.error = error.empty() ? "no report" : error;
    return outcome;
  }
  outcome.result = doc->value("result", "error");
  outcome.decidedAfter = doc->value("decidedAfter", 0.0);
  outcome.ink = doc->value("ink", 0.0);
  outcome.stars = doc->value("stars", 0);
  outcome.fingerprint = doc->value("fingerprint", "");
  return outcome;
}

std::string Cell(const PlayOutcome& o) {
  if (o.result == "won" || o.result == "lost") {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f s", o.result.c_str(), o.decidedAfter);
    if (o.stars > 0)
      std::snprintf(text, sizeof text, "%s %.2f s %d*", o.result.c_str(), o.decidedAfter, o.stars);
    return text;
  }
  return o.result;
}

std::string Share(int wins, int total) {
  if (total == 0)
    return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%d%% (%d/%d)", (100 * wins + total / 2) / total, wins, total);
  return text;
}

void Require(const PlayOutcome& o, const char* stroke, const char* wanted, int level,
             const std::string& file, std::vector<ink::RuleProblem>& problems) {
  if (o.result == wanted)
    return;
  std::string why = o.result == "error" ? "cannot be played: " + o.error : Cell(o);
  problems.push_back({file, "level " + std::to_string(level) + " does not " +
                                (std::string(wanted) == "won" ? "win" : "lose") + " with " +
                                stroke + " (" + why + ")"});
}

/// Plays `stroke` on the level in play on `harness` in a child process, so that every stroke
/// starts from the very same moment of the level and the boot is paid once.
PlayOutcome Play(ink::Harness& harness, int level, ink::AutoplayStroke stroke) {
  PlayOutcome outcome;
  outcome.result = "error";
  outcome.error = "the play ended before its decision (the game crashed?)";
  ink::RunInChildren(
      1, 1,
      [&](int) {
        ink::AutoplayOptions play;
        play.level = level;
        play.stroke = std::move(stroke);
        std::string error;
        std::string report = ink::PlayStroke(harness, play, error);
        return ink::Json{{"report", report}, {"error", error}}.dump();
      },
      [&](int, const std::optional<std::string>& text) {
        auto doc = text ? ink::ParseJson(*text) : std::nullopt;
        if (doc && doc->is_object())
          outcome = Outcome(doc->value("report", ""), doc->value("error", ""));
      });
  return outcome;
}

ink::AutoplayStroke PathStroke(const ink::ProbeStroke& probe) {
  ink::AutoplayStroke stroke;
  stroke.kind = ink::AutoplayStroke::Kind::kPath;
  stroke.points = probe.points;
  stroke.speed = probe.speed;
  return stroke;
}

/// Everything the check learns of one level; runs in a worker process.
LevelReport CheckLevel(int level, const ink::InfoCreateLevel& info, uint32_t clearOfDrawing,
                       const ink::HarnessOptions& harnessOptions, bool smallFamily) {
  LevelReport report;
  auto begin = std::chrono::steady_clock::now();
  std::string path = "AllLevel/level" + std::to_string(info.prefab);
  report.name = "level" + std::to_string(info.prefab);
  std::vector<ink::Vec2> hintPath;
  {
    // The rules read the template through the resources that a booted game searches.
    ink::Harness harness(harnessOptions);
    report.problems = ink::CheckLevelRules(path);
    for (auto& problem : ink::CheckWaitingRules(path, clearOfDrawing))
      report.problems.push_back(std::move(problem));
    if (!ink::Resources::LoadTemplate(path))
      return report;
  }
  ink::Harness harness(harnessOptions);
  ink::AutoplayOptions start;
  start.level = level;
  std::string error;
  bool started = ink::StartLevel(harness, start, error);
  if (!started) {
    report.hint.result = report.tap.result = "error";
    report.hint.error = report.tap.error = error;
  } else {
    for (auto& problem : ink::CheckTextClearRules(harness, path))
      report.problems.push_back(std::move(problem));
    hintPath = ink::FirstHintPath(*ink::GameController::instance->levelController);
    report.stars.bounds = ink::GameController::instance->levelController->starBounds();
    report.hint = Play(harness, level, {});
    ink::AutoplayStroke tap;
    tap.kind = ink::AutoplayStroke::Kind::kTap;
    report.tap = Play(harness, level, tap);
  }
  std::string file = path + ".json";
  Require(report.hint, "its hint", "won", level, file, report.problems);
  Require(report.tap, "a tap", "lost", level, file, report.problems);
  if (!started)
    return report;

  if (report.hint.result == "won") {
    report.stars.hintWon = true;
    report.stars.hintInk = static_cast<float>(report.hint.ink);
    report.stars.Won("the hint", report.stars.hintInk);
    for (const ink::ProbeStroke& probe : ink::PerturbedHints(hintPath)) {
      if (ink::QuitRequested())
        return report;
      ++report.robustTotal;
      PlayOutcome copy = Play(harness, level, PathStroke(probe));
      if (copy.result == "won") {
        ++report.robustWins;
        report.stars.Won(probe.name, static_cast<float>(copy.ink));
      } else {
        report.robustLosses.push_back(probe.name);
      }
    }
    if (report.robustWins * 100 < kLeastRobustPercent * report.robustTotal) {
      std::string lost;
      for (const std::string& name : report.robustLosses)
        lost += (lost.empty() ? "" : ", ") + name;
      report.problems.push_back({file, "level " + std::to_string(level) +
                                           " wins with its hint drawn as a hand would " +
                                           Share(report.robustWins, report.robustTotal) +
                                           ", under " + std::to_string(kLeastRobustPercent) +
                                           " %: a slip loses it (lost with " + lost + ")"});
    }
  }
  auto family =
      ink::SimpleStrokes(smallFamily ? ink::SimpleStrokeSet::kSmall : ink::SimpleStrokeSet::kFull);
  for (const ink::ProbeStroke& probe : family) {
    if (ink::QuitRequested())
      return report;
    ++report.simpleTotal;
    PlayOutcome simple = Play(harness, level, PathStroke(probe));
    if (simple.result == "won") {
      ++report.simpleWins;
      report.stars.Won(probe.name, static_cast<float>(simple.ink));
    }
  }
  // A level its hint cannot win fails on that already; its stars would say nothing more.
  if (report.stars.hintWon)
    for (auto& problem : ink::CheckStarRules(report.stars, level, file))
      report.problems.push_back(std::move(problem));
  report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  return report;
}

ink::Json OutcomeJson(const PlayOutcome& o) {
  return {{"result", o.result}, {"decidedAfter", o.decidedAfter}, {"ink", o.ink},
          {"stars", o.stars},   {"fingerprint", o.fingerprint},   {"error", o.error}};
}

PlayOutcome OutcomeFrom(const ink::Json& j) {
  PlayOutcome o;
  o.result = j.value("result", "error");
  o.decidedAfter = j.value("decidedAfter", 0.0);
  o.ink = j.value("ink", 0.0);
  o.stars = j.value("stars", 0);
  o.fingerprint = j.value("fingerprint", "");
  o.error = j.value("error", "");
  return o;
}

std::string ToText(const LevelReport& r) {
  ink::Json problems = ink::Json::array();
  for (const auto& p : r.problems)
    problems.push_back({p.file, p.rule});
  ink::Json j = {
      {"name", r.name},
      {"hint", OutcomeJson(r.hint)},
      {"tap", OutcomeJson(r.tap)},
      {"robust", {r.robustWins, r.robustTotal}},
      {"robustLosses", r.robustLosses},
      {"simple", {r.simpleWins, r.simpleTotal}},
      // No win leaves the thriftiest ink infinite, which JSON cannot write: -1 then.
      {"stars",
       {r.stars.bounds.threeStarInk, r.stars.bounds.twoStarInk, r.stars.hintWon, r.stars.hintInk,
        std::isinf(r.stars.thriftiestInk) ? -1.0f : r.stars.thriftiestInk, r.stars.thriftiest}},
      {"seconds", r.seconds},
      {"problems", problems}};
  return j.dump();
}

std::optional<LevelReport> FromText(const std::string& text) {
  auto doc = ink::ParseJson(text);
  if (!doc || !doc->is_object())
    return std::nullopt;
  const ink::Json& j = *doc;
  LevelReport r;
  try {
    r.name = j.value("name", "");
    r.hint = OutcomeFrom(j.value("hint", ink::Json::object()));
    r.tap = OutcomeFrom(j.value("tap", ink::Json::object()));
    r.robustWins = j.at("robust").at(0).get<int>();
    r.robustTotal = j.at("robust").at(1).get<int>();
    r.robustLosses = j.at("robustLosses").get<std::vector<std::string>>();
    r.simpleWins = j.at("simple").at(0).get<int>();
    r.simpleTotal = j.at("simple").at(1).get<int>();
    const ink::Json& stars = j.at("stars");
    r.stars.bounds = {stars.at(0).get<float>(), stars.at(1).get<float>()};
    r.stars.hintWon = stars.at(2).get<bool>();
    r.stars.hintInk = stars.at(3).get<float>();
    if (float thriftiest = stars.at(4).get<float>(); thriftiest >= 0)
      r.stars.Won(stars.at(5).get<std::string>(), thriftiest);
    r.seconds = j.value("seconds", 0.0);
    for (const auto& p : j.at("problems"))
      r.problems.push_back({p.at(0).get<std::string>(), p.at(1).get<std::string>()});
  } catch (const std::exception&) {
    return std::nullopt;
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  CheckOptions options;
  if (!ParseCheckOptions(argc, argv, options))
    return 2;
  ink::InstallQuitSignalHandlers();
  fs::path logFile =
      fs::temp_directory_path() / ("inkguard-check-levels-" + std::to_string(getpid()) + ".log");
  std::unique_ptr<LogToFile> quiet;
  if (!options.verbose)
    quiet = std::make_unique<LogToFile>(logFile);

  ink::HarnessOptions harnessOptions;
  harnessOptions.resourceRoots = options.resourceRoots;
  std::vector<ink::RuleProblem> problems;
  std::vector<ink::InfoCreateLevel> catalogue;
  uint32_t clearOfDrawing = 0;
  {
    // The catalogue and the play scene's drawing set-up come from one boot of the game.
    ink::Harness harness(harnessOptions);
    ink::AutoplayOptions play;
    play.stroke.kind = ink::AutoplayStroke::Kind::kTap;
    std::string error;
    ink::PlayLevel(harness, play, error);
    catalogue = ink::DataParam::createLevel.info;
    if (!catalogue.empty())
      for (auto& problem : ink::CheckDrawingRules(harness, kPlayScene))
        problems.push_back(std::move(problem));
    clearOfDrawing = ink::LayersClearOfDrawing(harness);
  }
  if (catalogue.empty()) {
    quiet.reset();
    std::printf("the game has no level catalogue: no level can be checked\n");
    return 1;
  }
  bool everyLevel = options.levels.empty();
  if (everyLevel)
    for (size_t i = 0; i < catalogue.size(); ++i)
      options.levels.push_back(static_cast<int>(i) + 1);
  std::vector<int> levels;
  for (int level : options.levels) {
    if (level >= 1 && level <= static_cast<int>(catalogue.size()))
      levels.push_back(level);
    else
      problems.push_back(
          {kCatalogueFile, "level " + std::to_string(level) + " is not in the catalogue"});
  }

  std::error_code ec;
  bool haveList = fs::exists(options.fingerprints, ec);
  ink::FingerprintList recorded;
  if (haveList) {
    std::ifstream in(options.fingerprints, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    recorded = ink::ReadFingerprintList(text, options.fingerprints.string());
    for (const std::string& problem : recorded.problems)
      problems.push_back({options.fingerprints.string(), problem});
  }
  std::map<std::string, std::string> measured;
  std::vector<std::string> unrecorded;

  int jobs = options.jobs > 0 ? options.jobs : ink::UsableProcessors();
  std::printf("%-6s %-10s %-14s %-14s %-14s %-14s %-17s %s\n", "level", "template", "hint", "tap",
              "robust", "simple", "fingerprint", "time");
  std::fflush(stdout);
  auto started = std::chrono::steady_clock::now();
  ink::RunInChildren(
      static_cast<int>(levels.size()), jobs,
      [&](int i) {
        return ToText(CheckLevel(levels[i], catalogue[levels[i] - 1], clearOfDrawing,
                                 harnessOptions, options.smallFamily));
      },
      [&](int i, const std::optional<std::string>& text) {
        int level = levels[i];
        std::optional<LevelReport> report = text ? FromText(*text) : std::nullopt;
        std::string file = "AllLevel/level" + std::to_string(catalogue[level - 1].prefab) + ".json";
        if (!report) {
          if (!ink::QuitRequested())
            problems.push_back({file, "the check of level " + std::to_string(level) +
                                          " ended before it was done (the game crashed?)"});
          return;
        }
        const std::string& fingerprint = report->hint.fingerprint;
        std::printf("%-6d %-10s %-14s %-14s %-14s %-14s %-17s %.2f s\n", level,
                    report->name.c_str(), Cell(report->hint).c_str(), Cell(report->tap).c_str(),
                    Share(report->robustWins, report->robustTotal).c_str(),
                    Share(report->simpleWins, report->simpleTotal).c_str(),
                    fingerprint.empty() ? "-" : fingerprint.c_str(), report->seconds);
        std::fflush(stdout);
        for (auto& problem : report->problems)
          problems.push_back(std::move(problem));
        if (fingerprint.empty())
          return;
        measured[report->name] = fingerprint;
        auto it = recorded.byLevel.find(report->name);
        if (!haveList || options.updateFingerprints)
          return;
        // A new level has nothing to be compared with yet; it is named below the table.
        if (it == recorded.byLevel.end())
          unrecorded.push_back(report->name);
        else if (it->second != fingerprint)
          problems.push_back(
              {options.fingerprints.string(),
               "level " + std::to_string(level) + " (" + report->name +
                   ") ends its hint play elsewhere than recorded: fingerprint " + fingerprint +
                   " instead of " + it->second +
                   "; if the change to physics or to the level is meant, run check_levels "
                   "--update-fingerprints"});
      });
  double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  quiet.reset();
  if (ink::QuitRequested()) {
    std::printf("stopped by a quit signal; the game's diagnostic log of this check: %s\n",
                logFile.c_str());
    return ink::QuitExitCode();
  }

  if (options.updateFingerprints) {
    std::map<std::string, std::string> list = recorded.byLevel;
    if (everyLevel)
      list.clear();
    for (const auto& [name, fingerprint] : measured)
      list[name] = fingerprint;
    std::ofstream out(options.fingerprints, std::ios::binary | std::ios::trunc);
    out << ink::WriteFingerprintList(list);
    out.close();
    if (!out)
      problems.push_back({options.fingerprints.string(), "cannot write the fingerprint list"});
    else
      std::printf("%zu fingerprints written to %s\n", measured.size(),
                  options.fingerprints.c_str());
  } else if (!unrecorded.empty()) {
    std::string names;
    for (const std::string& name : unrecorded)
      names += (names.empty() ? "" : ", ") + name;
    std::printf(
        "no fingerprint recorded yet for %s: check_levels --update-fingerprints records "
        "it in %s\n",
        names.c_str(), options.fingerprints.c_str());
  } else if (!haveList) {
    std::printf(
        "no fingerprint list at %s (give --fingerprints FILE): fingerprints are not "
        "compared\n",
        options.fingerprints.c_str());
  }

  if (problems.empty()) {
    fs::remove(logFile, ec);
    std::printf(
        "%zu levels checked in %.1f s with %d jobs: each wins with its hint, also drawn "
        "as a hand would (at least %d %%), with two stars or three, and loses with a tap\n",
        levels.size(), total, jobs, kLeastRobustPercent);
    return 0;
  }
  std::printf("\n%zu problems:\n", problems.size());
  for (const auto& problem : problems)
    std::printf("  %s: %s\n", problem.file.c_str(), problem.rule.c_str());
  if (!options.verbose)
    std::printf("the game's diagnostic log of this check: %s\n", logFile.c_str());
  return 1;
}
