#include "screens/bg.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "support/fixtures.h"

namespace ink {
namespace {

TEST(Bg, StretchesEachSpriteOverTheWholeViewOfAPortraitScreen) {
  Screen::SetSize(1080, 1920);
  Harness h{test::FixtureOptions()};
  ASSERT_TRUE(h.Boot("ScreensBg"));
  h.Step();
  // Half-height 6.4 on 1080 × 1920: the view is 12.8 high and 7.2 wide.
  struct Case {
    const char* sprite;
    Vec3 scale;
  };
  const Case cases[] = {
      {"Exact", {3.6f, 12.8f, 1}},
      {"Wider", {3.6f * 1.2f, 12.8f, 1}},
      // Its bounds already carry the scale (2, 1), so it is fitted as a 2 × 1 sprite.
      {"PreScaled", {3.6f, 12.8f, 1}},
      {"Untouched", {3, 3, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sprite);
    Vec3 s = h.Find(c.sprite)->transform().localScale();
    EXPECT_NEAR(s.x, c.scale.x, 1e-4);
    EXPECT_NEAR(s.y, c.scale.y, 1e-4);
    EXPECT_NEAR(s.z, c.scale.z, 1e-4);
  }
  auto* bg = h.Find("Fitter")->GetComponent<Bg>();
  EXPECT_NEAR(bg->worldScreenHeight, 12.8f, 1e-4);
  EXPECT_NEAR(bg->worldScreenWidth, 7.2f, 1e-4);
  // The fields keep what the last entry measured.
  EXPECT_NEAR(bg->boundX, 2, 1e-4);
  EXPECT_NEAR(bg->boundY, 1, 1e-4);
  EXPECT_EQ(h.Find("EmptyFitter")->GetComponent<Bg>()->worldScreenHeight, 0);
}

}  // namespace
}  // namespace ink
