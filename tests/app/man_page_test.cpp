#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "platform/content/resources.h"

namespace ink {
namespace {

TEST(ManPage, DescribesEveryOptionOfTheHelpText) {
  auto page = Resources::ReadFile(std::filesystem::path(INK_SOURCE_DIR) / "dist/inkguard.6");
  ASSERT_TRUE(page);
  // roff writes a hyphen of an option as "\-".
  std::string text = std::regex_replace(*page, std::regex(R"(\\-)"), "-");
  std::string usage = UsageText();
  const std::regex option(R"(--[a-z][a-z-]*)");
  int options = 0;
  for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option);
       it != std::sregex_iterator(); ++it, ++options) {
    std::string name = it->str();
    // An entry is a bold ".B" or ".BI" line that names the option as a whole word.
    const std::regex entry("^\\.B[IR]? (.* )?" + name + R"(( .*|"|)$)");
    bool found = false;
    std::istringstream lines(text);
    for (std::string line; !found && std::getline(lines, line);)
      found = std::regex_match(line, entry);
    EXPECT_TRUE(found) << name << " is in --help but the man page has no entry for it";
  }
  EXPECT_GT(options, 10);
}

}  // namespace
}  // namespace ink
