/*
 * Plays the shipped game up to a running level, then taps its real buttons and watches how the
 * house ad card freezes the game and what closing it brings. The set-up walks from loading through
 * the menu into a level in play. From there a test waits until the ad is ready, taps the button
 * that shows it, lets time pass and taps the card's close button. Card() turning null is how a
 * test sees that the card has gone.
 */
#include <gtest/gtest.h>

#include "ads/ads_controller.h"
#include "audio/music_controller.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "drawing/drawing_manager.h"
#include "platform/audio/audio.h"
#include "platform/host/harness.h"
#include "platform/net/web.h"
#include "platform/render/offscreen.h"
#include "platform/services/house_ad_card.h"
#include "platform/services/house_ads.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "support/taps.h"

namespace ink {
namespace {

// The shipped game on the desktop's house ads, with ads switched on, played to a level.
class HouseAdsInGame : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(540, 960);
    Web::SetReachableForTests(true);
    // The record is stored before the boot so that the game starts from it, past the tutorials.
    h.store().SetString(DataParam::SAVEDATA,
                        R"({"hightestLevel":3,"tut1":true,"tut2":true,"tut3":true,"session":2})");
    ASSERT_TRUE(h.Boot("Loading"));
    Datacontroller::instance->anAds = false;
    ASSERT_TRUE(h.RunUntil([&] { return Scene() == "Menu"; }, 900));
    h.Step(2);
    Tap(h.Find("Canvas/Main/Play"));
    ASSERT_TRUE(h.RunUntil(
        [] {
          return GameController::instance &&
                 GameController::instance->state == GameController::STATE::PLAY;
        },
        900));
  }
  std::string Scene() { return h.engine().activeScene().name(); }
  // A failed assertion here leaves only this helper, not the test that called it, so later checks
  // still run.
  void Tap(GameObject* go) {
    ASSERT_TRUE(go);
    test::TapCenterOf(h, go);
  }
  // Null means either that no card is up or that the current mediation service is not the house
  // one.
  HouseAdCard* Card() {
    auto* ads = dynamic_cast<HouseAds*>(AdMediation::Current());
    return ads ? ads->card() : nullptr;
  }
  bool HintShown() {
    LevelController* level = GameController::instance->levelController.get();
    return level && level->allHint && level->allHint->activeSelf();
  }

  Harness h;
};

TEST_F(HouseAdsInGame, TheHintVideoCoversAndFreezesTheLevelAndGivesTheHintOnceWatched) {
  ASSERT_TRUE(h.RunUntil(
      [] { return AdMediation::Current()->IsRewardedAdReady(AdsController::instance->videoId); },
      120));
  ASSERT_FALSE(HintShown());
  Tap(GameController::instance->btnHint->gameObject());
  ASSERT_TRUE(Card());
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_TRUE(MusicController::instance->music->mute());

  // Drawn over everything: the card in the middle, the shade to the screen's corners.
  h.StepSeconds(0.5);
  {
    OffscreenTarget screen(540, 960);
    ASSERT_TRUE(screen.ok());
    // The frame runs while the target exists, because the pixels read next are the ones it draws.
    h.Step();
    // The card is sampled near its left side at half height, 480 of 960, and must be bright, above
    // 224 in two channels; the corner must be dark, below 48 in its first.
    auto card = screen.Pixel(60, 480), corner = screen.Pixel(8, 8);
    EXPECT_GT(card[0], 0xE0);
    EXPECT_GT(card[1], 0xE0);
    EXPECT_LT(corner[0], 0x30);
    EXPECT_LT(corner[2], 0x50);
  }

  // A stroke drawn on the card never reaches the level.
  int32_t strokes = DrawingManager::cloneNumber;
  // Each touch event gets a frame of its own, so a level that was still listening would have had
  // time to begin and end a stroke.
  h.TouchDown({100, 300});
  h.Step();
  h.TouchMove({200, 350});
  h.Step();
  h.TouchUp({200, 350});
  h.Step();
  EXPECT_EQ(DrawingManager::cloneNumber, strokes);

  // The card's countdown goes on although the time scale is 0. Even when it has run out the hint
  // is withheld, and it appears only after the card is closed.
  h.StepSeconds(HouseAds::kRewardSeconds);
  EXPECT_FALSE(HintShown());
  Tap(Card()->closeButton->gameObject());
  EXPECT_EQ(Card(), nullptr);
  h.StepSeconds(0.2);
  EXPECT_TRUE(HintShown());
  EXPECT_EQ(DataParam::countHint, 1);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(MusicController::instance->music->mute());
  EXPECT_EQ(GameController::instance->state, GameController::STATE::PLAY);
}

