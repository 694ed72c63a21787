/*
 * Checks how AdsController drives the ad service and what happens to the game around an ad: time
 * stops, sound is muted, the next ad is requested and events are reported. The fixture's service
 * raises its callbacks through the Fire methods, and Deliver has to follow before their effects
 * are checked. Interstitial and Video wrap that sequence in Loaded and Watch, and a video also
 * needs its reward delay stepped through. Much of the outcome is read from shared state, such as
 * the DataParam counters, the time scale and AppOpenAdManager::ResumeFromAds.
 */
#include "ads/ads_controller.h"

#include <gtest/gtest.h>

#include "ads/ads_fixture.h"
#include "ads/app_open_ad_manager.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

using test::AdsFixture;

bool AllMuted() {
  MusicController& m = *MusicController::instance;
  return m.music->mute() && m.soundOther->mute() && m.soundBtnClick->mute();
}

// Not the opposite of AllMuted: with some sources muted and others not, both return false.
bool NoneMuted() {
  MusicController& m = *MusicController::instance;
  return !m.music->mute() && !m.soundOther->mute() && !m.soundBtnClick->mute();
}

TEST(AdsControllerStart, InitialisesTheServiceThenLoadsEveryFormatWithTheAndroidIds) {
  AdsFixture f;
  // The whole list is compared, so order counts: key and user id go in before InitializeSdk, and
  // the ad requests follow it.
  EXPECT_EQ(f.sdk->calls(),
            (std::vector<std::string>{"SetSdkKey sdk-key", "SetUserId USER_ID", "InitializeSdk",
                                      "LoadInterstitial inter-android",
                                      "LoadRewardedAd video-android", "CreateBanner banner-android",
                                      "SetBannerBackgroundColor banner-android"}));
  EXPECT_EQ(f.sdk->bannerPosition(), BannerPosition::kBottomCenter);
  EXPECT_EQ(f.sdk->bannerColor(), (Color{0x10 / 255.f, 0x20 / 255.f, 0x30 / 255.f, 0x40 / 255.f}));
  EXPECT_EQ(f.ads().dataController, Datacontroller::instance);
  EXPECT_EQ(f.ads().soundController, MusicController::instance);
  EXPECT_EQ(f.ads().appIdTemp, "sdk-key");
}

TEST(AdsControllerStart, ALaterCopyKeepsTheFirstAndDoesNotStartTheServiceAgain) {
  AdsFixture f;
  AdsController* first = &f.ads();
  f.harness.engine().LoadScene("Ads");
  f.harness.Step(3);
  EXPECT_EQ(AdsController::instance.get(), first);
  // The calls have not been cleared since the fixture started, so the single one belongs to the
  // first controller.
  EXPECT_EQ(f.sdk->CallCount("InitializeSdk"), 1);
  // The first survived the load and still hears the service, once.
  f.sdk->FireInterstitialLoaded();
  // A second subscribed controller would make this 2.
  f.Deliver();
  EXPECT_EQ(f.AttributionCount("af_inters_api_called"), 1);
}

class Interstitial : public ::testing::Test {
 protected:
  void Loaded() {
    f.sdk->FireInterstitialLoaded();
    f.Deliver();
  }
  // One interstitial shown and closed.
  void Watch() {
    // An ad has to be ready each time, because ShowInter without one merely requests a load.
    Loaded();
    f.ads().ShowInter();
    f.sdk->FireInterstitialDisplayed();
    f.Deliver();
    f.sdk->FireInterstitialHidden();
    f.Deliver();
  }
  AdsFixture f;
};

