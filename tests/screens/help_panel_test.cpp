#include "screens/help_panel.h"

#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "platform/animation/skeleton_player.h"
#include "platform/audio/audio_recorder.h"
#include "platform/content/resources.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/services/ad_mediation_recorder.h"
#include "screens/menu_visit.h"
#include "screens/popup_properties.h"
#include "support/game/session_fixture.h"

namespace ink {
namespace {

using Clips = std::vector<std::string>;

/// A level being played in the session fixture, with the game's sound controller recorded.
class HelpPopup : public ::testing::Test {
 protected:
  HelpPopup() {
    rec = &AudioRecorder::Install();
    Instantiate(Resources::LoadTemplate("MusicController"));
    f.Steps(1);
    session = &f.Play(0);
    session->ChangeStageBegin();
  }

  /// Opens the popup with the help control, as the player does.
  HelpPanel* Open() {
    session->BtnHelp();
    rec->Clear();
    return session->helpPanel.get();
  }
  Clips Clicks() const { return rec->Heard("SoundBtnClick"); }

  test::SessionFixture f;
  AudioRecorder* rec = nullptr;
  GameController* session = nullptr;
};

TEST_F(HelpPopup, OpensLoopingOnceAndHoldsTheLevelUntilClosedWithAClick) {
  session->EndDrawFunc();
  HelpPanel* help = Open();
  ASSERT_TRUE(help);
  ASSERT_TRUE(help->sa);
  EXPECT_TRUE(help->IsShown());
  const TrackEntry* track = help->sa->GetCurrent(0);
  ASSERT_TRUE(track);
  EXPECT_EQ(track->animation, HelpPanel::kAnimation);
  EXPECT_TRUE(track->loop);

  EXPECT_TRUE(session->CheckPanelActive());
  int left = DataParam::countTimeResult;
  f.Steps(200);  // four seconds: longer than one pass of the animation
  EXPECT_EQ(DataParam::countTimeResult, left) << "the countdown waits while help is shown";
  EXPECT_GT(help->sa->GetCurrent(0)->completedLoops, 0) << "the animation loops";

  help->CloseMe();
  EXPECT_FALSE(help->IsShown());
  EXPECT_FALSE(session->CheckPanelActive());
  EXPECT_EQ(Clicks(), Clips{"click"});
  f.Steps(60);
  EXPECT_LT(DataParam::countTimeResult, left);

  // Shown again, it is the same popup and its animation starts over.
  EXPECT_EQ(Open(), help);
  EXPECT_TRUE(help->IsShown());
  EXPECT_EQ(help->sa->GetCurrent(0)->completedLoops, 0);
  EXPECT_FLOAT_EQ(help->sa->GetCurrent(0)->time, 0);
}

TEST_F(HelpPopup, WatchingOfflineOpensTheWarningOverTheStillOpenPopup) {
  HelpPanel* help = Open();
  ASSERT_TRUE(help);
  Web::SetReachableForTests(false);
  help->BtnWatch();
  ASSERT_TRUE(session->warningInternetPanel);
  EXPECT_TRUE(session->warningInternetPanel->IsShown());
  EXPECT_TRUE(help->IsShown());
  EXPECT_GT(session->warningInternetPanel->transform().GetSiblingIndex(),
            help->transform().GetSiblingIndex());
  EXPECT_EQ(Clicks(), Clips{"click"});

  session->warningInternetPanel->CloseMe();
  EXPECT_TRUE(help->IsShown());
  EXPECT_TRUE(session->CheckPanelActive());
}

/// The popup open in a level, with an ad controller on a recorded mediation service whose
/// rewarded video has loaded.
class HelpVideo : public HelpPopup {
 protected:
  HelpVideo() {
    sdk = AdMediationRecorder::Install();
    f.harness.engine().CreateObject("AdsController")->AddComponent<AdsController>();
    f.Steps(1);
    sdk->FireSdkInitialized();
    f.Steps(1);
    sdk->FireRewardedLoaded();
    f.Steps(1);
    help = Open();
  }
  /// Plays the shown video to its end or closes it early, then waits past the reward's delay.
  void Watch(bool toTheEnd) {
    sdk->FireRewardedDisplayed();
    if (toTheEnd)
      sdk->FireRewardReceived();
    sdk->FireRewardedHidden();
    f.harness.StepSeconds(0.2);
  }

