/*
 * Runs the house ad service on a stage with one camera and checks which events it reports and in
 * what order. A typical test loads a unit, steps the harness past the load delay, shows the ad and
 * then waits or taps, while the subscriptions made in the fixture append a short phrase per event
 * to one list. Time moves only through harness steps, so the countdown checks depend on how many
 * seconds were stepped since the show. Once a card is closed or destroyed, the service must report
 * a null card and a hidden event.
 */
#include "platform/services/house_ads.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/services/house_ad_card.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"

namespace ink {
namespace {

// The desktop service on a bare stage with the game's own resources (the card and its texts),
// with every event it delivers written down in order.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(540, 960);
    AdMediation::Install(ads);
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<Camera>();
    AdMediationEvents& e = ads->events();
    // The inner lambda takes any arguments and ignores them, so the same helper fits events with
    // different signatures. It keeps the bare pointer, which is fine for string literals.
    auto note = [this](const char* what) {
      return [this, what](const auto&...) { heard.push_back(what); };
    };
    e.interstitialLoaded.Subscribe(*listener, note("inter loaded"));
    e.interstitialDisplayed.Subscribe(*listener, note("inter displayed"));
    e.interstitialDisplayFailed.Subscribe(*listener, note("inter display failed"));
    e.interstitialHidden.Subscribe(*listener, note("inter hidden"));
    e.rewardedLoaded.Subscribe(*listener, note("video loaded"));
    e.rewardedDisplayed.Subscribe(*listener, note("video displayed"));
    e.rewardedDisplayFailed.Subscribe(*listener, note("video display failed"));
    e.rewardedRewardReceived.Subscribe(*listener, note("reward"));
    e.rewardedHidden.Subscribe(*listener, note("video hidden"));
    e.bannerLoaded.Subscribe(*listener, note("banner loaded"));
    e.bannerLoadFailed.Subscribe(*listener, note("banner failed"));
  }
  // The extra 0.05 s carries the clock past the load delay even if frame times don't add up
  // exactly. The step after the show lets the service deliver the displayed event before a test
  // looks.
  void ShowLoadedVideo() {
    ads->LoadRewardedAd("video");
    h.StepSeconds(HouseAds::kLoadSeconds + 0.05);
    ads->ShowRewardedAd("video");
    h.Step();
  }
  void ShowLoadedInterstitial() {
    ads->LoadInterstitial("inter");
    h.StepSeconds(HouseAds::kLoadSeconds + 0.05);
    ads->ShowInterstitial("inter");
    h.Step();
  }
  // Reads through the card, so it may only be called while an ad is up.
  GameObject* CloseButton() { return ads->card()->closeButton->gameObject(); }
  // Press and release fall in separate frames, so the UI gets a step to see each of them.
  void Tap(Vec2 at) {
    h.TouchDown(at);
    h.Step();
    h.TouchUp(at);
    h.Step();
  }
  // A step runs first so that the centre of the button is read from an up-to-date frame.
  void TapClose() {
    h.Step();
    Tap(CloseButton()->GetComponent<RectTransform>()->ScreenCenter());
  }
  using Heard = std::vector<std::string>;

  // Declared first because members are built in order: the listener object below is created while
  // the harness already exists. The harness is also destroyed last.
  Harness h;
  std::shared_ptr<HouseAds> ads = std::make_shared<HouseAds>();
  GameObject* listener = GameObject::Create("Listener");
  Heard heard;
};

