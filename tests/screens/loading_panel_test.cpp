/*
 * Boots a small fixture scene holding a loading panel and checks two things: when the panel lets
 * the next scene in, and which loading screen starts the menu music. The tests drive the engine
 * frame by frame and set DataParam::loadDoneLevel by hand, which stands for the catalogue having
 * arrived. The panel and the scene's name are looked up anew on each call, since a scene change
 * replaces both.
 */
#include "screens/loading_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_param.h"
#include "platform/audio/audio_recorder.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

// The fixture's intro lasts 0.5 s: 30 frames at 60 a second, plus one for its completion.
constexpr int kIntroFrames = 31;

struct LoadingScene {
  LoadingScene() {
    // Installed before Boot, so that music started while the scene comes up is recorded too.
    rec = &AudioRecorder::Install();
    booted = h.Boot("ScreensLoading");
  }
  std::string scene() { return h.engine().activeScene().name(); }
  LoadingPanel* panel() {
    GameObject* go = h.Find("Canvas/Loading");
    return go ? go->GetComponent<LoadingPanel>() : nullptr;
  }
  Harness h{test::FixtureOptions()};
  AudioRecorder* rec = nullptr;
  bool booted = false;
};

TEST(LoadingPanel, HoldsTheNextSceneUntilTheCatalogueAndTheIntroAreBothDone) {
  for (bool catalogueFirst : {true, false}) {
    SCOPED_TRACE(catalogueFirst ? "catalogue first" : "intro first");
    LoadingScene s;
    ASSERT_TRUE(s.booted);
    s.h.Step();
    ASSERT_TRUE(s.panel());
    ASSERT_TRUE(s.panel()->currentLoadingOperation);
    EXPECT_FALSE(s.panel()->currentLoadingOperation->allowSceneActivation);

    if (catalogueFirst) {
      DataParam::loadDoneLevel = true;
      // With the single step above this makes 27 frames, short of the intro's 31; the 6 steps
      // after the checks bring it to 33.
      s.h.Step(kIntroFrames - 5);
      EXPECT_FALSE(s.panel()->endAnim);
      EXPECT_EQ(s.scene(), "ScreensLoading");
      s.h.Step(6);
    } else {
      s.h.Step(kIntroFrames + 60);
      EXPECT_TRUE(s.panel()->endAnim);
      EXPECT_EQ(s.scene(), "ScreensLoading");  // the catalogue never came: held, no time-out
      DataParam::loadDoneLevel = true;
      s.h.Step(2);
    }
    EXPECT_EQ(s.scene(), "ScreensArrived");
  }
}

TEST(LoadingPanel, OnlyTheFirstLoadingScreenOfTheRunStartsTheMenuMusic) {
  LoadingScene s;
  ASSERT_TRUE(s.booted);
  s.h.Step();
  EXPECT_TRUE(DataParam::opengamebegin);
  EXPECT_EQ(s.rec->Played("Music"), std::vector<std::string>{"music_menu"});
  EXPECT_TRUE(s.panel()->musicController);

  DataParam::loadDoneLevel = true;
  s.h.Step(kIntroFrames + 1);
  ASSERT_EQ(s.scene(), "ScreensArrived");
  // The arrived scene's loading screen has no intro: it waits for nothing but the catalogue.
  Log::Capture capture;
  s.h.Find("Canvas/Loading")->SetActive(true);
  // The catalogue flag is still set from the first half, so two frames are enough to change scene.
  s.h.Step(2);
  EXPECT_TRUE(capture.Contains("no intro animation"));
  EXPECT_EQ(s.scene(), "ScreensLoading");
  // The recorder has run since boot, so a second start of the music would show as a second entry.
  EXPECT_EQ(s.rec->Played("Music"), std::vector<std::string>{"music_menu"});
}

}  // namespace
}  // namespace ink
