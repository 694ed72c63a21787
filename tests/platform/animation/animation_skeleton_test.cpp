/*
 * Plays small skeletons in a stepped harness and checks what listeners hear, how bones and slots
 * are posed, and what is drawn. The fixture puts one SkeletonPlayer in the scene and writes each
 * event and completion to `heard`, so a test sets an animation, steps a number of 0.05 s frames
 * and compares the list. Expected times follow from the frame count: ten steps are 0.5 s. The
 * later tests need no fixture object: they boot a scene, wake a player by hand, or load and parse
 * skeleton data directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/animation/animation.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "platform/render/offscreen.h"
#include "platform/render/render_system.h"
#include "support/canvas.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using Heard = std::vector<std::string>;

// The harness is a member declared before the object pointers, so the engine already exists when
// SetUp creates the figure in it.
class SkeletonPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    figure = GameObject::Create("Figure");
    player = figure->AddComponent<SkeletonPlayer>();
    player->skeleton = "skeletons/TestFigure";
    // Every event and completion, as "track:animation:what".
    player->AddEventListener(nullptr, [this](const TrackEntry& e, const SkeletonEvent& ev) {
      heard.push_back(std::to_string(e.track) + ":" + e.animation + ":" + ev.name);
    });
    player->AddCompleteListener(nullptr, [this](const TrackEntry& e) {
      heard.push_back(std::to_string(e.track) + ":" + e.animation + ":complete" +
                      std::to_string(e.completedLoops));
    });
    // This frame passes before a test sets an animation, so the times noted in the tests count
    // from SetAnimation.
    h.Step();
  }

  // The bone must exist: the result of FindBone is used as an index without a check.
  Vec3 BoneOrigin(const std::string& bone) const {
    return player->pose().world()[player->data()->FindBone(bone)].t;
  }

  Harness h{test::FixtureOptions(0.05)};
  GameObject* figure = nullptr;
  SkeletonPlayer* player = nullptr;
  Heard heard;
};

TEST_F(SkeletonPlayerTest, LoopingTrackCompletesAndRepeatsItsEventsOnEveryPass) {
  ASSERT_TRUE(player->SetAnimation(0, "idle", true));
  EXPECT_EQ(player->CurrentAnimation(0), "idle");
  h.Step();  // 0.05 s: the event at 0 is heard on the first update
  EXPECT_EQ(heard, Heard{"0:idle:Step"});
  h.Step(9);  // 0.5 s
  EXPECT_EQ(heard, (Heard{"0:idle:Step", "0:idle:Half"}));
  EXPECT_NEAR(BoneOrigin("body").y, 1.5f, 1e-4) << "half-way between its keys";
  h.Step(10);  // 1.0 s: the first pass ends and the second begins
  EXPECT_EQ(heard, (Heard{"0:idle:Step", "0:idle:Half", "0:idle:complete1", "0:idle:Step"}));
  h.Step(20);  // 2.0 s
  // Each finished pass gives Step, Half and a completion, so two passes give six entries and the
  // Step that opens the third makes seven. The second completion is at index 5, just before that
  // Step.
  EXPECT_EQ(heard.size(), 7u);
  EXPECT_EQ(heard.back(), "0:idle:Step");
  EXPECT_EQ(heard[5], "0:idle:complete2");
  EXPECT_EQ(player->CurrentAnimation(0), "idle");
}

TEST_F(SkeletonPlayerTest, TrackThatDoesNotLoopCompletesOnceAndHoldsItsLastPose) {
  ASSERT_TRUE(player->SetAnimation(0, "Shoot", false));
  h.Step(4);  // 0.2 s
  EXPECT_EQ(heard, Heard{"0:Shoot:Shoot"});
  h.Step(4);  // 0.4 s: the end
  EXPECT_EQ(heard, (Heard{"0:Shoot:Shoot", "0:Shoot:complete1"}));
  // Another full second on a finished track must add no entry and leave its time at the 0.4 s end.
  h.Step(20);
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(player->CurrentAnimation(0), "Shoot");
  const TrackEntry* e = player->GetCurrent(0);
  ASSERT_TRUE(e);
  EXPECT_FLOAT_EQ(e->time, 0.4f);
  // The arm ends turned back by 90 degrees from its setup rotation of 90, so its hand circle
  // now points along x from the arm's origin.
  const SkeletonPose& pose = player->pose();
  // The point lies 0.5 along the bone. The arm's origin is at (1, 1), so at rotation 0 the hand is
  // at (1.5, 1); in the setup pose, at 90 degrees, it is at (1, 1.5).
  Vec3 hand = pose.world()[player->data()->FindBone("arm")].Point({0.5f, 0, 0});
  EXPECT_NEAR(hand.x, 1.5f, 1e-4);
  EXPECT_NEAR(hand.y, 1.0f, 1e-4);
  Color body = pose.slotColors()[player->data()->FindSlot("body")];
  EXPECT_EQ(body, (Color{0, 0, 1, 0.5f}));
}

TEST_F(SkeletonPlayerTest, ShooterFiresOnTheEventAndReturnsToIdleWhenShootCompletes) {
  int shots = 0;
  player->AddEventListener(player, [&](const TrackEntry&, const SkeletonEvent& ev) {
    if (ev.name == "Shoot")
      ++shots;
  });
  // Calls SetAnimation on the track whose completion is being reported, so the player must cope
  // with the entry being replaced during its own callback.
  player->AddCompleteListener(player, [&](const TrackEntry& e) {
    if (e.animation == "Shoot")
      player->SetAnimation(0, "idle", true);
  });
  player->SetAnimation(0, "idle", true);
  h.Step(2);
  player->SetAnimation(0, "Shoot", false);
  // Eight frames are 0.4 s, the exact length of Shoot, so the switch to idle happens in the last
  // of them. Idle gets no share of that frame: its time is still 0, and its event at 0 is heard
  // one step later.
  h.Step(8);
  EXPECT_EQ(shots, 1);
  EXPECT_EQ(player->CurrentAnimation(0), "idle");
  EXPECT_EQ(player->GetCurrent(0)->time, 0) << "idle starts from its beginning";
  h.Step();
  EXPECT_EQ(heard.back(), "0:idle:Step");
}

TEST_F(SkeletonPlayerTest, LaterTracksWinWhereTheyKeyTheSameBone) {
  player->SetAnimation(0, "Shoot", false);
  player->SetAnimation(1, "wave", true);
  // After 0.4 s Shoot has ended with the arm at 0 degrees, while the 0.3 s wave is 0.1 s into its
  // second pass and holds the arm at 135.
  h.Step(8);
  EXPECT_FLOAT_EQ(player->pose().local()[player->data()->FindBone("arm")].rotation, 135);
  player->ClearTrack(1);
  // No step runs between clearing the track and reading the pose, so ClearTrack itself has to pose
  // the figure again from the tracks that remain.
  EXPECT_FLOAT_EQ(player->pose().local()[player->data()->FindBone("arm")].rotation, 0);
  EXPECT_EQ(player->CurrentAnimation(1), "");
  // A cleared track reports no completion. The last entry is still that of Shoot at 0.4 s, and
  // wave's one completion dates from 0.3 s.
  EXPECT_EQ(heard.back(), "0:Shoot:complete1");
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "1:wave:complete1"), 1);
}

TEST_F(SkeletonPlayerTest, TimeScaleZeroHoldsEveryTrack) {
  player->SetAnimation(0, "idle", true);
  h.Step(2);
  h.engine().SetTimeScale(0);
  float time = player->GetCurrent(0)->time;
  // Fifty frozen frames would be 2.5 s of play. With the 2 frames before and the 8 after, only 0.5
  // s counts, which is where Half is heard.
  h.Step(50);
  EXPECT_EQ(player->GetCurrent(0)->time, time);
  EXPECT_EQ(heard, Heard{"0:idle:Step"});
  h.engine().SetTimeScale(1);
  h.Step(8);
  EXPECT_EQ(heard.back(), "0:idle:Half");
}

TEST_F(SkeletonPlayerTest, UnknownNamesAndTracksChangeNothingAndWriteOneLine) {
  player->SetAnimation(0, "idle", true);
  // Capture starts after idle is set, so each counted line belongs to one of the four refused
  // calls below.
  Log::Capture log;
  EXPECT_FALSE(player->SetAnimation(0, "Jump", true));
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("Jump"));
  EXPECT_EQ(player->CurrentAnimation(0), "idle");
  EXPECT_FALSE(player->SetAnimation(0, "", false));
  EXPECT_FALSE(player->SetAnimation(-1, "idle", true));
  EXPECT_FALSE(player->SetAnimation(SkeletonPlayer::kMaxTracks, "idle", true));
  EXPECT_EQ(log.lines().size(), 4u);
  // Asking about a track that plays nothing, or a negative one, gives an empty name or null.
  EXPECT_EQ(player->CurrentAnimation(5), "");
  EXPECT_EQ(player->GetCurrent(-3), nullptr);
}

TEST_F(SkeletonPlayerTest, ListenersStopWithTheirOwnerAndCanBeRemoved) {
  GameObject* shooter = GameObject::Create("Shooter");
  auto* owner = shooter->AddComponent<SkeletonPlayer>();
  int ownerCalls = 0, removedCalls = 0;
  player->AddCompleteListener(owner, [&](const TrackEntry&) { ++ownerCalls; });
  auto id = player->AddCompleteListener(nullptr, [&](const TrackEntry&) { ++removedCalls; });
  player->RemoveListener(id);
  player->SetAnimation(0, "wave", true);
  h.Step(7);  // 0.35 s: one pass
  EXPECT_EQ(ownerCalls, 1);
  DestroyImmediate(shooter);
  // With the first 7 frames this makes 0.65 s, past the end of the second pass at 0.6 s. An owner
  // still alive would have been called again.
  h.Step(6);
  EXPECT_EQ(ownerCalls, 1);
  EXPECT_EQ(removedCalls, 0);
}

TEST_F(SkeletonPlayerTest, AListenerMayDestroyThePlayer) {
  // The raw pointers of the fixture are stale once the figure is destroyed, so the outcome is read
  // through a Ref, which turns false with its object.
  Ref<GameObject> alive(figure);
  player->AddEventListener(
      nullptr, [this](const TrackEntry&, const SkeletonEvent&) { DestroyImmediate(figure); });
  player->SetAnimation(0, "idle", true);
  // The event of idle at time 0 destroys the player in the first frame, while this second track is
  // still playing. The update must not go on to it.
  player->SetAnimation(1, "Shoot", false);
  h.Step(10);
  EXPECT_FALSE(alive);
}

TEST_F(SkeletonPlayerTest, DrawsItsSlotsPosedTintedAndFaded) {
  figure->transform().SetPosition({20, 10, 0});
  figure->transform().SetLocalScale({10, 10, 1});
  // In the figure's own units the bounds run from -0.5 to 1.25 across and from 0 to 2 up. Scaled
  // by 10 and moved by (20, 10) they become 15 to 32.5 and 10 to 30.
  Bounds b = player->bounds();
  EXPECT_NEAR(b.min().x, 15, 1e-4);
  EXPECT_NEAR(b.max().x, 32.5f, 1e-4);
  EXPECT_NEAR(b.min().y, 10, 1e-4);
  EXPECT_NEAR(b.max().y, 30, 1e-4);

  // Uses a new canvas for each call, so no pixel of an earlier drawing remains. The hand at (1,
  // 1.5) lands at (30, 25) in the world, which is row 60 - 25 = 35 from the top.
  auto draw = [&] {
    test::Canvas canvas(60, 60);
    DrawList list(canvas.PixelView());
    player->Draw(list);
    list.Flush(canvas.renderer());
    // Centres of the body box and of the hand circle, y counted from the top.
    return std::pair{canvas.At(20, 40), canvas.At(30, 35)};
  };
  auto [body, hand] = draw();
  EXPECT_EQ(body.r, 255);
  EXPECT_EQ(body.g, 0);
  EXPECT_EQ(hand.g, 255) << "white";

  // The tint multiplies each slot colour: red (1, 0, 0) times blue (0, 0, 1) leaves black, and the
  // white hand becomes blue.
  player->color = {0, 0, 1, 1};
  std::tie(body, hand) = draw();
  EXPECT_EQ(body.r, 0) << "red tinted blue is black";
  EXPECT_EQ(hand.b, 255);
  EXPECT_EQ(hand.r, 0);

  player->color = {1, 1, 1, 1};
  player->SetAnimation(0, "Shoot", false);
  h.Step(8);  // the body ends half-transparent blue, the arm turned to point along x
  // Half of 255 is 127.5, hence the tolerance. The hand is now centred on (35, 20) in the world,
  // pixel (35, 40), clear of the one being read.
  std::tie(body, hand) = draw();
  EXPECT_NEAR(body.b, 128, 2);
  EXPECT_EQ(hand.g, 0) << "the hand has moved away";

  player->color = {1, 1, 1, 0};
  {
    test::Canvas canvas(60, 60);
    DrawList list(canvas.PixelView());
    player->Draw(list);
    // Checks the list and not the pixels, because a transparent item that was still queued would
    // leave the same picture.
    EXPECT_TRUE(list.items().empty()) << "a fully transparent tint draws nothing";
  }
  player->color = {1, 1, 1, 1};

  // The render walk gives every renderer the fade of the alpha groups above it.
  auto* group = figure->AddComponent<AlphaGroup>();
  test::Canvas canvas(60, 60);
  DrawList list(canvas.PixelView());
  BuildDrawList(h.engine(), list);
  EXPECT_FALSE(list.items().empty());
  group->alpha = 0;
  // Emptied first, so that the items of the walk before cannot be taken for those of the faded
  // one.
  list.Clear();
  BuildDrawList(h.engine(), list);
  EXPECT_TRUE(list.items().empty());
}

TEST(SkeletonScene, SkeletonsShowInTheWorldAndInTheUiWhereAlphaGroupsFadeThem) {
  Harness h(test::FixtureOptions(0.05));
  ASSERT_TRUE(h.Boot("AnimatedScene"));
  // 40 pixels a world unit, the origin at (100, 200); one canvas unit a pixel.
  OffscreenTarget target(200, 400);
  ASSERT_TRUE(target.ok());
  h.Step();
  using Rgba = std::array<uint8_t, 4>;
  const Rgba red{255, 0, 0, 255}, black{0, 0, 0, 255};
  // Pixel (60, 160) is 40 left of and 40 above the origin at (100, 200), so world point (-1, 1).
  EXPECT_EQ(target.Pixel(60, 160), red) << "the world figure's body";
  EXPECT_EQ(target.Pixel(150, 280), red) << "the UI figure's body, 20 canvas units up";
  // A quarter of the fade has passed, which leaves 0.75 * 255 = 191.
  EXPECT_NEAR(target.Pixel(50, 280)[0], 191, 2) << "the fading figure, 0.05 s into 0.2 s";
  EXPECT_EQ(target.Pixel(150, 320), black) << "below the UI figure's feet";
  // Six frames in all are 0.3 s, longer than the 0.2 s fade.
  h.Step(5);
  EXPECT_EQ(target.Pixel(50, 280), black) << "faded out with its panel";
  EXPECT_EQ(target.Pixel(150, 280), red);
}

TEST(SkeletonPlayerWake, StartsItsAnimationUnlessCodeSetTheTrackFirst) {
  Harness h(test::FixtureOptions());
  for (bool codeFirst : {false, true}) {
    GameObject* go = GameObject::Create("Figure");
    // Switched off before the component is added, so its fields can be filled in before it wakes.
    // Activation below then starts the animation without a step.
    go->SetActive(false);
    auto* p = go->AddComponent<SkeletonPlayer>();
    p->skeleton = "skeletons/TestFigure";
    p->animation = "idle";
    if (codeFirst)
      p->SetAnimation(0, "Shoot", false);
    go->SetActive(true);
    EXPECT_EQ(p->CurrentAnimation(0), codeFirst ? "Shoot" : "idle");
    EXPECT_EQ(p->GetCurrent(0)->loop, !codeFirst);
  }
}

TEST(SkeletonData, SetupPoseFollowsTheBoneChain) {
  Harness h(test::FixtureOptions());
  auto data = SkeletonData::Load("skeletons/TestFigure");
  ASSERT_TRUE(data);
  EXPECT_EQ(data, SkeletonData::Load("skeletons/TestFigure")) << "read once and shared";
  SkeletonPose pose;
  pose.SetToSetup(*data);
  // World matrices are built from the local values that SetToSetup wrote, so the order of the two
  // calls matters.
  pose.UpdateWorld(*data);
  Vec3 hand = pose.world()[data->FindBone("arm")].Point({0.5f, 0, 0});
  EXPECT_NEAR(hand.x, 1.0f, 1e-5);
  EXPECT_NEAR(hand.y, 1.5f, 1e-5);
  EXPECT_EQ(pose.slotColors()[0], (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(data->FindAnimation("idle")->duration, 1.0f);
  EXPECT_FLOAT_EQ(data->FindAnimation("wave")->duration, 0.3f);
}

TEST(SkeletonData, TheDemoCharacterIdlesAndShoots) {
  Harness h;
  auto data = SkeletonData::Load("skeletons/demo_character");
  ASSERT_TRUE(data);
  ASSERT_TRUE(data->FindAnimation("idle"));
  const SkeletonClip* shoot = data->FindAnimation("Shoot");
  ASSERT_TRUE(shoot);
  // Exactly one, because a listener such as the shooter's above fires once for each event.
  ASSERT_EQ(shoot->events.size(), 1u);
  EXPECT_EQ(shoot->events[0].name, "Shoot");
}

TEST(SkeletonData, UnusableFilesAreRefusedWithAReason) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // Each text breaks one rule and is paired with a fragment of the message it must give. In the
  // first, parent "b" exists but stands after its child; in the eighth, an event at 0.5 s lies
  // beyond a duration of 0.1 s.
  const Case cases[] = {
      {R"({"bones": [{"name": "a", "parent": "b"}, {"name": "b"}]})", "not listed before"},
      {R"({"bones": [{"name": "a"}, {"name": "a"}]})", "name of its own"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "x"}]})", "no bone 'x'"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a",
          "sprite": {"shape": "polygon", "points": [[0, 0], [1, 0]]}}]})",
       "3 points"},
      {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a",
          "sprite": {"shape": "star"}}]})",
       "unknown value 'star'"},
      {R"({"animations": [{"name": "x", "bones": [{"bone": "nope"}]}]})", "no bone 'nope'"},
      {R"({"animations": [{"name": "x"}, {"name": "x"}]})", "name of its own"},
      {R"({"animations": [{"name": "x", "duration": 0.1, "events": [{"time": 0.5, "name": "e"}]}]})",
       "after the end"},
      {R"({"bones": [{"name": "a", "rotation": "90"}]})", "expected a number"},
      {R"(not json)", "malformed"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(SkeletonData::Parse(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << " -> " << error;
  }
}

TEST(SkeletonData, AMissingSkeletonIsReportedOnceAndPlaysNothing) {
  Harness h;
  Log::Capture log;
  auto* a = GameObject::Create("A")->AddComponent<SkeletonPlayer>();
  auto* b = GameObject::Create("B")->AddComponent<SkeletonPlayer>();
  a->skeleton = b->skeleton = "skeletons/NoSuchFigure";
  EXPECT_EQ(a->data(), nullptr);
  EXPECT_EQ(b->data(), nullptr);
  // Both players ask for the same missing file, and only the first request writes a line. The
  // refused SetAnimation below adds its own.
  EXPECT_EQ(log.lines().size(), 1u);
  EXPECT_FALSE(a->SetAnimation(0, "idle", true));
  EXPECT_EQ(log.lines().size(), 2u);
  // A player without data must also get through ordinary frames.
  h.Step(3);
}

}  // namespace
}  // namespace ink
