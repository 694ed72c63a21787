/*
 * Drives the app-open ad manager over recorded services: a test fires an SDK event, steps a frame
 * to deliver it, then reads the recorder's call list, the manager's public state and the log. The
 * set-up leaves one tier-1 load pending, so Fill() or Fail() can answer it straight away. The
 * first fill is normally shown at once as the open moment; tests about resuming switch
 * ConfigOpenApp off first, to keep the filled ad in hand. The manager's switches are static and
 * are set directly by the tests.
 */
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "ads/app_open_ad_launcher.h"
#include "ads/app_open_ad_manager.h"
#include "audio/music_controller.h"
#include "data/datacontroller.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_recorder.h"
#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/services/ad_mediation_recorder.h"
#include "platform/services/app_open_ads_recorder.h"
#include "support/fixtures.h"

namespace ink {
namespace {

// The first scene with the persistence, sound and ad controllers and the app-open launcher,
// each on a recorded service; the app-open SDK has reported that it is ready.
class AppOpenAdFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is replaced before the boot, so load times and later ages come from the same
    // clock. It is shared by the whole process, which is why TearDown has to put the system clock
    // back.
    Clock::SetForTests({1'800'000'000'000});
    mediation = AdMediationRecorder::Install();
    sdk = AppOpenAdsRecorder::Install();
    AudioRecorder::Install();
    // A fatal failure here makes the test framework skip the test body, so no test runs on a
    // half-booted scene.
    ASSERT_TRUE(h.Boot("AppOpen"));
    h.Step();
    mediation->FireSdkInitialized();
    sdk->FireInitialized();
    h.Step();
  }
  void TearDown() override { Clock::UseSystemClock(); }

  AppOpenAdManager& manager() { return AppOpenAdManager::Instance(); }
  // Pause and return are sent with no frame between them, and a show made on resume is already
  // counted when this returns.
  void Resume() {
    h.engine().SendApplicationPause(true);
    h.engine().SendApplicationPause(false);
  }
  // The pending load fills and the open moment shows it, or fails.
  void Fill() {
    sdk->FireLoaded();
    h.Step();
  }
  void Fail() {
    sdk->FireLoadFailed("no fill");
    h.Step();
  }
  void Presented() {
    sdk->FirePresented();
    h.Step();
  }
  void Dismissed() {
    sdk->FireDismissed();
    h.Step();
  }
  bool AllMuted() {
    MusicController& m = *MusicController::instance;
    return m.music->mute() && m.soundOther->mute() && m.soundBtnClick->mute();
  }

  // Declared before the harness, so it is capturing while the harness is built and is destroyed
  // after it.
  Log::Capture log;
  Harness h{test::FixtureOptions()};
  std::shared_ptr<AdMediationRecorder> mediation;
  std::shared_ptr<AppOpenAdsRecorder> sdk;
};

TEST_F(AppOpenAdFlow, StartInitialisesThenLoadsTierOneInPortraitWithTheLaunchersIds) {
  EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"Initialize", "Load tier-1 portrait"}));
  EXPECT_EQ(manager().ID_TIER_2, "tier-2");
  EXPECT_EQ(manager().tierIndex, 1);
  EXPECT_TRUE(log.Contains("====Start request Open App Ads Tier 1"));
}

// The address is taken before the same scene loads again, so a second launcher that took over the
// instance would show up as a different pointer, and one that merely started again as a second
// Initialize.
TEST_F(AppOpenAdFlow, ALaterLauncherCopyNeitherReplacesTheFirstNorStartsAgain) {
  AppOpenAdLauncher* first = AppOpenAdLauncher::instance.get();
  h.engine().LoadScene("AppOpen");
  h.Step(3);
  EXPECT_EQ(AppOpenAdLauncher::instance.get(), first);
  EXPECT_EQ(sdk->CallCount("Initialize"), 1);
}

// Tier 1 fails, so the index goes to 2 and tier 2 is requested; tier 2 fills, is shown, and the
// index goes back to 1 for the next round of loading.
TEST_F(AppOpenAdFlow, ATierThatFailsHandsOnToTheNextAndTheFirstToFillIsShownAtOpen) {
  Fail();
  EXPECT_EQ(manager().tierIndex, 2);
  EXPECT_TRUE(log.Contains("======Failed to load the ad. (reason: no fill), tier 1"));
  Fill();
  EXPECT_EQ(manager().tierIndex, 1);
  EXPECT_EQ(sdk->calls(), (std::vector<std::string>{"Initialize", "Load tier-1 portrait",
                                                    "Load tier-2 portrait", "Show tier-2"}));
  EXPECT_TRUE(manager().showFirstOpen);
  // Loaded in the frame just run.
  EXPECT_LT(Clock::UtcNow().SecondsSince(manager().loadTime), 0.05);
}

