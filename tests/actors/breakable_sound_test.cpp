/*
 * Boots the shipped game and checks which clips breakables, fans and springs play. The objects are
 * built by hand and their contact handlers called directly, while an installed recorder lists the
 * clip names played on "SoundOther". Each test clears the recorder right before the contacts, so
 * sounds from the boot or the setup are not counted.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "actors/breakables.h"
#include "actors/force_zones.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "platform/audio/audio_recorder.h"
#include "platform/base/layers.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"

namespace ink {
namespace {

int Count(const std::vector<std::string>& played, const std::string& clip) {
  return static_cast<int>(std::count(played.begin(), played.end(), clip));
}

/// The shipped game booted to its menu, so that the shipped sound controller plays.
class ShippedSounds : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(h.Boot("Loading"));
    // The sound controller is checked only after the level data has loaded; a failed ASSERT here
    // keeps the test body from running.
    ASSERT_TRUE(h.RunUntil([] { return DataParam::loadDoneLevel; }, 600));
    ASSERT_TRUE(MusicController::instance);
  }

  Harness h;
  // Declared after the harness, so it is installed once the harness exists.
  AudioRecorder& recorder = AudioRecorder::Install();
};

TEST_F(ShippedSounds, ARockCracksThenBreaksTheSlabWithTheLevelsWinJingleWhenItSaysSo) {
  for (bool playSound : {false, true}) {
    test::PlayingLevel stage;
    stage.level->indexSoundFinishToWin = 1;
    GameObject* go = GameObject::Create("Break");
    auto* slab = go->AddComponent<BreakObj>();
    slab->type = ObjectController::TYPE::BREAK;
    slab->killByRock = true;
    // Two hits are needed: the first takes the count to 1 and cracks the slab, the second takes it
    // to 0 and breaks it. Each clip is therefore expected once.
    slab->countBreak = 2;
    slab->playSound = playSound;
    slab->ActiveMe();
    GameObject* rock = GameObject::Create("Rock");
    Collision2D hit;
    hit.gameObject = rock;
    recorder.Clear();
    slab->OnCollisionEnter2D(hit);
    slab->OnCollisionEnter2D(hit);
    std::vector<std::string> played = recorder.Played("SoundOther");
    EXPECT_EQ(Count(played, "crack"), 1) << playSound;
    EXPECT_EQ(Count(played, "break"), 1) << playSound;
    EXPECT_EQ(Count(played, MusicController::instance->finishToWinCl[1]), playSound ? 1 : 0);
  }
  // The recorder only reports names, so this separately checks that a sound file exists for each
  // clip.
  for (const char* clip : {"crack", "break", "fan", "bounce"})
    EXPECT_TRUE(Resources::Locate(std::string("sounds/") + clip, {".ogg", ".wav"})) << clip;
}

TEST_F(ShippedSounds, AFanBlowsAndASpringKicksWithTheirClips) {
  test::PlayingLevel stage;
  auto* fan = GameObject::Create("Fan")->AddComponent<FanObj>();
  fan->canActive = true;
  auto* zone = GameObject::Create("Zone")->AddComponent<FanDir>();
  // The line enters the zone, not the fan; this link leads from the zone to the fan.
  zone->myFan = fan;
  auto* spring = GameObject::Create("Spring")->AddComponent<BoucingObj>();
  spring->canActive = true;
  GameObject* line = GameObject::Create("Drawing0");
  line->SetTag("OnDraw");
  line->SetLayer(Layers::kDrawing);
  line->AddComponent<Rigidbody2D>();
  auto* collider = line->AddComponent<CircleCollider2D>();
  recorder.Clear();
  zone->OnTriggerEnter2D(collider);
  spring->OnTriggerEnter2D(collider);
  std::vector<std::string> played = recorder.Played("SoundOther");
  EXPECT_EQ(Count(played, "fan"), 1);
  EXPECT_EQ(Count(played, "bounce"), 1);
}

}  // namespace
}  // namespace ink
