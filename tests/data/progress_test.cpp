// The progress of the saved record through the menu's start of a run: the run counter, and the
// highest level against catalogues of other lengths.

#include <gtest/gtest.h>

#include <limits>

#include "persistence_fixture.h"
#include "screens/menu_visit.h"
#include "screens/remove_ads_popup.h"

namespace ink {
namespace {

using test::MenuVisit;

class Progress : public test::PersistenceTest {
 protected:
  /// A visit to the menu on this test's data folder, on the built-in catalogue or on `catalogue`
  /// (a folder of tests/fixtures/catalogues/).
  std::unique_ptr<MenuVisit> Visit(const std::string& savedata = {},
                                   const std::string& catalogue = {}) {
    harness.reset();
    HarnessOptions o = test::FixtureOptions();
    o.dataDir = dir;
    if (!catalogue.empty())
      o.resourceRoots.insert(o.resourceRoots.begin(),
                             std::string(INK_TEST_FIXTURES) + "/catalogues/" + catalogue);
    auto v = std::make_unique<MenuVisit>(o, savedata);
    EXPECT_TRUE(v->booted);
    return v;
  }
};

TEST_F(Progress, AShortCatalogueLowersTheLevelForItsRunOnly) {
  {
    auto v = Visit(R"({"session":3,"hightestLevel":10})", "three");
    ASSERT_EQ(DataParam::CatalogueSize(), 3);
    EXPECT_EQ(v->record().hightestLevel, 3);
    EXPECT_EQ(v->record().currentLevel, 2);
    EXPECT_EQ(v->label(), "Level 3/3");
    v->h.engine().SendApplicationFocus(false);
  }
  auto v = Visit();
  const int levels = DataParam::CatalogueSize();
  ASSERT_GT(levels, 10);
  EXPECT_EQ(v->record().hightestLevel, 10);
  EXPECT_EQ(v->record().currentLevel, 10);
  EXPECT_EQ(v->label(), "Level 11/" + std::to_string(levels));
  EXPECT_EQ(v->record().session, 5);
}

TEST_F(Progress, OutOfRangeNumbersStartTheRunInRange) {
  struct Case {
    const char* stored;
    int session, highest, current, labelled;  // a highest or current of -1 is the last level
  };
  constexpr int kTop = std::numeric_limits<int32_t>::max();
  const Case cases[] = {
      {R"({"session":4,"hightestLevel":-4,"currentLevel":-2})", 5, 0, 0, 1},
      {R"({"session":2147483647,"hightestLevel":3})", kTop, 3, 3, 4},
      {R"({"session":-7,"hightestLevel":2147483647,"currentLevel":2147483647})", 1, -1, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    ForgetEverything();
    auto v = Visit(c.stored);
    const int levels = DataParam::CatalogueSize();
    EXPECT_EQ(v->record().session, c.session);
    EXPECT_EQ(v->record().hightestLevel, c.highest < 0 ? levels : c.highest);
    EXPECT_EQ(v->record().currentLevel, c.current < 0 ? levels - 1 : c.current);
    EXPECT_EQ(v->label(), "Level " + std::to_string(c.labelled < 0 ? levels : c.labelled) + "/" +
                              std::to_string(levels));
  }
}

TEST_F(Progress, AVideoCounterAtTheTopOfItsRangeStaysThere) {
  auto v = Visit(R"({"countVideoForRemoveAds":2147483647,"removeAds":true})");
  v->menu()->ShowRemoveAdsPanel();
  RemoveAdsPopUp* offer = v->menu()->removeAdsPopup.get();
  ASSERT_TRUE(offer);
  offer->Reward();
  EXPECT_EQ(v->record().countVideoForRemoveAds, std::numeric_limits<int32_t>::max());
  EXPECT_TRUE(v->record().removeAds);
}

}  // namespace
}  // namespace ink
