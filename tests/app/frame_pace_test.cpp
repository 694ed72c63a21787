#include "app/frame_pace.h"

#include <gtest/gtest.h>

namespace ink {

namespace {

TEST(FramePace, TheRequestIsCappedAtTheDisplaysRefresh) {
  struct Case {
    int requested, refresh, paced;
  } cases[] = {
      // The game's own request on a common screen, and on a fast one.
      {300, 60, 60},
      {300, 144, 144},
      // A request below the refresh is kept.
      {30, 144, 30},
      // A display that does not tell its refresh.
      {300, 0, 60},
      // Following the display through vsync.
      {-1, 60, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PacedFrameRate(c.requested, c.refresh), c.paced) << c.requested << "@" << c.refresh;
}

}  // namespace
}  // namespace ink