TEST_F(HouseAdsTest, AdsLoadAfterHalfASecondOfRealTimeWhileTheGameIsFrozen) {
  // With game time stopped, the load can only finish if the service counts real time.
  h.engine().SetTimeScale(0);
  ads->LoadInterstitial("inter");
  ads->LoadRewardedAd("video");
  // Stops 0.1 s short of the delay; the 0.15 s stepped next end 0.05 s beyond it.
  h.StepSeconds(HouseAds::kLoadSeconds - 0.1);
  EXPECT_FALSE(ads->IsInterstitialReady("inter"));
  EXPECT_TRUE(heard.empty());
  h.StepSeconds(0.15);
  EXPECT_TRUE(ads->IsInterstitialReady("inter"));
  EXPECT_TRUE(ads->IsRewardedAdReady("video"));
  EXPECT_FALSE(ads->IsRewardedAdReady("other unit"));
  EXPECT_EQ(heard, (Heard{"inter loaded", "video loaded"}));
  // Asking again for a ready ad loads nothing more.
  ads->LoadInterstitial("inter");
  h.StepSeconds(1);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(HouseAdsTest, AShowWithoutAReadyAdFailsAndTheBannerNeverLoads) {
  ads->ShowRewardedAd("video");
  ads->ShowInterstitial("inter");
  ads->CreateBanner("banner", BannerPosition::kBottomCenter);
  h.Step();
  EXPECT_EQ(heard, (Heard{"video display failed", "inter display failed", "banner failed"}));
  EXPECT_EQ(ads->card(), nullptr);
}

TEST_F(HouseAdsTest, TheRewardComesOnlyWhenTheCountdownHasRunOut) {
  ShowLoadedVideo();
  ASSERT_NE(ads->card(), nullptr);
  EXPECT_EQ(heard.back(), "video displayed");
  EXPECT_TRUE(CloseButton()->activeSelf());
  EXPECT_EQ(ads->card()->seconds->text, "5");
  // The label rounds the remaining time up: with about 0.2 s left it still reads 1, and the reward
  // has not been given.
  h.StepSeconds(HouseAds::kRewardSeconds - 0.2);
  EXPECT_EQ(ads->card()->seconds->text, "1");
  EXPECT_EQ(std::count(heard.begin(), heard.end(), "reward"), 0);
  h.StepSeconds(0.3);
  EXPECT_EQ(heard.back(), "reward");
  EXPECT_EQ(ads->card()->status->text, "Reward earned!");
  EXPECT_EQ(ads->card()->seconds->text, "✓");
  TapClose();
  EXPECT_EQ(heard.back(), "video hidden");
  EXPECT_EQ(ads->card(), nullptr);
  // Showing an ad uses it up, so the unit has to be loaded again before the next show.
  EXPECT_FALSE(ads->IsRewardedAdReady("video"));
}

TEST_F(HouseAdsTest, AVideoClosedEarlyGrantsNothing) {
  ShowLoadedVideo();
  h.StepSeconds(2);
  EXPECT_EQ(ads->card()->status->text, "Reward in 3 s");
  TapClose();
  // Waits out a full countdown after the close, so a timer that outlived its card would add a
  // reward to the list.
  h.StepSeconds(HouseAds::kRewardSeconds);
  EXPECT_EQ(heard, (Heard{"video loaded", "video displayed", "video hidden"}));
}

TEST_F(HouseAdsTest, AnInterstitialCanBeClosedAfterTwoSeconds) {
  ShowLoadedInterstitial();
  EXPECT_FALSE(CloseButton()->activeSelf());
  // A close asked for before its time is forgotten, not kept for later.
  ads->card()->Close();
  h.StepSeconds(HouseAds::kInterstitialCloseSeconds - 0.2);
  ASSERT_NE(ads->card(), nullptr);
  EXPECT_FALSE(CloseButton()->activeSelf());
  h.StepSeconds(0.3);
  EXPECT_TRUE(CloseButton()->activeSelf());
  ASSERT_NE(ads->card(), nullptr);
  TapClose();
  EXPECT_EQ(heard, (Heard{"inter loaded", "inter displayed", "inter hidden"}));
  EXPECT_EQ(ads->card(), nullptr);
}

TEST_F(HouseAdsTest, TheCardTakesEveryTouchAndSurvivesASceneLoad) {
  ShowLoadedVideo();
  HouseAdCard* card = ads->card();
  // The same card object must outlast the scene change; comparing pointers rules out a new card
  // put up in its place.
  h.engine().LoadScene("AnimationDemo");
  h.Step(2);
  EXPECT_EQ(ads->card(), card);

  h.Step();
  h.TouchDown({40, 40});
  h.Step();
  // The card covers the corner too, so the game sees neither the touch nor the mouse button
  // derived from it.
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  h.TouchUp({40, 40});
  h.Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(ads->card(), card);

  TapClose();
  h.Step();
  // The same point reaches the game again once the card is gone.
  h.TouchDown({40, 40});
  h.Step();
  EXPECT_EQ(Input::touchCount(), 1);
}

// Destroying the object bypasses the card's own close, yet a game waiting for the hidden event
// must still get it.
TEST_F(HouseAdsTest, ACardRemovedByOthersStillEndsTheAd) {
  ShowLoadedVideo();
  DestroyImmediate(ads->card()->gameObject());
  h.Step(2);
  EXPECT_EQ(heard.back(), "video hidden");
  EXPECT_EQ(ads->card(), nullptr);
}

}  // namespace
}  // namespace ink
