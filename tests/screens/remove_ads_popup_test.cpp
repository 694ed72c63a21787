/*
 * Checks the offer that removes ads after thirty rewarded videos: its count and bar, what happens
 * at the target, the warning when offline, saving, and which videos count. Offer boots to the
 * menu, installs the recorders and opens the popup. Most tests call Reward directly in place of a
 * watched video; the last one goes through the ad controller and a recorded SDK instead. The count
 * lives in the saved record, so the menu's popup and the play scene's popup share it.
 */
#include "screens/remove_ads_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "ads/ads_controller.h"
#include "platform/audio/audio_recorder.h"
#include "platform/content/json.h"
#include "platform/net/web.h"
#include "platform/services/ad_mediation_recorder.h"
#include "platform/services/analytics.h"
#include "screens/menu_visit.h"
#include "session/game_controller.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

using test::MenuVisit;

/// The menu on a saved record with the ad-removal offer open, every sound and analytics event
/// recorded. The offer opens from the menu's button, or, once ads are removed and the menu
/// hides that button, as the play scene's button still opens it.
struct Offer {
  explicit Offer(const std::string& savedata = {}, const std::function<void()>& beforeBoot = {})
      : v(savedata, beforeBoot) {
    // The popup stays null when the boot fails, which is why the tests check it before they use
    // it.
    if (!v.booted)
      return;
    Web::SetReachableForTests(true);
    EventController::servicesInitDone = true;
    analytics = Analytics::InstallRecorder();
    // Installed only once the menu is up, so that the music the menu starts with is not recorded
    // and a later start can be taken for a restart.
    audio = &AudioRecorder::Install();
    if (v.menu()->btnRemoveAds->activeSelf())
      v.Tap(v.menu()->btnRemoveAds.get());
    else
      v.menu()->ShowRemoveAdsPanel();
    popup = v.menu()->removeAdsPopup.get();
  }
  // The path is relative to the popup and has to exist, as the result is used unchecked.
  GameObject* Part(const std::string& path) { return popup->transform().Find(path)->gameObject(); }
  std::string count() { return popup->countNumberRemoveAdsText->text; }
  float fill() { return popup->processImg->fillAmount; }
  /// Events whose parameter reads `value`.
  int EventsWithValue(const std::string& value) {
    // Looks at the first parameter only; an event without parameters, or whose first one is not a
    // string, doesn't match.
    return static_cast<int>(std::count_if(
        analytics->events().begin(), analytics->events().end(),
        [&](const RecordingAnalytics::Event& e) {
          const std::string* text =
              e.parameters.empty() ? nullptr : std::get_if<std::string>(&e.parameters[0].value);
          return text && *text == value;
        }));
  }
  int RemovalEvents() {
    return static_cast<int>(std::count_if(
        analytics->events().begin(), analytics->events().end(),
        [](const RecordingAnalytics::Event& e) { return e.name == "remove_ads_funtion"; }));
  }

  MenuVisit v;
  std::shared_ptr<RecordingAnalytics> analytics;
  AudioRecorder* audio = nullptr;
  RemoveAdsPopUp* popup = nullptr;
};

