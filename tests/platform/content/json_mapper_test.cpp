/*
 * Checks the mapping between structs and JSON text. A struct lists its members once in Fields, and
 * that list serves both ToJsonText and FromJsonText, with nested structs and vectors handled
 * through their own elements. The tests cover exact output, defaults and round trips, refusal of
 * bad input, nesting depth and the text of floats.
 */
#include <gtest/gtest.h>

#include "platform/content/json.h"

namespace ink {
namespace {

struct Inner {
  int level = 0;
  std::vector<int> marks;
  void Fields(FieldVisitor& v) {
    v.Field("level", level);
    v.Field("marks", marks);
  }
};

enum class Mode { kOne, kTwo };
// Indexed by the enumerator's value, so the order must follow Mode. Names are accepted on reading,
// while writing gives the number.
constexpr const char* kModeNames[] = {"ONE", "TWO"};

struct Record {
  bool music = true;
  int count = 3;
  float volume = 0.5f;
  std::string name = "ink";
  Mode mode = Mode::kOne;
  std::vector<Inner> items;
  void Fields(FieldVisitor& v) {
    v.Field("music", music);
    v.Field("count", count);
    v.Field("volume", volume);
    v.Field("name", name);
    v.Field("mode", mode, kModeNames);
    v.Field("items", items);
  }
};

TEST(JsonMapper, WritesMembersInDeclarationOrderWithoutWhiteSpace) {
  Record r;
  r.volume = 0.1f;
  r.items = {{2, {1, 2}}};
  EXPECT_EQ(
      ToJsonText(r),
      R"({"music":true,"count":3,"volume":0.1,"name":"ink","mode":0,"items":[{"level":2,"marks":[1,2]}]})");
}

TEST(JsonMapper, AbsentMembersKeepDefaultsAndTextRoundTrips) {
  Record r;
  ASSERT_TRUE(FromJsonText(R"({"count":9,"mode":"TWO","items":[{"level":4}]})", r));
  EXPECT_EQ(r.count, 9);
  EXPECT_TRUE(r.music);
  EXPECT_EQ(r.name, "ink");
  EXPECT_EQ(r.mode, Mode::kTwo);
  ASSERT_EQ(r.items.size(), 1u);
  EXPECT_EQ(r.items[0].level, 4);
  // The mode is written as 1 and has to be read back from that number, not from "TWO". The texts
  // are compared because Record has no equality operator.
  Record back;
  ASSERT_TRUE(FromJsonText(ToJsonText(r), back));
  EXPECT_EQ(ToJsonText(back), ToJsonText(r));
}

TEST(JsonMapper, BadInputFailsAndLeavesTheRecordUnchanged) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"", "empty"},
      {"[]", "array"},
      {"plain words", "not json"},
      {R"({"count":5.9})", "decimal for a whole number"},
      {R"({"count":"5"})", "text for a number"},
      {R"({"music":1})", "number for a boolean"},
      {R"({"count":1e40})", "out of range"},
      {R"({"count":99999999999})", "out of 32-bit range"},
      {R"({"name":null})", "null for text"},
      {R"({"mode":"THREE"})", "unknown enumeration name"},
      {R"({"mode":7})", "enumeration out of range"},
      {R"({"items":{"level":1}})", "object for a list"},
      {R"({"items":[{"level":"x"}]})", "bad nested member"},
      {R"({"count":1)", "truncated"},
  };
  for (const Case& c : cases) {
    Record r;
    // Neither the default 3 nor a number in the table, so a half-applied read shows up, as with
    // the truncated row that has already given count a 1.
    r.count = 42;
    std::string error;
    EXPECT_FALSE(FromJsonText(c.text, r, &error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
    EXPECT_EQ(r.count, 42) << c.why;
  }
}

TEST(JsonMapper, DeepNestingIsRefusedWithoutACrash) {
  // A parser that recursed once per bracket without a limit could use up the stack at 100000
  // levels.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  EXPECT_FALSE(ParseJson(deep).has_value());
  Record r;
  EXPECT_FALSE(FromJsonText(R"({"items":)" + deep + "}", r));
  EXPECT_TRUE(ParseJson("[[[1]]]").has_value());
}

TEST(JsonMapper, FloatsAreWrittenAsTheirShortestText) {
  // Plain widening of 0.3f gives 0.30000001192..., so the result has to be the double nearest to
  // the float's shortest text.
  EXPECT_EQ(ShortestDouble(0.3f), 0.3);
  EXPECT_EQ(ShortestDouble(30.5f), 30.5);
  // JSON has no infinity, and zero takes its place.
  EXPECT_EQ(ShortestDouble(std::numeric_limits<float>::infinity()), 0.0);
}

}  // namespace
}  // namespace ink
