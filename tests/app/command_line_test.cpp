/*
 * Feeds word lists to ParseCommandLine through the Parse helper, then checks the returned flag,
 * the fields filled in and the option named in the error text. Most cases start from a fresh
 * CommandLine, so a refused value can be shown to leave the default in place.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace ink {
namespace {

// Takes the words by value because it adds the program name and hands out pointers into their
// buffers. The insertion must come before the pointers are taken, as it moves the strings. The
// pointers last only for this call.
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
  // A refused text leaves the default of 15. 1e999 is too large for a double, and 2.5s has a
  // readable number followed by a leftover letter, which spoils the whole value.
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

TEST(CommandLine, AfterTakesSecondsAboveZeroAndLeavesTheWaitAlone) {
  // A refused text leaves after at 0.
  for (auto [text, ok, after] : {std::tuple{"0.5", true, 0.5}, std::tuple{"0", false, 0.0},
                                 std::tuple{"-2", false, 0.0}, std::tuple{"x", false, 0.0}}) {
    CommandLine cl;
    std::string error;
    EXPECT_EQ(Parse({"--headless", "--level", "1", "--after", text}, cl, error), ok) << text;
    EXPECT_EQ(cl.after, after) << text;
    EXPECT_EQ(cl.seconds, 15) << text;
    if (!ok) {
      EXPECT_NE(error.find("--after"), std::string::npos) << text;
    }
  }
}

TEST(CommandLine, OptionsTakeTheirValueAfterAnEqualsSign) {
  CommandLine cl;
  std::string error;
  // Only the first equals sign splits a word, so /tmp/a=b arrives whole. The last option shows
  // that both forms mix in one command line.
  ASSERT_TRUE(Parse({"--headless", "--frames=5", "--size=300x400", "--scene=Menu",
                     "--resources=/tmp/a=b", "--level", "2"},
                    cl, error))
      << error;
  EXPECT_EQ(cl.frames, 5);
  EXPECT_EQ(cl.width, 300);
  EXPECT_EQ(cl.height, 400);
  EXPECT_TRUE(cl.sizeGiven);
  EXPECT_EQ(cl.scene, "Menu");
  ASSERT_EQ(cl.resourceRoots.size(), 1u);
  EXPECT_EQ(cl.resourceRoots[0], "/tmp/a=b");
  EXPECT_EQ(cl.level, 2);
}

TEST(CommandLine, EqualsFormsThatCannotBeMeant) {
  struct Case {
    const char* word;
    const char* errorNames;
  };
  // An empty value is refused, and so is any value, even an empty one, for an option that takes
  // none. The unknown option is reported without its =red.
  for (Case c : {Case{"--frames=", "--frames"}, Case{"--frames=-1", "--frames"},
                 Case{"--headless=yes", "--headless takes no value"},
                 Case{"--report=", "--report takes no value"},
                 Case{"--colour=red", "unknown option --colour"}}) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(Parse({c.word}, cl, error)) << c.word;
    EXPECT_NE(error.find(c.errorNames), std::string::npos) << c.word << ": " << error;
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