TEST_F(AppOpenAdFlow, NoFillOnAnyTierMakesThreeRequestsThenNoneForTheRestOfTheRun) {
  Fail();
  Fail();
  Fail();
  // The third failure also takes the index from 3 back to 1, so the index alone cannot tell giving
  // up from starting over; the count of three and the empty pending list do.
  EXPECT_EQ(sdk->CallCount("Load"), 3);
  EXPECT_EQ(sdk->calls().back(), "Load tier-3 portrait");
  EXPECT_EQ(sdk->pendingLoads(), 0u);
  EXPECT_EQ(manager().tierIndex, 1);
  EXPECT_FALSE(manager().showFirstOpen);
  Resume();
  h.Step(60);
  EXPECT_EQ(sdk->CallCount("Load"), 3);
  EXPECT_EQ(sdk->CallCount("Show"), 0);
}

TEST_F(AppOpenAdFlow, WithAdsRemovedTheFirstLoadShowsNothingButCountsAsTheOpenMoment) {
  // Set before the fill, because whether to show at the open moment is decided when the load is
  // delivered.
  Datacontroller::instance->saveData.removeAds = true;
  Fill();
  EXPECT_EQ(sdk->CallCount("Show"), 0);
  EXPECT_TRUE(manager().showFirstOpen);
  EXPECT_TRUE(manager().IsAdAvailable());
  Resume();
  EXPECT_EQ(sdk->CallCount("Show"), 0);
  // Once ads are back the loaded ad is shown at the next resume; the open moment is not redone.
  Datacontroller::instance->saveData.removeAds = false;
  Resume();
  EXPECT_EQ(sdk->CallCount("Show"), 1);
}

TEST_F(AppOpenAdFlow, AnAdIsShownUpToFourHoursAfterItLoadedAndNeverAfter) {
  AppOpenAdManager::ConfigOpenApp = false;
  Fill();
  ASSERT_EQ(sdk->CallCount("Show"), 0);
  struct Case {
    double hours;
    bool shown;
  };
  // Age is made by moving the load time back: 3.99 hours is 14,364 seconds and still shows, while
  // exactly 4 hours, 14,400 seconds, does not, so the limit itself is already too old. The calls
  // are cleared for each case. The two stale cases need no refill, since the same ad is simply
  // aged further.
  for (Case c : {Case{3.99, true}, Case{4.0, false}, Case{9.0, false}}) {
    SCOPED_TRACE(c.hours);
    manager().loadTime = Clock::UtcNow().AddSeconds(-c.hours * 3600);
    sdk->ClearCalls();
    Resume();
    EXPECT_EQ(sdk->CallCount("Show"), c.shown ? 1 : 0);
    EXPECT_EQ(manager().IsAdAvailable(), c.shown);
    if (c.shown) {
      // Put back for the next case: the shown ad fails and a fresh one fills.
      sdk->FireFailedToPresent("test");
      h.Step();
      Fill();
    }
  }
  // A stale ad is kept and not reloaded by itself.
  EXPECT_EQ(sdk->pendingLoads(), 0u);
  EXPECT_TRUE(manager().ad);
}

TEST_F(AppOpenAdFlow, UnderTheAdTheGameIsFrozenAndSilentUntilItCloses) {
  Fill();
  // The game is already frozen and silent once the show has been requested, before the SDK reports
  // that the ad is on screen.
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(AllMuted());
  Presented();
  EXPECT_TRUE(manager().isShowingAd);
  Dismissed();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(MusicController::instance->music->mute());
  EXPECT_FALSE(manager().isShowingAd);
  EXPECT_FALSE(manager().ad);
  EXPECT_TRUE(log.Contains("===== Closed app open ad"));
  // Closed, it loads again from the first tier with the launcher's ids.
  EXPECT_EQ(sdk->calls().back(), "Load tier-1 portrait");
  EXPECT_EQ(sdk->pendingLoads(), 1u);
}

TEST_F(AppOpenAdFlow, AResumeWhileTheAdIsOnScreenShowsNothingMore) {
  Fill();
  Presented();
  Resume();
  // The one show counted is the open moment's, made inside Fill(); the resume adds none.
  EXPECT_EQ(sdk->CallCount("Show"), 1);
  EXPECT_TRUE(log.Contains("======available:true:true:tier-1:"));
}

TEST_F(AppOpenAdFlow, TwoResumesBeforeTheAdHasPresentedShowItOnce) {
  AppOpenAdManager::ConfigOpenApp = false;
  Fill();
  Resume();
  // No presented event has come between the two resumes, so the second must be held back in the
  // gap between asking for the show and the SDK's report.
  Resume();
  EXPECT_EQ(sdk->CallCount("Show"), 1);
  EXPECT_EQ(Time::timeScale(), 0);
}

TEST_F(AppOpenAdFlow, AShowFailureGivesTheGameBackDropsTheAdAndLoadsAgain) {
  Fill();
  sdk->ClearCalls();
  // The reason carries a real line feed, which the log must hold as the four characters \x0a.
  sdk->FireFailedToPresent("the ad expired\nFAKE LINE");
  h.Step();
  EXPECT_FALSE(manager().ad);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(MusicController::instance->music->mute());
  EXPECT_EQ(sdk->calls(), std::vector<std::string>{"Load tier-1 portrait"});
  // The reason comes from outside: it cannot start a line of its own.
  EXPECT_TRUE(log.Contains("====Failed to present the ad (reason: the ad expired\\x0aFAKE LINE)"))
      << ::testing::PrintToString(log.lines());
  // A new ad shown after the failure is not the open moment's: it waits for a resume.
  Fill();
  EXPECT_EQ(sdk->CallCount("Show"), 0);
  Resume();
  EXPECT_EQ(sdk->CallCount("Show"), 1);
}

