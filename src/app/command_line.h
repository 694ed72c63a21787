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
  /// With --headless: the PNG the last frame is drawn into.
  std::filesystem::path screenshot;
  /// Colliders are drawn over the scene.
  bool debugPhysics = false;
  /// With --headless: play this level (1-based) with a scripted stroke.
  int level = 0;
  /// "hint", "tap" or the path of a JSON stroke file.
  std::string stroke = "hint";
  double seconds = 15;
  /// With --level: seconds of play after the decision before the screenshot, so that what
  /// follows a win or a loss can be looked at; 0 draws the deciding frame.
  double after = 0;
  bool report = false;
  bool asNewPlayer = false;
  /// Window (or screenshot) size in pixels.
  int width = 540;
  int height = 960;
  /// `--size` was given: it wins over the window size kept from the last run.
  bool sizeGiven = false;
  /// Base address that the catalogue, cross-promotion and remote-configuration files are read
  /// under instead of the scenes' addresses; empty keeps those.
  std::string server;
};

/// Parses argv; false with `error` for an unknown option or a bad value.
bool ParseCommandLine(int argc, char** argv, CommandLine& out, std::string& error);
std::string UsageText();

}  // namespace ink
