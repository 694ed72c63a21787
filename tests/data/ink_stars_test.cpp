/*
 * Checks how the ink used on a level turns into stars, and how the best stars of each level are
 * kept and read back from text. Bounds are given directly or derived from the length of a hint
 * path, and StarsForInk compares an amount of ink with them. A StarsRecord takes wins through Earn
 * and writes itself with ToText; ReadStarsRecord turns such a text back into a record plus a list
 * of problems.
 */
#include <gtest/gtest.h>

#include "data/ink_stars.h"

namespace ink {
namespace {

// Both bounds are inclusive: 4.0 still earns three and 4.01 two, 7.5 still two and 7.51 one.
// However much ink is used, one star remains.
TEST(InkStars, InkAtABoundEarnsItsStarsAndPastItOneFewer) {
  const StarBounds bounds{4.0f, 7.5f};
  struct Case {
    float ink;
    int32_t stars;
  };
  for (const Case& c : {Case{0.0f, 3}, Case{3.99f, 3}, Case{4.0f, 3}, Case{4.01f, 2}, Case{7.5f, 2},
                        Case{7.51f, 1}, Case{100.0f, 1}})
    EXPECT_EQ(StarsForInk(c.ink, bounds), c.stars) << "ink " << c.ink;
}

TEST(InkStars, BoundsThatAreMissingOrOutOfOrderMeasureNoThrift) {
  for (const StarBounds& bounds :
       {StarBounds{0, 0}, StarBounds{0, 5}, StarBounds{-1, 5}, StarBounds{6, 5}}) {
    EXPECT_FALSE(bounds.Authored()) << bounds.threeStarInk << " " << bounds.twoStarInk;
    // An ink of 50 lies past every bound listed, so any real measuring would give one star here.
    EXPECT_EQ(StarsForInk(50, bounds), kMostStars);
  }
  EXPECT_TRUE((StarBounds{5, 5}.Authored())) << "equal bounds skip the two-star band";
  EXPECT_EQ(StarsForInk(5.1f, StarBounds{5, 5}), 1);
}

TEST(InkStars, BoundsFromAHintLeaveRoomAndRoundUpToATenth) {
  struct Case {
    float hint;
    float three, two;
  };
  // The cases fit factors of 1.25 and 2: a hint of 3.33 gives 4.1625 and 6.66, rounded up to 4.2
  // and 6.7.
  for (const Case& c : {Case{4.0f, 5.0f, 8.0f}, Case{3.33f, 4.2f, 6.7f}, Case{2.0f, 2.5f, 4.0f}}) {
    StarBounds b = BoundsForHintLength(c.hint);
    EXPECT_FLOAT_EQ(b.threeStarInk, c.three) << c.hint;
    EXPECT_FLOAT_EQ(b.twoStarInk, c.two) << c.hint;
    EXPECT_EQ(StarsForInk(c.hint, b), kMostStars) << "the hint itself earns three";
  }
  EXPECT_FALSE(BoundsForHintLength(0).Authored()) << "a level without a hint path gets none";
}

TEST(StarsRecord, KeepsTheBestOfEveryLevelAndTotalsThem) {
  // Earn returns true only when it changes the record, so a repeated best gives false just like a
  // poorer win.
  StarsRecord r;
  EXPECT_TRUE(r.Earn(2, 1));
  EXPECT_TRUE(r.Earn(2, 3));
  EXPECT_FALSE(r.Earn(2, 2)) << "a poorer win keeps the best";
  EXPECT_FALSE(r.Earn(2, 3));
  EXPECT_TRUE(r.Earn(5, 2));
  EXPECT_FALSE(r.Earn(0, 3)) << "no level 0";
  EXPECT_FALSE(r.Earn(7, 0)) << "a win without stars is not kept";
  EXPECT_EQ(r.Best(2), 3);
  EXPECT_EQ(r.Best(5), 2);
  EXPECT_EQ(r.Best(3), 0);
  EXPECT_EQ(r.Total(), 5);
  EXPECT_EQ(r.ToText(), R"({"2":3,"5":2})");

  StarsReading back = ReadStarsRecord(r.ToText());
  EXPECT_FALSE(back.Damaged());
  EXPECT_EQ(back.record, r);
}

TEST(StarsRecord, TextsOfNothingStoredReadAsEmptyAndUndamaged) {
  for (const char* text : {"", "[]", "{}"}) {
    StarsReading r = ReadStarsRecord(text);
    EXPECT_FALSE(r.Damaged()) << text;
    EXPECT_TRUE(r.record.best.empty()) << text;
  }
}

TEST(StarsRecord, BadEntriesCostOnlyThemselves) {
  struct Case {
    const char* text;
    std::map<int32_t, int32_t> kept;
    size_t problems;
  };
  // Stars must be whole numbers from 1 to 3, though 3.0 passes as 3. Keys must be plain positive
  // level numbers within range: "03" and "1e2" are refused, as is 99999999999. Each refused entry
  // adds one problem.
  for (const Case& c : {
           Case{R"({"1":3,"2":"two","3":2})", {{1, 3}, {3, 2}}, 1},
           Case{R"({"1":4,"2":0,"3":-1,"4":2.5,"5":1})", {{5, 1}}, 4},
           Case{R"({"0":3,"-2":3,"03":3,"x":3,"1e2":3,"6":3.0})", {{6, 3}}, 5},
           Case{R"({"99999999999":3,"7":null,"8":[3],"9":2})", {{9, 2}}, 3},
       }) {
    StarsReading r = ReadStarsRecord(c.text);
    EXPECT_FALSE(r.unreadable) << c.text;
    EXPECT_TRUE(r.Damaged()) << c.text;
    EXPECT_EQ(r.record.best, c.kept) << c.text;
    EXPECT_EQ(r.problems.size(), c.problems) << c.text;
  }
}

TEST(StarsRecord, TextThatIsNoObjectIsUnreadable) {
  // The last text needs its length of 15 (7 + NUL + 7): without it the string would end at the NUL
  // and read as a good object.
  for (const std::string& text : {std::string("not json"), std::string("[1,2,3]"), std::string("3"),
                                  std::string("{\"1\":3}\0{\"2\":3}", 15)}) {
    StarsReading r = ReadStarsRecord(text);
    EXPECT_TRUE(r.unreadable) << text;
    EXPECT_TRUE(r.record.best.empty()) << text;
    ASSERT_EQ(r.problems.size(), 1u) << text;
  }
}

}  // namespace
}  // namespace ink
