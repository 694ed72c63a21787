#include <gtest/gtest.h>

#include <vector>

#include "platform/input/input.h"

namespace ink {
namespace {

struct Seen {
  TouchPhase phase;
  Vec2 position;
  Vec2 delta;
};

// What the game sees of touch 0 in each frame, events fed before the frame they are listed for.
std::vector<Seen> Frames(const std::vector<std::vector<std::pair<char, Vec2>>>& events) {
  Input::Reset();
  std::vector<Seen> seen;
  for (const auto& frame : events) {
    for (const auto& [kind, at] : frame) {
      if (kind == 'd')
        Input::PointerDown(0, at);
      else if (kind == 'm')
        Input::PointerMove(0, at);
      else
        Input::PointerUp(0, at);
    }
    Input::BeginFrame();
    if (Input::touchCount() > 0) {
      const Touch t = Input::GetTouch(0);
      seen.push_back({t.phase, t.position, t.deltaPosition});
    }
  }
  Input::Reset();
  return seen;
}

// A finger that moves or lifts in the frame it came down still shows where it came down first:
// a fast swipe starts its line at the press, a quick tap presses where it was pressed.
TEST(InputFrames, ATouchBeginsWhereItWasPressedThoughItMovedOrEndedInTheSameFrame) {
  const Vec2 press{100, 400}, moved{160, 390}, further{220, 380}, lifted{280, 370};
  {
    SCOPED_TRACE("pressed and moved twice in one frame, lifted in the next");
    auto seen = Frames({{{'d', press}, {'m', moved}, {'m', further}}, {{'u', lifted}}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::kBegan);
    EXPECT_EQ(seen[0].position, press);
    EXPECT_EQ(seen[1].phase, TouchPhase::kEnded);
    EXPECT_EQ(seen[1].position, lifted);
  }
  {
    SCOPED_TRACE("pressed and moved in one frame, nothing in the next");
    auto seen = Frames({{{'d', press}, {'m', moved}}, {}, {}});
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].position, press);
    EXPECT_EQ(seen[1].phase, TouchPhase::kMoved);
    EXPECT_EQ(seen[1].position, moved);
    EXPECT_EQ(seen[1].delta, moved - press);
    EXPECT_EQ(seen[2].phase, TouchPhase::kStationary);
  }
  {
    SCOPED_TRACE("pressed, moved and lifted in one frame");
    auto seen = Frames({{{'d', press}, {'m', moved}, {'u', lifted}}, {}, {}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].phase, TouchPhase::kBegan);
    EXPECT_EQ(seen[0].position, press);
    EXPECT_EQ(seen[1].phase, TouchPhase::kEnded);
    EXPECT_EQ(seen[1].position, lifted);
  }
  {
    SCOPED_TRACE("pressed in one frame, moved in the next as usual");
    auto seen = Frames({{{'d', press}}, {{'m', moved}, {'m', further}}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].position, press);
    EXPECT_EQ(seen[1].phase, TouchPhase::kMoved);
    EXPECT_EQ(seen[1].position, further);
    EXPECT_EQ(seen[1].delta, further - press);
  }
}

}  // namespace
}  // namespace ink
