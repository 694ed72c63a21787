/*
 * Plays named states on a panel and checks when their events call operations and how their tracks
 * move, scale and fade the objects. Event calls arrive at PanelHook::CallOperation, which either
 * records a mark or starts another state on the same panel. The fixture builds a Panel with a
 * child Top and steps once so that Start has run. Tests then call Play, step 0.05 s frames and
 * compare the marks with the time passed. The last two tests boot whole scenes.
 */
#include <gtest/gtest.h>

#include "platform/animation/animation.h"
#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/core/operations.h"
#include "platform/host/harness.h"
#include "platform/ui/ui.h"
#include "support/fixtures.h"

namespace ink {
namespace {

// Receives the operations that the panel's states call.
class PanelHook : public Component {
  INK_COMPONENT(PanelHook)
 public:
  std::vector<std::string> marks;
  std::function<void(const std::string&)> onMark;

  // The mark is stored before onMark runs and no member is touched afterwards, because onMark may
  // destroy the panel and this hook with it.
  void Mark(const std::string& what) {
    marks.push_back(what);
    if (onMark)
      onMark(what);
  }
  // Needs a StatePlayer on the same object. When an event calls it, Play is entered while the
  // player is still handling that event.
  void PlayNext(const std::string& state) { GetComponent<StatePlayer>()->Play(state); }
  bool CallOperation(std::string_view op, const std::string& arg) override {
    // Shared by all hooks: the table holds only names and member pointers, and Call is given the
    // object to act on.
    static const OperationTable<PanelHook> table{{"Mark", &PanelHook::Mark},
                                                 {"PlayNext", &PanelHook::PlayNext}};
    return table.Call(*this, op, arg);
  }
};
// Lets scene files name the component; the AnimatedPanel test below finds a hook that no code
// added.
INK_REGISTER_COMPONENT(PanelHook);

using Marks = std::vector<std::string>;

class StatePlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    panel = GameObject::Create("Panel");
    top = GameObject::Create("Top");
    top->transform().SetParent(&panel->transform());
    hook = panel->AddComponent<PanelHook>();
    player = panel->AddComponent<StatePlayer>();
    player->states = "animations/TestPanel";
    // Done here so that the times in the tests count from their own Play call.
    h.Step();  // Start runs
  }

  Harness h{test::FixtureOptions(0.05)};
  GameObject* panel = nullptr;
  GameObject* top = nullptr;
  PanelHook* hook = nullptr;
  StatePlayer* player = nullptr;
};

TEST_F(StatePlayerTest, EventsComeAtTheirTimesAndTheEndEventWhenTheClipEnds) {
  player->Play("SlideIn");
  EXPECT_EQ(top->transform().localPosition().y, 100) << "the first pose is applied at once";
  EXPECT_EQ(panel->GetComponent<AlphaGroup>()->alpha, 0) << "added for the alpha keys";
  h.Step(3);  // 0.15 s
  EXPECT_TRUE(hook->marks.empty());
  h.Step();  // 0.2 s
  EXPECT_EQ(hook->marks, Marks{"mid"});
  // The slide goes from 100 to 0 in 0.5 s, so at 0.2 s two fifths are done and 60 is left.
  EXPECT_NEAR(top->transform().localPosition().y, 60, 1e-3);
  h.Step(5);  // 0.45 s
  EXPECT_EQ(hook->marks, Marks{"mid"});
  EXPECT_TRUE(player->IsPlaying());
  h.Step();  // 0.5 s: the end
  EXPECT_EQ(hook->marks, (Marks{"mid", "end"}));
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(player->CurrentState(), "SlideIn");
  h.Step(10);
  EXPECT_EQ(hook->marks, (Marks{"mid", "end"})) << "a finished state calls nothing more";
  // The last pose stays applied after the end, and CurrentState still names the finished state.
  EXPECT_EQ(top->transform().localPosition().y, 0);
  EXPECT_EQ(panel->GetComponent<AlphaGroup>()->alpha, 1);
}

