#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ink {
namespace {

bool Parse(std::vector<std::string> words, CommandLine& out, std::string& error) {
  words.insert(words.begin(), "inkguard");
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(word.data());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data(), out, error);
}

TEST(CommandLine, SecondsTakeDecimalsAboveZero) {
  struct Case {
    const char* text;
    bool ok;
    double seconds;
  };
  for (Case c : {Case{"2.5", true, 2.5}, Case{"0.25", true, 0.25}, Case{"40", true, 40},
                 Case{"0", false, 15}, Case{"-1", false, 15}, Case{"1e999", false, 15},
                 Case{"nan", false, 15}, Case{"inf", false, 15}, Case{"2.5s", false, 15},
                 Case{"", false, 15}}) {
    CommandLine cl;
    std::string error;
    EXPECT_EQ(Parse({"--headless", "--level", "1", "--seconds", c.text}, cl, error), c.ok)
        << c.text;
    EXPECT_EQ(cl.seconds, c.seconds) << c.text;
    if (!c.ok) {
      EXPECT_NE(error.find("--seconds"), std::string::npos) << c.text;
    }
  }
}

TEST(CommandLine, ServerTakesAWebAddressOnly) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(Parse({"--server", "http://127.0.0.1:8000/"}, cl, error)) << error;
  EXPECT_EQ(cl.server, "http://127.0.0.1:8000/");
  for (const char* bad : {"/srv/content", "file:///srv/content/", "ftp://127.0.0.1/"}) {
    CommandLine other;
    EXPECT_FALSE(Parse({"--server", bad}, other, error)) << bad;
    EXPECT_NE(error.find("--server"), std::string::npos) << bad;
  }
}

}  // namespace
}  // namespace ink
