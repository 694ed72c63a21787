#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"

namespace ink {
namespace {

std::string ReadLogFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, LinesAfterOpeningReachTheFileAndAnUnwritablePathIsRefused) {
  auto dir = std::filesystem::temp_directory_path() / "inkguard-log-file-test";
  std::filesystem::remove_all(dir);
  auto path = dir / "nested" / "inkguard.log";
  ASSERT_TRUE(Log::AlsoWriteTo(path.string()));
  LogError("level {} could not be found", 42);
  EXPECT_NE(ReadLogFile(path).find("level 42 could not be found"), std::string::npos);

  std::ofstream(dir / "plain-file") << "x";
  EXPECT_FALSE(Log::AlsoWriteTo((dir / "plain-file" / "inkguard.log").string()));
}

}  // namespace
}  // namespace ink