  std::shared_ptr<AdMediationRecorder> sdk;
  HelpPanel* help = nullptr;
};

TEST_F(HelpVideo, WatchedToTheEndTheVideoClosesThePopupWithoutASound) {
  ASSERT_TRUE(help);
  help->BtnWatch();
  EXPECT_EQ(sdk->CallCount("ShowRewardedAd"), 1);
  EXPECT_EQ(AdsController::instance->nameEventVideo, HelpPanel::kVideoPlacement);
  // The click comes after the video has silenced the game.
  EXPECT_EQ(rec->Played("SoundBtnClick"), Clips{"click"});
  EXPECT_TRUE(help->IsShown()) << "open behind the video";
  rec->Clear();
  Watch(true);
  EXPECT_FALSE(help->IsShown());
  EXPECT_EQ(rec->Played("SoundBtnClick"), Clips{});
}

TEST_F(HelpVideo, OfflineClosedEarlyOrNotReadyTheVideoLeavesThePopupOpen) {
  ASSERT_TRUE(help);
  Web::SetReachableForTests(false);
  help->BtnWatch();
  EXPECT_EQ(sdk->CallCount("ShowRewardedAd"), 0);
  Web::SetReachableForTests(true);
  session->warningInternetPanel->CloseMe();

  help->BtnWatch();
  Watch(false);
  EXPECT_TRUE(help->IsShown());
  // The next video is still loading: the press only asks for one.
  int loads = sdk->CallCount("LoadRewardedAd");
  help->BtnWatch();
  EXPECT_EQ(sdk->CallCount("ShowRewardedAd"), 1);
  EXPECT_EQ(sdk->CallCount("LoadRewardedAd"), loads + 1);
  EXPECT_TRUE(help->IsShown());
}

TEST_F(HelpVideo, AVideoThatEndsAfterThePopupIsGoneRewardsNothing) {
  ASSERT_TRUE(help);
  help->BtnWatch();
  f.harness.engine().DestroyImmediate(help->gameObject());
  Watch(true);
  EXPECT_FALSE(session->helpPanel);
  EXPECT_EQ(Time::timeScale(), 1) << "the reward routine ran to its end";
}

/// The game as it starts, up to a level being played, with the help control shown.
struct PlayedLevel {
  PlayedLevel() {
    ok = v.booted;
    v.Tap("Canvas/Main/Play");
    ok = ok && v.Reach("GamePlay") &&
         v.h.RunUntil(
             [] {
               return GameController::instance &&
                      GameController::instance->state == GameController::STATE::PLAY;
             },
             600);
    if (ok)
      GameController::instance->btnHelp->SetActive(true);
  }
  test::MenuVisit v;
  bool ok = false;
};

TEST(HelpPopupInTheGame, TheHelpControlOpensItOverThePlaySceneAndItsButtonsWork) {
  PlayedLevel game;
  ASSERT_TRUE(game.ok);
  GameController& session = *GameController::instance;
  game.v.Tap("Canvas/Controls/Bottom/Help");
  HelpPanel* help = session.helpPanel.get();
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->IsShown());
  EXPECT_EQ(help->transform().parent(), &session.parentPopUp->transform());
  ASSERT_TRUE(help->sa && help->sa->data());
  EXPECT_EQ(help->sa->CurrentAnimation(0), HelpPanel::kAnimation);

  Web::SetReachableForTests(false);
  game.v.Tap(help->gameObject()->transform().Find("Card/Watch")->gameObject());
  ASSERT_TRUE(session.warningInternetPanel);
  EXPECT_TRUE(session.warningInternetPanel->IsShown());
  game.v.Tap(session.warningInternetPanel->transform().Find("Card/Ok")->gameObject());
  EXPECT_FALSE(session.warningInternetPanel->IsShown());
  EXPECT_TRUE(help->IsShown());
  Web::SetReachableForTests(true);

  game.v.Tap(help->gameObject()->transform().Find("Card/Close")->gameObject());
  EXPECT_FALSE(help->IsShown());
  EXPECT_FALSE(session.CheckPanelActive());
}

}  // namespace
}  // namespace ink