TEST_F(Interstitial, NotReadyRequestsOneAndShowsNothing) {
  // Forgets the request made at start, so the one found below comes from ShowInter.
  f.sdk->ClearCalls();
  f.ads().ShowInter();
  EXPECT_EQ(f.sdk->calls(), std::vector<std::string>{"LoadInterstitial inter-android"});
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(Interstitial, NoAdsModeShowsNothingAndLoadsNothing) {
  Loaded();
  // Switched on after the load, so the ad is refused because of the mode and not because none is
  // ready.
  Datacontroller::instance->anAds = true;
  f.sdk->ClearCalls();
  f.ads().ShowInter();
  EXPECT_TRUE(f.sdk->calls().empty());
}

TEST_F(Interstitial, FreezesAndSilencesTheGameWhileShownAndGivesItBackOnClose) {
  Loaded();
  EXPECT_EQ(f.AttributionCount("af_inters_api_called"), 1);
  f.ads().ShowInter();
  EXPECT_EQ(f.sdk->CallCount("ShowInterstitial"), 1);
  // The flag that holds back resume ads goes up with the call itself, before the service reports
  // the display.
  EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);

  f.sdk->FireInterstitialDisplayed();
  f.Deliver();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(AllMuted());
  EXPECT_EQ(DataParam::countShowInter, 1);
  EXPECT_EQ(f.AttributionCount("af_inters_displayed"), 1);
  EXPECT_EQ(f.AnalyticsCount(DataParam::createLevel.version + "_inter_show_all_game"), 1);
  // Time::time() follows the time scale, so at scale 0 it must not move over 30 frames.
  float gameTime = Time::time();
  f.harness.Step(30);
  EXPECT_EQ(Time::time(), gameTime);

  // Lets 40 seconds pass with the ad open, so that the moment of closing differs clearly from the
  // moment of display.
  f.harness.StepSeconds(40);
  DateTime closedAt = Clock::LocalNow();
  f.sdk->ClearCalls();
  f.sdk->FireInterstitialHidden();
  f.Deliver();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(NoneMuted());
  EXPECT_EQ(f.sdk->calls(), std::vector<std::string>{"LoadInterstitial inter-android"});
  // The pause between ads counts from the close. Counted from the display, 40 seconds of it would
  // already be used up here.
  EXPECT_EQ(DataParam::beginShowInter, closedAt);
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(Interstitial, ClosingKeepsTheSoundSettingsOfThePlayer) {
  // Set before the ad: closing must restore the player's settings rather than unmute everything,
  // so the music stays off while the other sounds return.
  Datacontroller::instance->saveData.offmusic = true;
  Watch();
  MusicController& m = *MusicController::instance;
  EXPECT_TRUE(m.music->mute());
  EXPECT_FALSE(m.soundOther->mute());
}

TEST_F(Interstitial, DisplayFailureGivesTheGameBackAndLoadsNothing) {
  Loaded();
  f.ads().ShowInter();
  f.sdk->FireInterstitialDisplayed();
  f.Deliver();
  f.sdk->ClearCalls();
  f.sdk->FireInterstitialDisplayFailed();
  f.Deliver();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(NoneMuted());
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
  // Unlike a close, a failed display does not request the next interstitial.
  EXPECT_TRUE(f.sdk->calls().empty());
}

TEST_F(Interstitial, EveryFifthOfTheRunIsAMilestone) {
  std::vector<int> milestones;
  for (int n = 1; n <= 15; ++n) {
    // The event log is not cleared between rounds, so the search starts at the entries this round
    // adds.
    int before = static_cast<int>(f.attribution->events().size());
    Watch();
    for (size_t i = static_cast<size_t>(before); i < f.attribution->events().size(); ++i)
      if (f.attribution->events()[i].name == "inter_show_" + std::to_string(n))
        milestones.push_back(n);
  }
  // The number in the event name is the running count, so the fifth ad reports inter_show_5 and
  // the sixth reports no such event.
  EXPECT_EQ(milestones, (std::vector<int>{5, 10, 15}));
  EXPECT_EQ(DataParam::countShowInter, 15);
  EXPECT_EQ(f.AnalyticsCount("ab_inter_show_5"), 1);
  EXPECT_EQ(f.AnalyticsCount("ab_inter_show_15"), 1);
}

class InterstitialPacing : public Interstitial {};

TEST_F(InterstitialPacing, ThePersistenceGateShowsOnlyAfterTheDelayHasPassed) {
  DataParam::timeDelayShowAds = 30;
  DateTime begin = DataParam::beginShowInter;
  Loaded();
  // The delay must be exceeded, not just reached: with 30 set, a gap of exactly 30 seconds is
  // refused and 31 passes.
  Clock::SetForTests(begin.AddSeconds(30));
  Datacontroller::instance->ShowInter();
  EXPECT_EQ(f.sdk->CallCount("ShowInterstitial"), 0);
  Clock::SetForTests(begin.AddSeconds(31));
  Datacontroller::instance->ShowInter();
  EXPECT_EQ(f.sdk->CallCount("ShowInterstitial"), 1);
  // Two calls but one event, so the refused call did not report an eligible ad.
  EXPECT_EQ(f.AttributionCount("af_inters_ad_eligible"), 1);
}

// The player may set the device's clock back or forward while playing: the interval is still
// counted in the time the game has run.
TEST_F(InterstitialPacing, AChangeOfTheDeviceClockNeitherStopsNorHurriesIt) {
  DataParam::timeDelayShowAds = 30;
  Loaded();
  // Read once, so both shifts start from the same moment and the second does not build on the
  // first.
  const DateTime calendar = Clock::UtcNow();
  struct Change {
    const char* what;
    double shift;
  };
  for (Change change : {Change{"set back a day", -86400}, Change{"set forward a day", 86400}}) {
    SCOPED_TRACE(change.what);
    // Closing an ad restarts the interval, which gives each change of the clock a fresh 30
    // seconds.
    Watch();
    const int shown = f.sdk->CallCount("ShowInterstitial");
    // With an ad ready, only the interval can hold back the call below.
    Loaded();
    Clock::SetCalendarForTests(calendar.AddSeconds(change.shift));
    // 10 seconds of running time are too few. Measured by the calendar, a day forward would look
    // like about 86410 seconds and let the ad through.
    f.harness.StepSeconds(10);
    Datacontroller::instance->ShowInter();
    EXPECT_EQ(f.sdk->CallCount("ShowInterstitial"), shown);
    // 10 + 21 = 31 seconds exceed the 30. By the calendar, a day back would still leave the gap
    // negative and keep ads away.
    f.harness.StepSeconds(21);
    Datacontroller::instance->ShowInter();
    EXPECT_EQ(f.sdk->CallCount("ShowInterstitial"), shown + 1);
  }
}

class Video : public ::testing::Test {
 protected:
  void Loaded() {
    f.sdk->FireRewardedLoaded();
    f.Deliver();
  }
  // Shows a video for `name`, lets the service grant the reward or not, and closes it.
  void Watch(const std::string& name, bool toTheEnd) {
    // The video must be loaded first, or the request for it is dropped along with its reward.
    Loaded();
    f.ShowCountingVideo(name);
    f.sdk->FireRewardedDisplayed();
    if (toTheEnd)
      f.sdk->FireRewardReceived();
    f.sdk->FireRewardedHidden();
    f.Deliver();
  }
  // The reward is due 0.1 seconds after the close, so 0.15 passes it with some frames to spare.
  void AfterTheRewardDelay() { f.harness.StepSeconds(0.15); }
  AdsFixture f;
};

TEST_F(Video, NotReadyRequestsOneAndDropsTheReward) {
  f.sdk->ClearCalls();
  f.ShowCountingVideo("hint");
  EXPECT_EQ(f.sdk->calls(), std::vector<std::string>{"LoadRewardedAd video-android"});
  EXPECT_EQ(Time::timeScale(), 1);
  // No reward is left waiting after a refused show. The rest of the test proves it by running a
  // full load, reward and close without a new request.
  EXPECT_FALSE(f.ads().acreward);
  // A video that loads later does not bring the dropped reward back.
  Loaded();
  f.sdk->FireRewardReceived();
  f.sdk->FireRewardedHidden();
  f.Deliver();
  AfterTheRewardDelay();
  EXPECT_EQ(f.rewards, 0);
}

TEST_F(Video, ShowingFreezesAndSilencesTheGame) {
  Loaded();
  f.ShowCountingVideo("hint");
  EXPECT_EQ(f.sdk->CallCount("ShowRewardedAd"), 1);
  // The freeze comes with the show call itself. An interstitial is checked for it after its
  // displayed event, which has not been fired here.
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(AllMuted());
  EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
  EXPECT_EQ(f.AttributionCount("af_rewarded_ad_eligible"), 1);
  EXPECT_EQ(f.ads().nameEventVideo, "hint");
  f.sdk->FireRewardedDisplayed();
  f.Deliver();
  EXPECT_EQ(f.AttributionCount("af_rewarded_ad_displayed"), 1);
}

TEST_F(Video, TheRewardRunsATenthOfASecondAfterTheCloseInRealTime) {
  Watch("hint", true);
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
  EXPECT_TRUE(NoneMuted());
  // The game stays frozen until the reward has run.
  EXPECT_EQ(f.rewards, 0);
  EXPECT_EQ(Time::timeScale(), 0);
  // Three frames are about 0.05 seconds, half of the delay. The time scale is 0, so a delay
  // counted in game time would never end.
  f.harness.Step(3);
  EXPECT_EQ(f.rewards, 0);
  f.sdk->ClearCalls();
  AfterTheRewardDelay();
  EXPECT_EQ(f.rewards, 1);
  EXPECT_EQ(DataParam::countShowVideo, 1);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(f.ads().acreward);
  EXPECT_FALSE(f.ads().doneWatchAds);
  // The calls were cleared after the close, so this request belongs to the end of the delay.
  EXPECT_EQ(f.sdk->calls(), std::vector<std::string>{"LoadRewardedAd video-android"});
}

TEST_F(Video, ARewardReportedJustAfterTheCloseStillCounts) {
  Loaded();
  f.ShowCountingVideo("hint");
  f.sdk->FireRewardedHidden();
  // Delivering here makes sure the close is handled before the reward arrives. The delay leaves
  // the gap in which a late reward is still accepted.
  f.Deliver();
  f.sdk->FireRewardReceived();
  f.Deliver();
  AfterTheRewardDelay();
  EXPECT_EQ(f.rewards, 1);
}

TEST_F(Video, ClosedEarlyGivesNothingButStillUnfreezes) {
  Watch("hint", false);
  f.sdk->ClearCalls();
  AfterTheRewardDelay();
  EXPECT_EQ(f.rewards, 0);
  // A video closed early does not count as watched, which keeps it out of the milestones, but the
  // next one is requested as usual.
  EXPECT_EQ(DataParam::countShowVideo, 0);
  EXPECT_EQ(f.AnalyticsCount("hint_level_name"), 0);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_EQ(f.sdk->calls(), std::vector<std::string>{"LoadRewardedAd video-android"});
}

TEST_F(Video, DisplayFailureUnfreezesButKeepsTheRewardWaiting) {
  Loaded();
  f.ShowCountingVideo("hint");
  f.sdk->ClearCalls();
  f.sdk->FireRewardedDisplayFailed();
  f.Deliver();
  // Checked right after the delivery: a failure gives the time back at once, without the delay
  // that follows a close.
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(NoneMuted());
  EXPECT_TRUE(f.ads().acreward);
  // No close follows a failure, so nothing else would let resume ads back on.
  EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
  EXPECT_TRUE(f.sdk->calls().empty());
}

TEST_F(Video, PlacementNamesPickTheLevelEvent) {
  struct Case {
    const char* name;
    int skips;
    int hints;
  };
  // The placement is matched as a whole name: hint reports a hint event, while hint_more does not.
  // Two different names lead to the skip event.
  const Case cases[] = {{"skip", 1, 0},       {"btn_skip_result", 1, 0},
                        {"hint", 0, 1},       {"hint_more", 0, 0},
                        {"video_help", 0, 0}, {"video_show_removeads", 0, 0}};
  for (const Case& c : cases) {
    // Emptied for each case, so the counts below are those of a single video.
    f.analytics->Clear();
    DataParam::levelHintOrSkip = 7;
    Watch(c.name, true);
    AfterTheRewardDelay();
    EXPECT_EQ(f.AnalyticsCount("skip_level_name"), c.skips) << c.name;
    EXPECT_EQ(f.AnalyticsCount("hint_level_name"), c.hints) << c.name;
    EXPECT_EQ(f.AnalyticsCount(DataParam::createLevel.version + "_video_show_all_game"), 1)
        << c.name;
  }
  f.analytics->Clear();
  Watch("skip", true);
  AfterTheRewardDelay();
  // Stops the test if the event is missing, since the loop below would then compare nothing and
  // pass.
  ASSERT_EQ(f.AnalyticsCount("skip_level_name"), 1);
  for (const auto& e : f.analytics->events()) {
    if (e.name == "skip_level_name") {
      // The level number is padded to three digits, so the 7 set in the loop above becomes 007.
      EXPECT_EQ(e.parameters[0].value,
                (std::variant<std::string, double>{std::string("skip_level_007")}));
    }
  }
}

TEST_F(Video, TheSecondAndEveryFifthCompletedVideoAreMilestones) {
  std::vector<int> milestones;
  for (int n = 1; n <= 10; ++n) {
    // Emptied each round, so a count of 1 belongs to the video just watched.
    f.attribution->Clear();
    Watch("video_help", true);
    AfterTheRewardDelay();
    if (f.AttributionCount("video_show_" + std::to_string(n)) == 1)
      milestones.push_back(n);
    // A video closed early between two counted ones changes nothing.
    Watch("video_help", false);
    AfterTheRewardDelay();
  }
  // The second video is a milestone of its own, and the others are multiples of five.
  EXPECT_EQ(milestones, (std::vector<int>{2, 5, 10}));
  EXPECT_EQ(DataParam::countShowVideo, 10);
  EXPECT_EQ(f.rewards, 10);
}

TEST(AdsBanner, ShowsOnlyOnceLoadedAndOutsideNoAdsMode) {
  AdsFixture f;
  // Neither request reaches the service while no banner is loaded, as the call counts below
  // confirm.
  f.ads().ShowBanner();
  f.ads().HideBanner();
  f.sdk->FireBannerLoaded();
  f.Deliver();
  // The request made before the load is not remembered.
  EXPECT_FALSE(f.sdk->bannerVisible());
  EXPECT_EQ(f.sdk->CallCount("ShowBanner"), 0);
  EXPECT_EQ(f.sdk->CallCount("HideBanner"), 0);

  f.ads().ShowBanner();
  EXPECT_TRUE(f.sdk->bannerVisible());
  f.ads().HideBanner();
  EXPECT_FALSE(f.sdk->bannerVisible());

  // The banner is loaded and was showing a moment ago, so the mode alone keeps it hidden.
  Datacontroller::instance->anAds = true;
  f.ads().ShowBanner();
  EXPECT_FALSE(f.sdk->bannerVisible());
  Datacontroller::instance->anAds = false;

  // Removing ads outside the menu hides the banner at once.
  f.ads().ShowBanner();
  // The banner was made visible just before, so the check sees it being taken down and not one
  // that was already hidden.
  Datacontroller::instance->RemoveAdsFunc();
  EXPECT_FALSE(f.sdk->bannerVisible());

  f.sdk->FireBannerLoadFailed();
  f.Deliver();
  // A failed load leaves the banner marked as not ready even though one had loaded earlier.
  EXPECT_FALSE(f.ads().bannerOK);
  f.ads().ShowBanner();
  EXPECT_FALSE(f.sdk->bannerVisible());
}

TEST(AdsRevenue, EveryFormatReportsAnImpressionPastTheAnalyticsGate) {
  AdsFixture f;
  // Ordinary analytics wait for this flag. Revenue has to be reported without it, so all three
  // impressions are expected while it is false.
  EventController::servicesInitDone = false;
  f.sdk->FireRevenuePaid("INTER", 0.0125, "net-a");
  f.sdk->FireRevenuePaid("REWARDED", 0.02, "net-b");
  f.sdk->FireRevenuePaid("BANNER", 0.001, "net-c");
  f.Deliver();
  ASSERT_EQ(f.AnalyticsCount("ad_impression"), 3);
  const auto& first = f.analytics->events().front();
  // Names, values and order are all compared. The unit name is derived from the format, so INTER
  // is reported with inter-android.
  EXPECT_EQ(first.parameters,
            (std::vector<AnalyticsParameter>{{"ad_platform", std::string("recorder")},
                                             {"ad_source", std::string("net-a")},
                                             {"ad_unit_name", std::string("inter-android")},
                                             {"ad_format", std::string("INTER")},
                                             {"value", 0.0125},
                                             {"currency", std::string("USD")}}));
  // Index 2 is ad_unit_name in the order above, so the third report must name the banner's unit
  // and not repeat the first one's.
  EXPECT_EQ(f.analytics->events()[2].parameters[2].value,
            (std::variant<std::string, double>{std::string("banner-android")}));
}

}  // namespace
}  // namespace ink
