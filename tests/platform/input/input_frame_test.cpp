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
  using Phase = TouchPhase;
  const struct {
    const char* name;
    std::vector<std::vector<std::pair<char, Vec2>>> events;
    std::vector<Seen> expected;
  } cases[] = {
      {"pressed and moved twice in one frame, lifted in the next",
       {{{'d', press}, {'m', moved}, {'m', further}}, {{'u', lifted}}},
       {{Phase::kBegan, press, {}}, {Phase::kEnded, lifted, lifted - press}}},
      {"pressed and moved in one frame, nothing in the next",
       {{{'d', press}, {'m', moved}}, {}, {}},
       {{Phase::kBegan, press, {}},
        {Phase::kMoved, moved, moved - press},
        {Phase::kStationary, moved, {}}}},
      {"pressed, moved and lifted in one frame",
       {{{'d', press}, {'m', moved}, {'u', lifted}}, {}, {}},
       {{Phase::kBegan, press, {}}, {Phase::kEnded, lifted, lifted - press}}},
      {"pressed in one frame, moved in the next as usual",
       {{{'d', press}}, {{'m', moved}, {'m', further}}},
       {{Phase::kBegan, press, {}}, {Phase::kMoved, further, further - press}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Seen> seen = Frames(c.events);
    ASSERT_EQ(seen.size(), c.expected.size());
    for (size_t frame = 0; frame < seen.size(); ++frame) {
      SCOPED_TRACE(frame);
      EXPECT_EQ(seen[frame].phase, c.expected[frame].phase);
      EXPECT_EQ(seen[frame].position, c.expected[frame].position);
      EXPECT_EQ(seen[frame].delta, c.expected[frame].delta);
    }
  }
}

}  // namespace
}  // namespace ink