TEST_F(StatePlayerTest, PlayingAgainRestartsFromTheStartEvenWhileRunning) {
  player->Play("SlideIn");
  h.Step(6);  // 0.3 s: past "mid"
  player->Play("SlideIn");
  EXPECT_EQ(player->NormalizedTime(), 0);
  EXPECT_EQ(top->transform().localPosition().y, 100);
  h.Step(9);  // 0.45 s into the second run
  EXPECT_EQ(hook->marks, (Marks{"mid", "mid"})) << "the first run never reached its end";
  h.Step();
  EXPECT_EQ(hook->marks, (Marks{"mid", "mid", "end"}));

  // Starts at half of 0.5 s, so at 0.25 s. "mid" at 0.2 s is already behind and is not called;
  // five frames later the end is reached.
  player->Play("SlideIn", 0, 0.5f);
  h.Step(5);
  EXPECT_EQ(hook->marks, (Marks{"mid", "mid", "end", "end"})) << "started half-way";
}

TEST_F(StatePlayerTest, UiObjectsMoveByTheirAnchoredPosition) {
  panel->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
  auto* rect = top->AddComponent<RectTransform>();
  rect->SetAnchors({0.5f, 1}, {0.5f, 1});  // anchored to the top edge, 100 above the centre
  player->Play("SlideIn");
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{0, 100}));
  // The top edge of the 200 high panel is 100 above its centre, and the anchored offset adds 100
  // more, so the local position is 200.
  EXPECT_FLOAT_EQ(top->transform().localPosition().y, 200);
  h.Step(10);
  EXPECT_EQ(rect->anchoredPosition(), (Vec2{0, 0}));
}

TEST_F(StatePlayerTest, TimeScaleZeroHoldsTheState) {
  player->Play("SlideIn");
  h.Step(2);
  h.engine().SetTimeScale(0);
  float y = top->transform().localPosition().y;
  h.Step(40);
  EXPECT_EQ(top->transform().localPosition().y, y);
  EXPECT_TRUE(hook->marks.empty());
  h.engine().SetTimeScale(1);
  // Two frames before the freeze and two after make the 0.2 s of "mid"; the 40 frozen ones count
  // for nothing.
  h.Step(2);
  EXPECT_EQ(hook->marks, Marks{"mid"});
}

TEST_F(StatePlayerTest, AnUnscaledPlayerGoesOnWhileTheGameIsFrozen) {
  player->unscaledTime = true;
  player->Play("SlideIn");
  h.Step(2);
  h.engine().SetTimeScale(0);
  float y = top->transform().localPosition().y;
  // These 40 frames are 2 s of unscaled time, more than enough to reach the end.
  h.Step(40);
  EXPECT_NE(top->transform().localPosition().y, y);
  EXPECT_EQ(hook->marks, (Marks{"mid", "end"}));
}

TEST_F(StatePlayerTest, LoopingStateCallsItsEventsOnEveryPass) {
  player->Play("Pulse");
  h.Step();  // 0.05 s: the event at 0 is heard on the first update
  EXPECT_EQ(hook->marks, Marks{"beat"});
  h.Step(3);  // 0.2 s: the peak of the pulse
  EXPECT_NEAR(top->transform().localScale().x, 2, 1e-3);
  h.Step(12);  // 0.8 s: two more passes began
  EXPECT_EQ(hook->marks, (Marks{"beat", "beat", "beat"}));
  EXPECT_TRUE(player->IsPlaying());
  // A pass lasts 0.4 s, so 0.8 s reads as 2.0: the value counts finished passes and does not wrap
  // at 1. The beats fell at 0, 0.4 and 0.8 s.
  EXPECT_NEAR(player->NormalizedTime(), 2.0, 1e-4);
}

TEST_F(StatePlayerTest, LayersPlayTheirStatesSideBySide) {
  player->Play("SlideIn");
  // Layer -1 lets the player find the layer that holds the state, here layer 1. Naming a wrong
  // layer is refused, as a later test shows.
  player->Play("Badge", -1);
  EXPECT_EQ(player->CurrentState(0), "SlideIn");
  EXPECT_EQ(player->CurrentState(1), "Badge");
  h.Step(10);
  EXPECT_EQ(hook->marks, (Marks{"badge", "mid", "end"}));
}

TEST_F(StatePlayerTest, AnOperationThatPlaysAnotherStateDropsTheRestOfTheOldOne) {
  // An event of Chain calls PlayNext, which replaces Chain with SlideIn in the middle of the
  // update. What Chain had left must then not be called.
  player->Play("Chain");
  h.Step(2);
  EXPECT_EQ(player->CurrentState(), "SlideIn");
  EXPECT_TRUE(hook->marks.empty()) << "'dropped' belonged to the replaced state";
  h.Step(10);
  EXPECT_EQ(hook->marks, (Marks{"mid", "end"}));
  EXPECT_TRUE(SendOperation(panel, "Play", "Pulse")) << "states can be played by name from files";
  EXPECT_EQ(player->CurrentState(), "Pulse");
}

