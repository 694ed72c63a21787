/*
 * Drives the game's MusicController in the "Sound" fixture scene and reads the outcome from an
 * AudioRecorder, which keeps the events of each named source. Each test builds its own Game, calls
 * the controller directly, then compares the clips that were played with those that were heard,
 * the stops and the volumes. Settings come from the saved record, and the guard for the win jingle
 * is the static DataParam::playSoundWin.
 */
#include "audio/music_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/vibration.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/audio/haptics.h"
#include "platform/base/log.h"
#include "platform/services/analytics.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui_controls.h"
#include "support/fixtures.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

using Clips = std::vector<std::string>;

/// The sound scene of the fixtures (a persistence controller and the game's sound controller)
/// booted on a saved record, with every sound recorded.
struct Game {
  // The order matters: the record must be in the store before Boot for the scene to start with it,
  // and the recorder must be installed by then to catch sounds made while booting. An empty
  // savedata stores nothing. The controller is looked up last and stays null if the scene made
  // none, so tests assert mc before using it.
  explicit Game(const std::string& savedata = {}) {
    if (!savedata.empty())
      h.store().SetString(DataParam::SAVEDATA, savedata);
    rec = &AudioRecorder::Install();
    booted = h.Boot("Sound");
    h.Step();
    mc = MusicController::instance.get();
  }
  Harness h{test::FixtureOptions()};
  AudioRecorder* rec = nullptr;
  MusicController* mc = nullptr;
  bool booted = false;
};

// Counts the stop events of one source, found by its name.
int StopsOf(const AudioRecorder& rec, const std::string& source) {
  return static_cast<int>(
      std::count_if(rec.events().begin(), rec.events().end(), [&](const AudioEvent& e) {
        return e.kind == AudioEvent::Kind::kStop && e.source == source;
      }));
}

TEST(MusicController, SoundAndMusicSettingsSilenceOnlyTheirOwnSources) {
  struct Case {
    const char* savedata;
    bool musicHeard;
    bool effectsHeard;
  };
  // A key that is absent counts as false: the third record says nothing of offsound, and the
  // effects are heard.
  const Case cases[] = {{R"({"offsound":false})", true, true},
                        {R"({"offsound":true})", true, false},
                        {R"({"offmusic":true})", false, true},
                        {R"({"offmusic":true,"offsound":true})", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.savedata);
    Game g(c.savedata);
    ASSERT_TRUE(g.mc);
    g.mc->PlaySoundBG(true, 0);
    g.mc->SoundClickButton();
    g.mc->SoundRock();
    g.mc->PlaySoundFinishToLose(true, 0);
    // Muted sources still play, silently.
    EXPECT_EQ(g.rec->Played("Music"), Clips{"music_menu"});
    // Played lists muted clips too, Heard leaves them out. With offsound set, this source has
    // played two clips and Heard gives none.
    EXPECT_EQ(g.rec->Played("SoundOther"), (Clips{"rock", "jingle_lose_0"}));
    EXPECT_EQ(g.rec->Heard("Music"), c.musicHeard ? Clips{"music_menu"} : Clips{});
    EXPECT_EQ(g.rec->Heard("SoundBtnClick"), c.effectsHeard ? Clips{"click"} : Clips{});
    EXPECT_EQ(g.rec->Heard("SoundOther"),
              c.effectsHeard ? (Clips{"rock", "jingle_lose_0"}) : Clips{});
  }
}

TEST(MusicController, MuteAllHoldsUntilTheSettingsAreAppliedAgain) {
  // Starting with effects off and music on shows that applying the settings reads the record:
  // afterwards the music is back and the effects stay muted.
  Game g(R"({"offsound":true})");
  ASSERT_TRUE(g.mc);
  g.mc->PlaySoundBG(true, 1);
  g.mc->MuteAllMusic();
  g.mc->MuteAllSound();
  EXPECT_TRUE(g.mc->music->mute() && g.mc->soundOther->mute() && g.mc->soundBtnClick->mute());
  g.mc->ChangeSettingMusic();
  g.mc->ChangeSettingSound();
  EXPECT_FALSE(g.mc->music->mute());
  EXPECT_TRUE(g.mc->soundOther->mute() && g.mc->soundBtnClick->mute());

  // The settings popup flips the switch, then applies it.
  Datacontroller::instance->saveData.offsound = false;
  // The switch must be flipped before this call, which is what carries the new value to the
  // sources.
  g.mc->ChangeSettingSound();
  g.mc->SoundSaw();
  g.mc->SoundClickButton();
  EXPECT_EQ(g.rec->Heard("SoundOther"), Clips{"saw"});
  EXPECT_EQ(g.rec->Heard("SoundBtnClick"), Clips{"click"});
  EXPECT_EQ(StopsOf(*g.rec, "Music"), 0) << "muting never stops the music";
}