TEST_F(HouseAdsInGame, ASkipVideoClosedEarlyKeepsTheLevelAndAWatchedOneSkipsIt) {
  auto videoReady = [] {
    return AdMediation::Current()->IsRewardedAdReady(AdsController::instance->videoId);
  };
  ASSERT_TRUE(h.RunUntil(videoReady, 120));
  // A reference to the live record, so the later reads see a skip, while the level number is
  // copied for comparison.
  SaveData& record = Datacontroller::instance->saveData;
  int level = record.currentLevel;
  Tap(GameController::instance->btnSkip->gameObject());
  ASSERT_TRUE(Card());
  // One second is too short to earn the reward, so closing now gives nothing but must still set
  // the game running again.
  h.StepSeconds(1);
  Tap(Card()->closeButton->gameObject());
  h.StepSeconds(0.5);
  EXPECT_EQ(record.currentLevel, level);
  EXPECT_EQ(Time::timeScale(), 1);

  ASSERT_TRUE(h.RunUntil(videoReady, 120));
  Tap(GameController::instance->btnSkip->gameObject());
  h.StepSeconds(HouseAds::kRewardSeconds);
  Tap(Card()->closeButton->gameObject());
  h.StepSeconds(0.2);
  EXPECT_EQ(record.currentLevel, level + 1);
  // Two videos were opened, but the count ends at 1: the one closed early is not counted.
  EXPECT_EQ(DataParam::countShowVideo, 1);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(HouseAdsInGame, AReplayAfterThePacingIntervalShowsAnInterstitialOverTheReloadedLevel) {
  ASSERT_TRUE(h.RunUntil(
      [] { return AdMediation::Current()->IsInterstitialReady(AdsController::instance->interId); },
      120));
  // Puts the start of the pacing interval one second further back than the delay, so the interval
  // has just passed.
  DataParam::beginShowInter = Clock::LocalNow().AddSeconds(-DataParam::timeDelayShowAds - 1);
  // This reference turns false when the old controller is destroyed, which lets the wait below
  // tell the reloaded level from the old one.
  Ref<GameController> before(GameController::instance);
  Tap(GameController::instance->btnReset->gameObject());
  ASSERT_TRUE(Card());
  HouseAdCard* card = Card();
  h.Step(3);
  EXPECT_EQ(Time::timeScale(), 0);
  EXPECT_EQ(DataParam::countShowInter, 1);
  // The level reloads under the card, which stays until it is closed.
  ASSERT_TRUE(h.RunUntil([&] { return !before && GameController::instance; }, 120));
  EXPECT_EQ(Card(), card);
  h.StepSeconds(HouseAds::kInterstitialCloseSeconds);
  // Taken just before the tap: the pacing interval must start again from the closing of the ad,
  // not from its showing.
  DateTime closedAt = Clock::LocalNow();
  Tap(Card()->closeButton->gameObject());
  EXPECT_EQ(Card(), nullptr);
  EXPECT_EQ(Time::timeScale(), 1);
  EXPECT_GE(DataParam::beginShowInter, closedAt);
}

}  // namespace
}  // namespace ink