TEST_F(StatePlayerTest, AnOperationMayDestroyThePanel) {
  // The panel goes, along with its player and hook, while that player is still inside the update
  // that called Mark.
  hook->onMark = [this](const std::string&) { DestroyImmediate(panel); };
  player->Play("SlideIn");
  Ref<GameObject> alive(panel);
  h.Step(10);
  EXPECT_FALSE(alive);
}

TEST_F(StatePlayerTest, UnknownNamesPlayNothingAndWriteOneLine) {
  Log::Capture log;
  player->Play("NoSuchState");
  EXPECT_EQ(player->CurrentState(), "");
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("NoSuchState"));

  log.Clear();
  player->Play("Badge", 0);  // Badge lives on layer 1
  EXPECT_EQ(player->CurrentState(0), "");
  EXPECT_EQ(log.lines().size(), 1u);

  log.Clear();
  // Playing the state again repeats both problems, yet each may be reported only the first time.
  for (int i = 0; i < 3; ++i) {
    player->Play("Broken");
    h.Step(3);
  }
  EXPECT_EQ(log.lines().size(), 2u) << "a missing target and a missing operation, each once";
  EXPECT_TRUE(log.Contains("Missing"));
  EXPECT_TRUE(log.Contains("NoSuchOperation"));
}

TEST_F(StatePlayerTest, MissingOrBrokenStateFilesWriteOneLine) {
  // One broken rule each: a repeated name, a layer out of range, an event after the end, a
  // negative key time, a bare number as a scale, an event without an operation, and a top level
  // that is not an object.
  const char* broken[] = {
      R"({"states": [{"name": "A"}, {"name": "A"}]})",
      R"({"states": [{"name": "A", "layer": 9}]})",
      R"({"states": [{"name": "A", "length": 0.1, "events": [{"time": 0.2, "operation": "X"}]}]})",
      R"({"states": [{"name": "A", "tracks": [{"alpha": [{"time": -1, "value": 0}]}]}]})",
      R"({"states": [{"name": "A", "tracks": [{"scale": [{"time": 0, "value": 2}]}]}]})",
      R"({"states": [{"name": "A", "events": [{"time": 0.1}]}]})",
      R"([1, 2])",
  };
  for (const char* text : broken) {
    std::string error;
    EXPECT_FALSE(StateClipSet::Parse(text, error)) << text;
    EXPECT_FALSE(error.empty()) << text;
  }

  Log::Capture log;
  StatePlayer* other = GameObject::Create("Other")->AddComponent<StatePlayer>();
  other->states = "animations/Missing";
  EXPECT_FALSE(other->HasState("SlideIn"));
  // This player names no file at all, which is not an error: it has no states and adds no line.
  EXPECT_FALSE(GameObject::Create("Third")->AddComponent<StatePlayer>()->HasState("SlideIn"));
  EXPECT_EQ(log.lines().size(), 1u) << "the missing file is reported once";
}

TEST(StatePlayerScene, DefaultStatePlaysWheneverThePlayerIsEnabled) {
  Harness h(test::FixtureOptions(0.05));
  ASSERT_TRUE(h.Boot("AnimatedPanel"));
  GameObject* panel = h.Find("Panel");
  auto* hook = panel->GetComponent<PanelHook>();
  ASSERT_TRUE(hook);
  h.Step(11);
  EXPECT_EQ(hook->marks, (Marks{"mid", "end"}));
  // Off and on again without a frame between still counts as enabling, so the default state starts
  // over.
  panel->SetActive(false);
  panel->SetActive(true);
  h.Step(11);
  EXPECT_EQ(hook->marks, (Marks{"mid", "end", "mid", "end"}));
}

TEST(AnimationDemo, PanelSlidesInThenPulsesWhileFiguresPlay) {
  Harness h;
  Log::Capture log;
  ASSERT_TRUE(h.Boot("AnimationDemo"));
  h.StepSeconds(1);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(log.lines().empty()) << log.lines().front();
  EXPECT_EQ(h.Find("Canvas/Panel")->GetComponent<StatePlayer>()->CurrentState(), "Pulse");
  EXPECT_EQ(h.Find("World/Shooter")->GetComponent<SkeletonPlayer>()->CurrentAnimation(), "Shoot");
}

}  // namespace
}  // namespace ink