TEST(MusicController, WinJinglePlaysOncePerLevelAndLoseJingleEveryTime) {
  Game g;
  ASSERT_TRUE(g.mc);
  Log::Capture log;
  g.mc->PlaySoundFinishToWin(true, 1);
  // Ignored although the index differs: the first win jingle set playSoundWin. The lose jingle has
  // no such guard, so four calls give three clips.
  g.mc->PlaySoundFinishToWin(true, 0);
  g.mc->PlaySoundFinishToLose(true, 2);
  g.mc->PlaySoundFinishToLose(true, 2);
  EXPECT_EQ(g.rec->Played(), (Clips{"jingle_win_1", "jingle_lose_2", "jingle_lose_2"}));
  EXPECT_TRUE(DataParam::playSoundWin);
  // The next level's play scene clears the guard.
  DataParam::playSoundWin = false;
  // Index 0, refused above, plays once the guard is cleared.
  g.mc->PlaySoundFinishToWin(true, 0);
  EXPECT_EQ(g.rec->Played().back(), "jingle_win_0");
  EXPECT_TRUE(log.lines().empty());
}

TEST(MusicController, NegativeJingleIndexIsNoJingleAndOtherBadIndicesAreReported) {
  Game g;
  ASSERT_TRUE(g.mc);
  Log::Capture log;
  // For a jingle, -1 plays nothing, logs nothing and leaves the win guard unset.
  g.mc->PlaySoundFinishToLose(true, -1);
  g.mc->PlaySoundFinishToWin(true, -1);
  EXPECT_TRUE(g.rec->Played().empty());
  EXPECT_FALSE(DataParam::playSoundWin);
  EXPECT_TRUE(log.lines().empty()) << "a level without a jingle is not an error";

  MusicController* mc = g.mc;
  // The jingle and track indices are one past the last clip, except for the -1 given to
  // PlaySoundBG, which is an error there and not a way to ask for silence.
  const std::function<void()> bad[] = {
      [mc] { mc->PlaySoundFinishToWin(true, 2); },
      [mc] { mc->PlaySoundFinishToLose(true, 3); },
      [mc] { mc->PlaySoundBG(true, 2); },
      [mc] { mc->PlaySoundBG(true, -1); },
      [mc] {
        // With the list empty there is no clip to pick, which is reported like a bad index.
        mc->popupWinCl.clear();
        mc->PlaySoundWinPopUp(true);
      },
  };
  for (size_t i = 0; i < std::size(bad); ++i) {
    // Cleared for each case, so the single line counted below belongs to that call.
    log.Clear();
    bad[i]();
    EXPECT_EQ(log.lines().size(), 1u) << "case " << i;
  }
  EXPECT_TRUE(g.rec->Played().empty());
  EXPECT_FALSE(DataParam::playSoundWin) << "a jingle that did not start does not count";
}

TEST(MusicController, PopupJingleDucksTheMusicUntilTheNextBackgroundTrack) {
  Game g;
  ASSERT_TRUE(g.mc);
  g.mc->PlaySoundBG(true, 1);
  EXPECT_FLOAT_EQ(g.mc->music->volume(), 1);
  g.mc->PlaySoundWinPopUp(true);
  EXPECT_FLOAT_EQ(g.mc->music->volume(), 0.3f);
  Clips other = g.rec->Played("SoundOther");
  ASSERT_EQ(other.size(), 1u);
  // The popup may pick any clip of its list, so the test asks for membership and not for a name.
  EXPECT_NE(std::find(g.mc->popupWinCl.begin(), g.mc->popupWinCl.end(), other[0]),
            g.mc->popupWinCl.end());
  EXPECT_EQ(g.rec->Played("Music"), Clips{"music_play"}) << "the music is not restarted";

  // None of these four calls brings the volume back: not an effect, not the stops, not the popup
  // call with false. Only the next PlaySoundBG does.
  g.mc->SoundCountTime();
  g.mc->StopAllSound();
  g.mc->StopAllMusic();
  g.mc->PlaySoundWinPopUp(false);
  EXPECT_FLOAT_EQ(g.mc->music->volume(), 0.3f);
  g.mc->PlaySoundBG(true, 0);
  EXPECT_FLOAT_EQ(g.mc->music->volume(), 1);
  // The play event itself carries volume 1, so the volume is restored before the track starts and
  // its opening is not ducked.
  const AudioEvent& start = g.rec->events().back();
  EXPECT_EQ(start.kind, AudioEvent::Kind::kPlay);
  EXPECT_EQ(start.clip, "music_menu");
  EXPECT_FLOAT_EQ(start.volume, 1);
}

