#include <gtest/gtest.h>

#include "ads/app_open_ad_launcher.h"
#include "ads/app_open_ad_manager.h"
#include "audio/music_controller.h"
#include "platform/audio/audio.h"
#include "platform/base/log.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/net/web.h"
#include "platform/services/house_ad_card.h"
#include "platform/services/house_app_open_ads.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "support/taps.h"

namespace ink {
namespace {

// The shipped first scene on the desktop's house app-open ads.
class AppOpenInGame : public ::testing::Test {
 protected:
  void Boot(bool houseCard) {
    Screen::SetSize(540, 960);
    Web::SetReachableForTests(true);
    ASSERT_TRUE(h.Boot("Loading"));
    ASSERT_TRUE(AppOpenAdLauncher::instance);
    AppOpenAdLauncher::instance->desktopHouseCard = houseCard;
  }
  HouseAdCard* Card() {
    auto* ads = dynamic_cast<HouseAppOpenAds*>(AppOpenAds::Current());
    return ads ? ads->card() : nullptr;
  }
  void Resume() {
    h.engine().SendApplicationPause(true);
    h.Step();
    h.engine().SendApplicationPause(false);
    h.Step();
  }
  // Waits out the countdown and closes the card with its button.
  void CloseCard() {
    ASSERT_TRUE(Card());
    EXPECT_FALSE(Card()->closeButton->gameObject()->activeSelf());
    h.StepSeconds(HouseAppOpenAds::kCloseSeconds + 0.1);
    ASSERT_TRUE(Card()->closeButton->gameObject()->activeSelf());
    test::TapCenterOf(h, Card()->closeButton->gameObject());
    h.Step();
    EXPECT_EQ(Card(), nullptr);
  }

  Log::Capture log;
  Harness h;
};

TEST_F(AppOpenInGame, AsShippedTheDesktopGoesUnfilledOnEveryTierAndShowsNoCard) {
  Boot(false);
  h.StepSeconds(3);
  EXPECT_EQ(Card(), nullptr);
  EXPECT_TRUE(log.Contains("======Failed to load the ad. (reason: no fill), tier 3"));
  Resume();
  EXPECT_EQ(Card(), nullptr);
}

TEST_F(AppOpenInGame, SwitchedOnTheCardOpensTheGameAndComesBackOnEveryResume) {
  Boot(true);
  ASSERT_TRUE(h.RunUntil([&] { return Card() != nullptr; }, 120));
  // Under the card the game stands still and is silent.
  h.Step();
  float gameTime = Time::time();
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(MusicController::instance->music->mute());
  EXPECT_TRUE(AppOpenAdManager::Instance().isShowingAd);
  h.StepSeconds(1);
  EXPECT_EQ(Time::time(), gameTime);
  CloseCard();
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(MusicController::instance->music->mute());

  // The next ad has loaded by the time the player comes back.
  h.StepSeconds(1);
  Resume();
  CloseCard();

  // Coming back from the game's own video shows nothing.
  h.StepSeconds(1);
  AppOpenAdManager::ResumeFromAds = true;
  Resume();
  EXPECT_EQ(Card(), nullptr);
  AppOpenAdManager::ResumeFromAds = false;
  Resume();
  EXPECT_NE(Card(), nullptr);
}

}  // namespace
}  // namespace ink
