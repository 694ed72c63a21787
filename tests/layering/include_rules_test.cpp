// The layering of the source tree, read off the include lines: the engine knows nothing of the
// game, and the subsystems below the play session do not reach up into it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace ink {
namespace {

namespace fs = std::filesystem;

// Both paths begin with a top folder when the include is written from src/, which is what lets
// Forbidden compare them directly.
struct Include {
  std::string file;  // relative to src/
  int line = 0;
  std::string target;
};

/// Every quoted include of the files under `root`, with where it stands.
std::vector<Include> QuotedIncludes(const fs::path& root) {
  // Anchored at the line start, with blanks allowed around the hash, so an include behind // does
  // not match. Angle-bracket includes do not match either, which leaves system and library headers
  // out.
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  std::vector<Include> found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp"))
      continue;
    std::ifstream in(entry.path());
    std::string text;
    int number = 0;
    std::smatch m;
    while (std::getline(in, text)) {
      ++number;
      // The match points into `text`, so its first group is copied into the entry before the next
      // getline overwrites the line. generic_string gives forward slashes on every platform, as
      // TopFolder expects.
      if (std::regex_search(text, m, kInclude))
        found.push_back({fs::relative(entry.path(), root).generic_string(), number, m[1]});
    }
  }
  return found;
}

// "session/level_controller.h" gives "session". A path without a slash comes back whole, since
// substr accepts npos as a length, so such a file matches none of the folder names in the rules.
std::string TopFolder(const std::string& path) {
  return path.substr(0, path.find('/'));
}

/// Why `from` may not include `to`, or empty when it may.
std::string Forbidden(const std::string& from, const std::string& to) {
  const std::string source = TopFolder(from);
  const std::string target = TopFolder(to);
  // Checked first, so an engine file that includes session/ is reported with the engine's reason
  // and not with a later one.
  if (source == "platform" && target != "platform")
    return "the engine layer includes nothing of the game";
  if (target == "authoring" && source != "authoring")
    return "authoring code is linked into the tools only";
  // The folders below the session are listed by name. One that is not listed, such as actors, may
  // include session/.
  if (target == "session" &&
      (source == "data" || source == "telemetry" || source == "screens" || source == "drawing"))
    return source + " sits below the play session and may not include it";
  return {};
}

TEST(IncludeRules, TheRulesNameEachForbiddenDirection) {
  struct Case {
    const char* from;
    const char* to;
    bool allowed;
  } cases[] = {
      {"platform/core/engine.cpp", "platform/physics/physics_world.h", true},
      {"platform/core/engine.cpp", "session/game_controller.h", false},
      {"platform/ui/ui.h", "screens/ui_properties.h", false},
      {"drawing/drawing_manager.cpp", "session/game_controller.h", false},
      {"screens/help_panel.cpp", "session/game_controller.h", false},
      {"data/datacontroller.cpp", "session/level_controller.h", false},
      {"telemetry/event_controller.cpp", "session/game_controller.h", false},
      {"session/game_controller.cpp", "screens/help_panel.h", true},
      {"actors/protector.cpp", "session/game_controller.h", true},
      {"session/game_controller.cpp", "authoring/level_bake.h", false},
      {"authoring/level_rules.cpp", "authoring/level_bake.h", true},
  };
  // Only whether a reason came back is compared, so the wording of the reasons can change freely.
  for (const Case& c : cases)
    EXPECT_EQ(Forbidden(c.from, c.to).empty(), c.allowed) << c.from << " -> " << c.to;
}

TEST(IncludeRules, NoSourceFileIncludesAcrossALayer) {
  const fs::path src = fs::path(INK_SOURCE_DIR) / "src";
  const std::vector<Include> includes = QuotedIncludes(src);
  // Without this, a wrong source path would yield no includes and the loop below would pass
  // without checking anything.
  ASSERT_FALSE(includes.empty()) << "no sources under " << src;
  for (const Include& include : includes) {
    const std::string why = Forbidden(include.file, include.target);
    EXPECT_TRUE(why.empty()) << "src/" << include.file << ":" << include.line << " includes \""
                             << include.target << "\": " << why;
  }
}

}  // namespace
}  // namespace ink
