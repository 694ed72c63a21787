#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace ink {

/// What the player or a tool asked for on the command line.
struct CommandLine {
  bool help = false;
  bool version = false;
  bool headless = false;
  std::filesystem::path dataDir;
  std::vector<std::filesystem::path> resourceRoots;
  std::string scene;
  int frames = -1;
};

/// Parses argv; false with `error` for an unknown option or a bad value.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
std::string UsageText();

}  // namespace ink
