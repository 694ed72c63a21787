/*
 * Boots the game until its level data is loaded and the music controller exists, then calls
 * FireShot directly and counts the clips the audio recorder heard.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "actors/shot.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "platform/audio/audio_recorder.h"
#include "platform/content/resources.h"
#include "platform/host/harness.h"
#include "shooter_stage.h"

namespace ink {
namespace {

TEST(ShotSound, EveryShotFiredPlaysTheShippedShotClip) {
  Harness h;
  AudioRecorder& recorder = AudioRecorder::Install();
  ASSERT_TRUE(h.Boot("Loading"));
  ASSERT_TRUE(h.RunUntil([] { return DataParam::loadDoneLevel; }, 600));
  ASSERT_TRUE(MusicController::instance);
  BulletObj* bullet = test::MakeBullet();
  // Drops whatever the boot played, so the count below covers the shots alone.
  recorder.Clear();
  ASSERT_NE(FireShot(bullet, nullptr), nullptr);
  ASSERT_NE(FireShot(bullet, nullptr), nullptr);
  // A null template returns null and must also stay silent: three calls, but two clips.
  EXPECT_EQ(FireShot(nullptr, nullptr), nullptr);
  std::vector<std::string> played = recorder.Played("SoundOther");
  EXPECT_EQ(std::count(played.begin(), played.end(), "shoot"), 2) << played.size();
  EXPECT_TRUE(Resources::Locate("sounds/shoot", {".ogg", ".wav"})) << "the clip ships";
}

}  // namespace
}  // namespace ink
