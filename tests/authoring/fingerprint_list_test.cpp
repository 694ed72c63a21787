/*
 * Checks the text form of a list that maps level names to fingerprints, in both directions. One
 * test writes a map and reads it back; the other puts a single bad line among good ones and
 * expects one problem, with the good entries intact.
 */
#include "authoring/fingerprint_list.h"

#include <gtest/gtest.h>

namespace ink {
namespace {

TEST(FingerprintList, WrittenListReadsBackInNumberOrder) {
  // The map sorts its keys as text, which puts level10 before level2, so the writer has to order
  // by number itself.
  std::map<std::string, std::string> byLevel = {{"level10", "00000000000000aa"},
                                                {"level2", "0123456789abcdef"},
                                                {"level1", "ffffffffffffffff"}};
  std::string text = WriteFingerprintList(byLevel);
  // The space after each name keeps "level1 " from matching inside "level10 ".
  EXPECT_LT(text.find("level2 "), text.find("level10 ")) << text;
  EXPECT_LT(text.find("level1 "), text.find("level2 ")) << text;
  FingerprintList back = ReadFingerprintList(text, "list.txt");
  // The streamed front() is evaluated just when the expectation fails, and then the list is not
  // empty.
  EXPECT_TRUE(back.problems.empty()) << back.problems.front();
  EXPECT_EQ(back.byLevel, byLevel);
}

TEST(FingerprintList, ABadLineIsNamedAndLeftOutWhileTheRestIsRead) {
  struct Case {
    const char* line;
    const char* problem;
  } cases[] = {
      {"level3", "expected \"name fingerprint\""},
      {"level3 0123456789abcdef extra", "expected \"name fingerprint\""},
      {"level3 0123456789ABCDEF", "is not 16 lowercase hex digits"},
      {"level3 0123456789abcde", "is not 16 lowercase hex digits"},
      {"level3 0123456789abcdeg", "is not 16 lowercase hex digits"},
      {"level1 00000000000000aa", "level1 is listed twice; the first line counts"},
  };
  for (const Case& c : cases) {
    std::string text = std::string("# header\r\n\nlevel1 0123456789abcdef\r\n") + c.line +
                       "\nlevel4 " + "1111111111111111\n";
    FingerprintList list = ReadFingerprintList(text, "list.txt");
    ASSERT_EQ(list.problems.size(), 1u) << c.line;
    EXPECT_NE(list.problems[0].find("list.txt:4: "), std::string::npos) << list.problems[0];
    EXPECT_NE(list.problems[0].find(c.problem), std::string::npos) << list.problems[0];
    EXPECT_EQ(list.byLevel.count("level3"), 0u) << c.line;
    EXPECT_EQ(list.byLevel["level1"], "0123456789abcdef") << c.line;
    EXPECT_EQ(list.byLevel["level4"], "1111111111111111") << c.line;
  }
}

}  // namespace
}  // namespace ink
