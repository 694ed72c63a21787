/*
 * Drops a ball, calls the sound controller directly or moves a simulated touch, then compares the
 * recorded audio events with the sounds and volumes expected. Each test builds its own Table,
 * which installs the recorder, boots the scene and keeps pointers to the objects the tests move.
 * Stepping the harness lets physics, drawing and sound run, and the recorder's events are then
 * filtered by their source: "SoundOther" for hits, "Pen" for the drawing loop. Played also lists
 * muted clips while Heard leaves them out, which is how the sound switch is told apart from a
 * sound that was not started.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/impact_gate.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "drawing/drawing_manager.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/storage/settings_store.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using Clips = std::vector<std::string>;

/// Feeds the drawing manager every frame, as the play scene does while drawing is allowed.
class PenDriver : public Component {
  INK_COMPONENT(PenDriver)
 public:
  Ref<DrawingManager> manager;
  void Update() override {
    // The component is added to its object before the manager is set, so the reference can still
    // be empty.
    if (manager)
      manager->OnUpdate();
  }
};

/// A ground, a heavy plank lying on it, a ball with its hit sound, a drawing manager and the
/// game's sound controller, with every sound recorded.
struct Table {
  // Saved data and recorder are in place before the boot, so the scene starts with both. A
  // constructor cannot use ASSERT, so a failed boot leaves booted false and ball and plank null;
  // tests must check booted before they touch either.
  explicit Table(const std::string& savedata = {}) {
    if (!savedata.empty())
      h.store().SetString(DataParam::SAVEDATA, savedata);
    rec = &AudioRecorder::Install();
    booted = h.Boot("SoundPlay");
    if (!booted)
      return;
    ball = h.Find("Ball")->GetComponent<Rigidbody2D>();
    plank = h.Find("Plank");
    auto* manager = h.Find("DrawingManager")->GetComponent<DrawingManager>();
    GameObject::Create("Driver")->AddComponent<PenDriver>()->manager.Reset(manager);
    // One frame passes with the driver in place before a test begins to act.
    h.Step();
  }
  // Touches are given to the harness in screen points, while the tests think in world units.
  Vec2 Screen(Vec2 world) const { return Camera::main()->WorldToScreenPoint(Vec3(world)).xy(); }
  /// The clips of the hits heard, with the volume each started at.
  std::vector<std::pair<std::string, float>> Hits() const {
    std::vector<std::pair<std::string, float>> hits;
    // Muted one-shots are dropped here, so a test that wants to see them has to ask the recorder's
    // Played instead.
    for (const AudioEvent& e : rec->events())
      if (e.kind == AudioEvent::Kind::kOneShot && e.source == "SoundOther" && !e.muted)
        hits.emplace_back(e.clip, e.volume);
    return hits;
  }
  // The pointers lead to events the recorder holds, so the tests ask for a new list after stepping
  // instead of keeping an old one.
  std::vector<const AudioEvent*> PenEvents() const {
    std::vector<const AudioEvent*> pen;
    for (const AudioEvent& e : rec->events())
      if (e.source == "Pen")
        pen.push_back(&e);
    return pen;
  }

  // Draw counts 0.02 s for each Step, the same number as here; change one without the other and
  // its speeds are no longer world units a second.
  Harness h{test::FixtureOptions(0.02)};
  AudioRecorder* rec = nullptr;
  Rigidbody2D* ball = nullptr;
  GameObject* plank = nullptr;
  bool booted = false;
};

TEST(ImpactSound, AHitOnTheLineOrTheGroundSoundsAsHardAsItIs) {
  // The last two cases have the same drop and differ just in the plank's tag, so the tag alone
  // decides whether the hit is heard.
  struct Case {
    const char* what;
    float x;           // over the plank or over bare ground
    float dropHeight;  // of the ball's bottom above what it lands on
    const char* plankTag;
    bool heard;
  };
  const Case cases[] = {
      {"set down gently on the ground", 6, 0.01f, "Untagged", false},
      {"dropped on the ground", 6, 1, "Untagged", true},
      {"dropped high on the ground", 6, 4, "Untagged", true},
      {"dropped on a line", 0, 1, "OnDraw", true},
      {"dropped on another moving thing", 0, 1, "Untagged", false},
  };
  const float plankTop = -3.0f, groundTop = -3.5f, radius = 0.3f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Table t;
    ASSERT_TRUE(t.booted);
    t.plank->SetTag(c.plankTag);
    // An x of 0 means the plank; the other cases use x = 6, over bare ground.
    float floor = c.x == 0 ? plankTop : groundTop;
    // The position is the ball's centre, so its radius is added: a drop of 1 onto the ground
    // starts at -3.5 + 0.3 + 1 = -2.2.
    t.ball->SetPosition({c.x, floor + radius + c.dropHeight});
    t.h.StepSeconds(2);
    auto hits = t.Hits();
    if (!c.heard) {
      EXPECT_TRUE(hits.empty()) << hits.size() << " hits";
      continue;
    }
    ASSERT_EQ(hits.size(), 1u) << "a ball that lands and stays is heard once";
    EXPECT_EQ(hits[0].first, "impact_ball");
    // Free fall gives v = sqrt(2gh): a drop of 1 lands at about 4.43 and a drop of 4 at about
    // 8.86. The tolerance below leaves room for a fall simulated in steps, which need not land at
    // exactly this speed.
    float speed = std::sqrt(2 * 9.81f * c.dropHeight);
    EXPECT_NEAR(hits[0].second, ImpactVolume(speed), 0.1f) << "landing at " << speed;
  }
}

TEST(ImpactSound, ObeysTheSoundSwitch) {
  Table t(R"({"offsound":true})");
  ASSERT_TRUE(t.booted);
  // The ball's bottom starts at -0.3 and falls 3.2 to the ground, landing at about 7.9. That is
  // faster than the audible drop of 1 in the test above, so the silence must come from the switch
  // and not from a soft hit.
  t.ball->SetPosition({6, 0});
  t.h.StepSeconds(2);
  EXPECT_TRUE(t.Hits().empty());
  EXPECT_EQ(t.rec->Played("SoundOther"), Clips{"impact_ball"}) << "played, muted";
}

TEST(ImpactSound, HitsCloseTogetherAreThinnedByTheController) {
  Table t;
  ASSERT_TRUE(t.booted);
  MusicController* mc = MusicController::instance.get();
  ASSERT_TRUE(mc);
  // The arguments are clip, speed and body. Two limits are at work: hits of different bodies at
  // one moment share a slot, and each body is also held for a while after its own sound. Body 2 is
  // refused now but plays 0.1 s later, so a refused hit does not hold its body. Body 1 is still
  // held after 0.1 s and free again after 0.3 s.
  mc->SoundImpact("impact_rock", 5, 1);
  mc->SoundImpact("impact_rock", 5, 2);  // the same moment: held off
  mc->SoundImpact("impact_rock", 0.5f, 3);
  t.h.StepSeconds(0.1);
  mc->SoundImpact("impact_rock", 0.5f, 3);  // too soft to hear: does not take the slot
  mc->SoundImpact("impact_bullet", 8, 1);   // body 1 is still held
  mc->SoundImpact("impact_ball", 8, 2);
  t.h.StepSeconds(0.2);
  mc->SoundImpact("impact_bullet", 10, 1);
  auto hits = t.Hits();
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].first, "impact_rock");
  EXPECT_EQ(hits[1].first, "impact_ball");
  EXPECT_EQ(hits[2].first, "impact_bullet");
  // Speeds 5 and 8 must give rising volumes, and speed 10 already reaches full volume.
  EXPECT_LT(hits[0].second, hits[1].second);
  EXPECT_FLOAT_EQ(hits[2].second, 1);
}

/// Draws from (-3, 2) to the right at `speed` world units a second for `seconds`, then lifts.
void Draw(Table& t, float speed, float seconds) {
  Vec2 at{-3, 2};
  t.h.TouchDown(t.Screen(at));
  // The press gets a frame of its own before the first move.
  t.h.Step();
  // Each pass moves the touch by one frame's distance: at speed 2 for 0.5 s that is about 25 moves
  // of 0.04, ending near x = -2.
  for (float s = 0; s < seconds; s += 0.02f) {
    at.x += speed * 0.02f;
    t.h.TouchMove(t.Screen(at));
    t.h.Step();
  }
  t.h.TouchUp(t.Screen(at));
  t.h.Step();
}

TEST(PenSound, PlaysWhileALineIsDrawnLouderWhenFasterAndStopsAfter) {
  float loudest[2] = {0, 0};
  const float speeds[2] = {2, 10};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(speeds[i]);
    Table t;
    ASSERT_TRUE(t.booted);
    EXPECT_TRUE(t.rec->Played("Pen").empty()) << "silent before the first stroke";
    Draw(t, speeds[i], 0.5f);
    auto pen = t.PenEvents();
    ASSERT_FALSE(pen.empty());
    EXPECT_EQ(t.rec->Heard("Pen"), Clips{"pen"}) << "one loop for the whole stroke";
    for (const AudioEvent* e : pen)
      loudest[i] = std::max(loudest[i], e->volume);
    // Lifted: the pen falls silent and stops, and stays stopped.
    t.h.StepSeconds(0.4);
    ASSERT_FALSE(t.PenEvents().empty());
    EXPECT_EQ(t.PenEvents().back()->kind, AudioEvent::Kind::kStop);
    // An unchanged count means that no pen event of any kind was recorded in the next half second,
    // so the loop neither restarted nor stopped twice.
    size_t after = t.PenEvents().size();
    t.h.StepSeconds(0.5);
    EXPECT_EQ(t.PenEvents().size(), after);
  }
  EXPECT_GT(loudest[0], 0.1f);
  EXPECT_GT(loudest[1], loudest[0] + 0.2f);
}

TEST(PenSound, StopsWhenTheGameIsHiddenMidStrokeAndResumesWithTheStroke) {
  Table t;
  ASSERT_TRUE(t.booted);
  Vec2 at{-3, 2};
  t.h.TouchDown(t.Screen(at));
  // The touch moves 0.1 a frame, which is 5 world units a second, and is not lifted between calls.
  auto move = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      at.x += 0.1f;
      t.h.TouchMove(t.Screen(at));
      t.h.Step();
    }
  };
  move(10);
  ASSERT_EQ(t.rec->Heard("Pen"), Clips{"pen"});
  // No frame is stepped between the pause and the check, so the stop has to happen within the
  // pause call itself.
  t.h.engine().SendApplicationPause(true);
  EXPECT_EQ(t.PenEvents().back()->kind, AudioEvent::Kind::kStop);
  t.h.engine().SendApplicationPause(false);
  move(10);
  // The second "pen" is a new start of the loop under the same touch, since the finger was not
  // lifted during the pause.
  EXPECT_EQ(t.rec->Heard("Pen"), (Clips{"pen", "pen"}));
}

TEST(PenSound, ObeysTheSoundSwitchAndItsChanges) {
  Table t(R"({"offsound":true})");
  ASSERT_TRUE(t.booted);
  Draw(t, 6, 0.3f);
  EXPECT_EQ(t.rec->Played("Pen"), Clips{"pen"});
  EXPECT_TRUE(t.rec->Heard("Pen").empty());
  t.h.StepSeconds(0.5);
  // The player turns the sound on in the settings: the next stroke is heard.
  Datacontroller::instance->saveData.offsound = false;
  // The saved flag has just been changed directly; this call has the controller take up the new
  // setting.
  MusicController::instance->ChangeSettingSound();
  Draw(t, 6, 0.3f);
  // One entry, though two strokes were drawn: the first was muted while it played and stays out of
  // the list.
  EXPECT_EQ(t.rec->Heard("Pen"), Clips{"pen"});
  MusicController::instance->MuteAllSound();
  EXPECT_TRUE(MusicController::instance->pen->mute());
}

}  // namespace
}  // namespace ink
