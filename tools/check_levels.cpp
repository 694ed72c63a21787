// Plays every level of the built-in catalogue headless, once with its hint stroke and once
// with a tap, prints a table, and checks the rules the game depends on.
//
//   check_levels [--verbose] [--resources DIR] [LEVEL ...]
//
// Exits with 1 when a level does not win with its hint or does not lose with a tap, or when a
// level or the play scene breaks a rule (each problem names its file), among them an actor that
// covers the level's caption, description or countdown at the start. The game's diagnostic
// log goes to a file unless --verbose is given.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/quit_signal.h"
#include "authoring/level_rules.h"
#include "data/data_param.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kPlayScene = "scenes/GamePlay";

struct CheckOptions {
  bool verbose = false;
  std::vector<fs::path> resourceRoots;
  std::vector<int> levels;
};

struct PlayOutcome {
  std::string result = "missing";  // "won", "lost", "undecided", "error" or "missing"
  double decidedAfter = 0;
  std::string error;
};

/// The game's diagnostic lines go to `file` while alive; stdout stays for the table.
class LogToFile {
 public:
  explicit LogToFile(const fs::path& file) {
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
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

bool ParseCheckOptions(int argc, char** argv, CheckOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--verbose") {
      options.verbose = true;
    } else if (arg == "--resources" && i + 1 < argc) {
      options.resourceRoots.emplace_back(argv[++i]);
    } else if (!arg.empty() && arg.find_first_not_of("0123456789") == std::string::npos) {
      options.levels.push_back(std::stoi(arg));
    } else {
      std::fprintf(stderr, "usage: check_levels [--verbose] [--resources DIR] [LEVEL ...]\n");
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
  return outcome;
}

std::string Cell(const PlayOutcome& o) {
  if (o.result == "won" || o.result == "lost") {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f s", o.result.c_str(), o.decidedAfter);
    return text;
  }
  return o.result;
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
  if (options.levels.empty())
    for (size_t i = 0; i < catalogue.size(); ++i)
      options.levels.push_back(static_cast<int>(i) + 1);

  std::printf("%-6s %-10s %-14s %-14s %s\n", "level", "template", "hint", "tap", "time");
  std::fflush(stdout);
  auto started = std::chrono::steady_clock::now();
  for (int level : options.levels) {
    if (ink::QuitRequested())
      break;
    if (level < 1 || level > static_cast<int>(catalogue.size())) {
      problems.push_back({"TextAsset/LevelAndroid.json",
                          "level " + std::to_string(level) + " is not in the catalogue"});
      continue;
    }
    std::string path = "AllLevel/level" + std::to_string(catalogue[level - 1].prefab);
    std::string name = "level" + std::to_string(catalogue[level - 1].prefab);
    auto begin = std::chrono::steady_clock::now();
    PlayOutcome outcomes[2];
    for (int i = 0; i < 2; ++i) {
      ink::Harness harness(harnessOptions);
      if (i == 0) {
        std::vector<ink::RuleProblem> broken = ink::CheckLevelRules(path);
        for (auto& problem : ink::CheckWaitingRules(path, clearOfDrawing))
          broken.push_back(std::move(problem));
        bool loadable = ink::Resources::LoadTemplate(path) != nullptr;
        for (auto& problem : broken)
          problems.push_back(std::move(problem));
        if (!loadable)
          break;
      }
      ink::AutoplayOptions play;
      play.level = level;
      play.stroke.kind =
          i == 0 ? ink::AutoplayStroke::Kind::kHint : ink::AutoplayStroke::Kind::kTap;
      if (i == 0)
        play.whenPlayable = [&](ink::Harness& playing) {
          for (auto& problem : ink::CheckTextClearRules(playing, path))
            problems.push_back(std::move(problem));
        };
      std::string error;
      std::string report = ink::PlayLevel(harness, play, error);
      outcomes[i] = Outcome(report, error);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    std::printf("%-6d %-10s %-14s %-14s %.2f s\n", level, name.c_str(), Cell(outcomes[0]).c_str(),
                Cell(outcomes[1]).c_str(), seconds);
    std::fflush(stdout);
    if (outcomes[0].result != "missing") {
      Require(outcomes[0], "its hint", "won", level, path + ".json", problems);
      Require(outcomes[1], "a tap", "lost", level, path + ".json", problems);
    }
  }
  double total = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  quiet.reset();
  if (ink::QuitRequested()) {
    std::printf("stopped by a quit signal; the game's diagnostic log of this check: %s\n",
                logFile.c_str());
    return ink::QuitExitCode();
  }

  if (problems.empty()) {
    std::error_code ec;
    fs::remove(logFile, ec);
    std::printf("%zu levels checked in %.1f s: each wins with its hint and loses with a tap\n",
                options.levels.size(), total);
    return 0;
  }
  std::printf("\n%zu problems:\n", problems.size());
  for (const auto& problem : problems)
    std::printf("  %s: %s\n", problem.file.c_str(), problem.rule.c_str());
  if (!options.verbose)
    std::printf("the game's diagnostic log of this check: %s\n", logFile.c_str());
  return 1;
}