TEST_F(AppOpenAdFlow, ComingBackFromARewardedVideoShowsNothingUntilTheVideoHasClosed) {
  AppOpenAdManager::ConfigOpenApp = false;
  Fill();
  mediation->FireRewardedLoaded();
  h.Step();
  AdsController::instance->ShowVideo([] {}, "hint");
  // The flag goes up inside ShowVideo itself, before the mediation service has reported anything.
  ASSERT_TRUE(AppOpenAdManager::ResumeFromAds);
  Resume();
  EXPECT_EQ(sdk->CallCount("Show"), 0);
  mediation->FireRewardedHidden();
  // The hidden event takes effect in this frame; without it the next resume would still count as
  // coming back from the video.
  h.Step();
  Resume();
  EXPECT_EQ(sdk->CallCount("Show"), 1);
  EXPECT_TRUE(log.Contains("=== show change app open ads"));
  EXPECT_TRUE(log.Contains("===pause:false:true:false"));
}

TEST_F(AppOpenAdFlow, AFullScreenAdThatFailsToShowLeavesResumeAdsOn) {
  AppOpenAdManager::ConfigOpenApp = false;
  Fill();
  struct Case {
    const char* name;
    std::function<void()> showAndFail;
  };
  std::vector<Case> cases = {
      {"interstitial",
       [&] {
         Datacontroller::instance->anAds = false;
         mediation->FireInterstitialLoaded();
         h.Step();
         AdsController::instance->ShowInter();
         mediation->FireInterstitialDisplayFailed();
       }},
      {"rewarded video",
       [&] {
         mediation->FireRewardedLoaded();
         h.Step();
         AdsController::instance->ShowVideo([] {}, "skip");
         mediation->FireRewardedDisplayFailed();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.showAndFail();
    // The failure has been fired but not delivered, so the flag is still up. This shows that the
    // attempt did raise it, and that the show counted below depends on the failure lowering it
    // again.
    ASSERT_TRUE(AppOpenAdManager::ResumeFromAds);
    h.Step();
    sdk->ClearCalls();
    Resume();
    EXPECT_EQ(sdk->CallCount("Show"), 1);
    // Ends this case's ad and fills another, so the next case starts with a loaded ad and none on
    // screen.
    sdk->FireFailedToPresent("next case");
    h.Step();
    Fill();
  }
}

TEST_F(AppOpenAdFlow, ResumeAdsSwitchedOffShowNothingAndPausingNeverShows) {
  AppOpenAdManager::ConfigOpenApp = false;
  Fill();
  h.engine().SendApplicationPause(true);
  EXPECT_EQ(sdk->CallCount("Show"), 0);
  EXPECT_TRUE(log.Contains("===pause:true:true:false"));
  // Switched off between the pause and the return, with an ad loaded, so the switch must be read
  // at the resume and is what holds the ad back.
  AppOpenAdManager::ConfigResumeApp = false;
  h.engine().SendApplicationPause(false);
  EXPECT_EQ(sdk->CallCount("Show"), 0);
  EXPECT_FALSE(log.Contains("=== show change app open ads"));
}

TEST_F(AppOpenAdFlow, PaidAndImpressionEventsOnlyWriteTheirLines) {
  Fill();
  sdk->FireImpression();
  sdk->FirePaid("USD", 1250);
  h.Step();
  EXPECT_TRUE(log.Contains("====Recorded app open ad impression"));
  EXPECT_TRUE(log.Contains("=====Received paid event. (currency: USD, value: 1250"));
  EXPECT_TRUE(manager().ad);
}

TEST_F(AppOpenAdFlow, TheSharedFlagsAndTheManagerStartFreshInEveryRun) {
  Fill();
  AppOpenAdManager::ConfigOpenApp = false;
  AppOpenAdManager::ResumeFromAds = true;
  // The second harness boots in the same process while the first still exists, so anything the
  // first run left in static state would be seen here. It is not stepped, and the manager still
  // holds its own starting id instead of the launcher's tier-1.
  Harness next{test::FixtureOptions()};
  ASSERT_TRUE(next.Boot("AppOpen"));
  EXPECT_TRUE(AppOpenAdManager::ConfigOpenApp);
  EXPECT_TRUE(AppOpenAdManager::ConfigResumeApp);
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
  EXPECT_FALSE(AppOpenAdManager::Instance().showFirstOpen);
  EXPECT_FALSE(AppOpenAdManager::Instance().ad);
  EXPECT_EQ(AppOpenAdManager::Instance().ID_TIER_1, "TIER_1_HERE");
}

}  // namespace
}  // namespace ink