TEST(RemoveAdsOffer, OpensOnTheSavedCountWithItsBar) {
  struct Case {
    int watched;
    const char* text;
    float fill;
  };
  const Case cases[] = {{0, "0/30", 0}, {7, "7/30", 7 / 30.0f}, {30, "30/30", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Offer o(R"({"countVideoForRemoveAds":)" + std::to_string(c.watched) + "}");
    ASSERT_TRUE(o.popup && o.popup->IsShown());
    EXPECT_EQ(o.count(), c.text);
    EXPECT_FLOAT_EQ(o.fill(), c.fill);
  }
}

TEST(RemoveAdsOffer, TheThirtiethVideoRemovesAdsClosesTheOfferAndRestartsTheMenuMusic) {
  struct Case {
    const char* savedata;
    const char* text;
    float fill;
    bool removal;
  };
  const Case cases[] = {
      {R"({"countVideoForRemoveAds":5})", "6/30", 6 / 30.0f, false},
      {R"({"countVideoForRemoveAds":29})", "30/30", 1, true},
      // Watched again after removal: past the target (the bar stays full), and the removal
      // steps run once more.
      {R"({"countVideoForRemoveAds":30,"removeAds":true})", "31/30", 31 / 30.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Offer o(c.savedata);
    ASSERT_TRUE(o.popup && o.popup->IsShown());
    o.popup->Reward();
    EXPECT_EQ(o.count(), c.text);
    // The stored fill is not capped: the third case gives 31 / 30, a little over 1.
    EXPECT_FLOAT_EQ(o.fill(), c.fill);
    EXPECT_EQ(o.v.record().removeAds, c.removal);
    EXPECT_EQ(o.popup->IsShown(), !c.removal);
    // One event for each removal, also when ads had been removed before; below the target there is
    // none.
    EXPECT_EQ(o.RemovalEvents(), c.removal ? 1 : 0);
    EXPECT_EQ(o.v.menu()->btnRemoveAds->activeSelf(), !c.removal);
    EXPECT_EQ(o.v.menu()->selectLevel->btnRemoveAds->activeSelf(), !c.removal);
    bool restarted = std::any_of(o.audio->events().begin(), o.audio->events().end(), [](auto& e) {
      return e.kind == AudioEvent::Kind::kPlay && e.source == "Music" && e.clip == "music_menu";
    });
    EXPECT_EQ(restarted, c.removal);
  }
}

TEST(RemoveAdsOffer, RemovalInThePlaySceneRestartsThePlayMusic) {
  Offer o(R"({"countVideoForRemoveAds":29})");
  ASSERT_TRUE(o.popup);
  o.v.menu()->BtnTaptoplay();
  ASSERT_TRUE(o.v.Reach("GamePlay"));
  GameController* session = GameController::instance.get();
  // The play scene has a popup of its own; the one opened in the menu is not used after the scene
  // change.
  session->ShowRemoveAdsPanel();
  RemoveAdsPopUp* popup = session->removeAdsPopup.get();
  ASSERT_TRUE(popup && popup->IsShown());
  EXPECT_TRUE(session->CheckPanelActive());
  // Drops the music started on entering the scene, so that what is left comes from the reward.
  o.audio->Clear();
  popup->Reward();
  EXPECT_TRUE(o.v.record().removeAds);
  EXPECT_FALSE(popup->IsShown());
  EXPECT_EQ(o.audio->Played("Music"), std::vector<std::string>{"music_play"});
}

TEST(RemoveAdsOffer, OfflineTheWatchButtonShowsTheWarningOfTheSceneOnScreen) {
  Offer o(R"({"countVideoForRemoveAds":3})");
  ASSERT_TRUE(o.popup);
  Web::SetReachableForTests(false);
  o.audio->Clear();
  o.v.Tap(o.Part("Card/Watch"));
  WarningInterNetPanel* warning = o.v.menu()->warningInternetPanel.get();
  ASSERT_TRUE(warning && warning->IsShown());
  // The last of its siblings, so that the warning lies in front of the offer that is still open.
  EXPECT_EQ(warning->transform().GetSiblingIndex(),
            warning->transform().parent()->childCount() - 1);
  EXPECT_EQ(o.audio->Played("SoundBtnClick"), std::vector<std::string>{"click"});
  // A press while offline must not count as a video.
  EXPECT_EQ(o.v.record().countVideoForRemoveAds, 3);

  // The same offer opened in the play scene warns there.
  Web::SetReachableForTests(true);
  o.v.menu()->BtnTaptoplay();
  ASSERT_TRUE(o.v.Reach("GamePlay"));
  GameController* session = GameController::instance.get();
  session->ShowRemoveAdsPanel();
  // The connection is cut only after the offer is open, so that the press on its button is what
  // meets the missing network.
  Web::SetReachableForTests(false);
  o.v.Tap(session->removeAdsPopup->transform().Find("Card/Watch")->gameObject());
  ASSERT_TRUE(session->warningInternetPanel);
  EXPECT_TRUE(session->warningInternetPanel->IsShown());
  EXPECT_EQ(o.v.record().countVideoForRemoveAds, 3);
}

TEST(RemoveAdsOffer, TheCountIsSavedWithTheRecordAndClosingClicks) {
  std::string stored;
  {
    Offer o(R"({"countVideoForRemoveAds":11})");
    ASSERT_TRUE(o.popup);
    o.popup->Reward();
    // Forgets the sounds of the reward, so that the list holds nothing but the click of closing.
    o.audio->Clear();
    o.v.Tap(o.Part("Card/Close"));
    EXPECT_FALSE(o.popup->IsShown());
    EXPECT_EQ(o.audio->Played("SoundBtnClick"), std::vector<std::string>{"click"});

    // Losing the focus writes the record to the store; it is read there before the harness goes
    // away at the end of the block.
    o.v.h.engine().SendApplicationFocus(false);
    stored = o.v.h.store().GetString(DataParam::SAVEDATA);
  }
  auto saved = ParseJson(stored);
  ASSERT_TRUE(saved && saved->is_object());
  // The stored 11 plus the one reward.
  EXPECT_EQ((*saved)["countVideoForRemoveAds"], 12);

  // The next run opens the offer on the stored count.
  Offer next(stored);
  ASSERT_TRUE(next.popup);
  EXPECT_EQ(next.count(), "12/30");
}

TEST(RemoveAdsOffer, OnlyAVideoWatchedToItsRewardCounts) {
  std::shared_ptr<AdMediationRecorder> sdk;
  // The SDK recorder goes in through beforeBoot: after the harness has reset the run-wide state,
  // and before anything in the game can reach the SDK.
  Offer o(R"({"countVideoForRemoveAds":4})", [&] { sdk = AdMediationRecorder::Install(); });
  ASSERT_TRUE(o.popup);
  // The first scene's own ad controller, where it has one, serves instead.
  if (!AdsController::instance) {
    auto* ads = GameObject::Create("AdsController")->AddComponent<AdsController>();
    ads->videoIdAndroid = "video-unit";
  }
  // Lets a newly made controller run a frame before the SDK reports that it is ready.
  o.v.h.Step();
  sdk->FireSdkInitialized();
  o.v.h.Step();
  GameObject* watch = o.Part("Card/Watch");

  // No video has loaded: the press asks for one and grants nothing.
  int loads = sdk->CallCount("LoadRewardedAd");
  o.v.Tap(watch);
  EXPECT_EQ(sdk->CallCount("ShowRewardedAd"), 0);
  // Compared with the count taken before the press, since the controller may have asked for videos
  // already when the SDK became ready.
  EXPECT_EQ(sdk->CallCount("LoadRewardedAd"), loads + 1);

  // Closed before its reward: nothing counts.
  sdk->FireRewardedLoaded();
  o.v.h.Step();
  o.v.Tap(watch);
  EXPECT_EQ(sdk->CallCount("ShowRewardedAd"), 1);
  sdk->FireRewardedHidden();
  // Thirty frames leave room for a reward granted late, which would then show in the count below.
  o.v.h.Step(30);
  EXPECT_EQ(o.v.record().countVideoForRemoveAds, 4);
  EXPECT_EQ(o.count(), "4/30");

  // Watched to its reward: one more, reported under the offer's placement.
  sdk->FireRewardedLoaded();
  o.v.h.Step();
  o.v.Tap(watch);
  // The reward arrives before the video is closed; this event is the only difference from the
  // round above.
  sdk->FireRewardReceived();
  sdk->FireRewardedHidden();
  o.v.h.Step(30);
  EXPECT_EQ(o.v.record().countVideoForRemoveAds, 5);
  EXPECT_EQ(o.count(), "5/30");
  EXPECT_TRUE(o.popup->IsShown());
  // Two videos were shown, but only one such event may be reported.
  EXPECT_EQ(o.EventsWithValue("video_showed_video_show_removeads"), 1);
}

}  // namespace
}  // namespace ink
