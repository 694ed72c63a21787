// The level authoring step: runs the level container's Load over level templates and writes
// the lists, counters and hint-path data it fills back into the files.
//
//   bake_levels [--check] [--resources DIR] [FILE.json ...]
//
// Without files every resources/AllLevel/level<N>.json is baked. --check writes nothing and
// exits with 1 when a file is not baked.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/quit_signal.h"
#include "authoring/level_bake.h"
#include "platform/content/resources.h"

namespace {

namespace fs = std::filesystem;

struct BakeOptions {
  bool check = false;
  std::vector<fs::path> files;
};

int LevelNumberOf(const fs::path& file) {
  static const std::regex pattern("level([0-9]+)\\.json");
  std::smatch m;
  std::string name = file.filename().string();
  return std::regex_match(name, m, pattern) ? std::stoi(m[1].str()) : -1;
}

/// Every level template of the built-in resources, in level order.
std::vector<fs::path> DefaultLevelFiles() {
  std::vector<fs::path> files;
  fs::path folder = ink::Resources::BuiltInRoot() / "AllLevel";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec))
    if (entry.is_regular_file() && LevelNumberOf(entry.path()) >= 0)
      files.push_back(entry.path());
  std::sort(files.begin(), files.end(), [](const fs::path& a, const fs::path& b) {
    return LevelNumberOf(a) < LevelNumberOf(b);
  });
  return files;
}

bool ParseBakeOptions(int argc, char** argv, BakeOptions& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--check") {
      options.check = true;
    } else if (arg == "--resources" && i + 1 < argc) {
      ink::Resources::AddRoot(argv[++i]);
    } else if (!arg.empty() && arg[0] == '-') {
      std::fprintf(stderr, "usage: bake_levels [--check] [--resources DIR] [FILE.json ...]\n");
      return false;
    } else {
      options.files.emplace_back(arg);
    }
  }
  if (options.files.empty())
    options.files = DefaultLevelFiles();
  return true;
}

bool WriteText(const fs::path& file, const std::string& text) {
  fs::path temp = file;
  temp += ".baking";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush())
      return false;
  }
  std::error_code ec;
  fs::rename(temp, file, ec);
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  BakeOptions options;
  if (!ParseBakeOptions(argc, argv, options))
    return 2;
  if (options.files.empty()) {
    std::fprintf(stderr, "bake_levels: no level files found\n");
    return 1;
  }
  ink::InstallQuitSignalHandlers();
  bool failed = false;
  bool stale = false;
  for (const fs::path& file : options.files) {
    // A file is written whole or not at all: a quit signal stops before the next one.
    if (ink::QuitRequested()) {
      std::printf("bake_levels: stopped by a quit signal before %s\n", file.string().c_str());
      return ink::QuitExitCode();
    }
    std::string label = file.filename().string();
    auto text = ink::Resources::ReadFile(file);
    if (!text) {
      std::printf("%s: cannot be read\n", file.string().c_str());
      failed = true;
      continue;
    }
    ink::LevelBakeResult result = ink::BakeLevel(*text, label);
    for (const std::string& error : result.errors)
      std::printf("%s\n", error.c_str());
    if (!result.ok) {
      failed = true;
      continue;
    }
    if (result.changes.empty()) {
      std::printf("%s: up to date\n", label.c_str());
      continue;
    }
    stale = true;
    std::printf("%s: %s\n", label.c_str(),
                options.check ? "not baked; baking would change" : "baked");
    for (const std::string& change : result.changes)
      std::printf("  %s\n", change.c_str());
    if (!options.check && !WriteText(file, ink::FormatLevelJson(result.baked))) {
      std::printf("%s: cannot be written\n", file.string().c_str());
      failed = true;
    }
  }
  if (failed)
    return 1;
  return options.check && stale ? 1 : 0;
}
