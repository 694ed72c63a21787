/*
 * Checks the log's file output and the escaping of text that comes from outside. The file test
 * writes a line and reads it back from disk, while the escaping test compares Printable with exact
 * expected strings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/base/log.h"

namespace ink {
namespace {

// A file that cannot be opened reads as empty text, so a missing log fails the search for its
// line.
std::string ReadLogFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFile, LinesAfterOpeningReachTheFileAndAnUnwritablePathIsRefused) {
  auto dir = std::filesystem::temp_directory_path() / "inkguard-log-file-test";
  // Without this, a folder left by an earlier run would hide a failure to create "nested".
  std::filesystem::remove_all(dir);
  auto path = dir / "nested" / "inkguard.log";
  ASSERT_TRUE(Log::AlsoWriteTo(path.string()));
  LogError("level {} could not be found", 42);
  // Read straight after the call, so the line must already have left any buffer.
  EXPECT_NE(ReadLogFile(path).find("level 42 could not be found"), std::string::npos);

  // A regular file stands where the log's folder would have to be.
  std::ofstream(dir / "plain-file") << "x";
  EXPECT_FALSE(Log::AlsoWriteTo((dir / "plain-file" / "inkguard.log").string()));
}

TEST(LogPrintable, OutsideTextCannotStartALineOrFloodTheLog) {
  const std::pair<std::string, std::string> cases[] = {
      {"1.4", "1.4"},
      {"", ""},
      {"a\nb\r\tc", "a\\x0ab\\x0d\\x09c"},
      {std::string("nul\0in", 6), "nul\\x00in"},
      {"caf\xc3\xa9\x7f", "caf\\xc3\\xa9\\x7f"},
      // A backslash is escaped too, so an escape in the log always means a real byte.
      {"\\x0a", "\\x5cx0a"},
      {std::string(Log::kMaxShownBytes, 'v'), std::string(Log::kMaxShownBytes, 'v')},
      {std::string(900000, 'v'),
       std::string(Log::kMaxShownBytes, 'v') + "... (900000 bytes in all)"},
  };
  for (const auto& [text, shown] : cases)
    EXPECT_EQ(Log::Printable(text), shown) << text.substr(0, 40);
}

}  // namespace
}  // namespace ink