TEST(MusicController, EffectsOverlapTheJingleAndStopsReachOnlyTheirSource) {
  Game g;
  ASSERT_TRUE(g.mc);
  g.mc->PlaySoundBG(true, 0);
  // The jingle becomes the source's clip; the effects after it are layered on the same source
  // without replacing it.
  g.mc->PlaySoundFinishToWin(true, 0);
  g.mc->SoundRock();
  g.mc->SoundSaw();
  g.mc->SoundJumpPortal();
  g.mc->SoundWinLoseObj(true);
  g.mc->SoundWinLoseObj(false);
  g.mc->SoundCountTime();
  EXPECT_EQ(g.rec->Played("SoundOther"),
            (Clips{"jingle_win_0", "rock", "saw", "portal", "sting_win", "sting_lose", "tick"}));
  EXPECT_EQ(g.mc->soundOther->clip(), "jingle_win_0") << "one-shots keep the source's clip";

  g.mc->StopAllSound();
  EXPECT_GT(StopsOf(*g.rec, "SoundOther"), 0);
  EXPECT_EQ(StopsOf(*g.rec, "Music"), 0);
  g.mc->StopAllMusic();
  EXPECT_EQ(StopsOf(*g.rec, "Music"), 1);
  // StopAllSound leaves the click source alone, so a button's click is not cut off.
  EXPECT_EQ(StopsOf(*g.rec, "SoundBtnClick"), 0);
}

TEST(MusicController, ClickSendsTheFunnelEventOnlyDuringTheFirstRun) {
  struct Case {
    int session;
    const char* selected;  // nullptr: no control selected
    std::vector<RecordingAnalytics::Event> events;
  };
  // Only session 1 sends the event; 0 and 2 send none. The parameter ends with the name of the
  // selected object, or with none when nothing is selected.
  const Case cases[] = {
      {1,
       "BtnPlay",
       {{"flow_first_open", {{"flow_first_open_para", "flow_click_button_BtnPlay"}}}}},
      {1, nullptr, {{"flow_first_open", {{"flow_first_open_para", "flow_click_button_none"}}}}},
      {2, "BtnPlay", {}},
      {0, "BtnPlay", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.session);
    Game g(R"({"session":)" + std::to_string(c.session) + "}");
    ASSERT_TRUE(g.mc);
    EventController::servicesInitDone = true;
    // Installed after the boot, so the exact comparison below sees only what the click sends.
    auto analytics = Analytics::InstallRecorder();
    // The selection is set in the null case too, so that nothing selected earlier can count.
    EventSystem::SetSelectedGameObject(c.selected ? g.h.Find(c.selected) : nullptr);
    g.mc->SoundClickButton();
    EXPECT_EQ(g.rec->Heard("SoundBtnClick"), Clips{"click"});
    EXPECT_EQ(analytics->events(), c.events);
  }
}

TEST(MusicController, OneControllerLivesThroughSceneLoadsAndTheMusicPlaysOn) {
  Game g;
  ASSERT_TRUE(g.mc);
  g.mc->PlaySoundBG(true, 0);
  // Cleared once the music has started, so whatever is recorded from here on comes from the scene
  // load.
  g.rec->Clear();
  ASSERT_TRUE(g.h.engine().LoadScene("Sound"));
  // The frames run before the count, to let the new scene's copy remove itself.
  g.h.Step(2);
  // The same address as before the load: the surviving controller is the first one, so pointers to
  // it stay valid.
  EXPECT_EQ(MusicController::instance.get(), g.mc);
  int controllers = 0;
  for (const auto& go : g.h.engine().objects())
    if (go && go->GetComponent<MusicController>())
      ++controllers;
  EXPECT_EQ(controllers, 1) << "the copy in the new scene destroyed itself";
  EXPECT_TRUE(g.rec->events().empty()) << "the music was neither stopped nor restarted";
}

TEST(Vibration, PulsesUnlessVibrationIsOff) {
  Game g;
  ASSERT_TRUE(Datacontroller::instance);
  int pulses = 0;
  Haptics::SetPulseRecorderForTests([&] { ++pulses; });
  VibrateUnlessOff();
  EXPECT_EQ(pulses, 1);
  // The switch is read at each call, so unlike the sound settings it needs no step to apply it.
  Datacontroller::instance->saveData.offvibra = true;
  VibrateUnlessOff();
  EXPECT_EQ(pulses, 1);
}

}  // namespace
}  // namespace ink
