/*
 * Checks the banner that announces a new world on its first level: the fade curve with plain
 * numbers, then the banner in the running game. Start brings a level to the point where it can be
 * drawn on, using a temporary data folder that belongs to the test. Worlds already greeted are
 * remembered in the settings store, so a second Start shows no banner for the same world unless
 * Forget empties the folder in between.
 */
#include "screens/world_banner.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "actors/protector.h"
#include "app/autoplay.h"
#include "data/world_greetings.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/render/alpha_group.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "screens/text_need_translate.h"
#include "session/card_placement.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "session/object_controller.h"

namespace ink {
namespace {

// The cases use a fade-in of 0.1 and a fade-out of 0.2. At 1.1, leaving at 1, half of the fade-out
// is done, hence 0.5. At 0.05, leaving at 0, the fade-out alone would give 0.75 but the fade-in
// has only reached 0.5, and the lower value counts.
TEST(WorldBannerAlpha, FadesInStaysAndFadesOutFromWhereItLeaves) {
  struct Case {
    float at;
    float leaveAt;
    float alpha;
  };
  for (Case c : {Case{0, 1, 0}, Case{0.05f, 1, 0.5f}, Case{0.1f, 1, 1}, Case{0.9f, 1, 1},
                 Case{1.1f, 1, 0.5f}, Case{1.2f, 1, 0}, Case{5, 1, 0},
                 // sent away while still coming in: never brighter than it was
                 Case{0.05f, 0.0f, 0.5f}, Case{0.25f, 0, 0}}) {
    EXPECT_NEAR(WorldBannerAlpha(c.at, c.leaveAt, 0.1f, 0.2f), c.alpha, 1e-5f)
        << c.at << " leaving at " << c.leaveAt;
  }
}

/// The shipped game on a data folder of its own, that a second run can start on again.
class WorldBannerPlay : public testing::Test {
 protected:
  WorldBannerPlay() {
    // A string of its own, because mkdtemp writes the folder's final name over the X's.
    std::string pattern =
        (std::filesystem::temp_directory_path() / "inkguard-banner-XXXXXX").string();
    if (mkdtemp(pattern.data()))
      dir = pattern;
  }
  ~WorldBannerPlay() override {
    // The run ends before its data folder is removed.
    harness.reset();
    std::filesystem::remove_all(dir);
  }

  /// A new run of the game, as a new player, up to the moment level `level` can be drawn on.
  void Start(int level, const std::string& greeted = {}) {
    // Ends the old run before the new one is built, as both use the same folder; assigning over
    // the pointer alone would build the new one first.
    harness.reset();
    HarnessOptions o;
    o.dataDir = dir;
    harness = std::make_unique<Harness>(o);
    // Stored before the level starts, so that the banner's decision already sees it.
    if (!greeted.empty())
      harness->store().SetString(WorldGreetings::kKey, greeted);
    // The options are a member so that a later PlayStroke gets the same level that was started
    // here.
    options.level = level;
    options.asNewPlayer = true;
    std::string error;
    ASSERT_TRUE(StartLevel(*harness, options, error)) << error;
    GameObject* object = harness->Find("Canvas/WorldBanner");
    ASSERT_TRUE(object);
    banner = object->GetComponent<WorldBanner>();
    ASSERT_TRUE(banner);
  }

  /// Ends the run and empties the data folder: the next run is a new player's first.
  void Forget() {
    harness.reset();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }

  bool Shown() const { return banner && banner->gameObject()->activeInHierarchy(); }
  float Alpha() const { return banner->gameObject()->GetComponent<AlphaGroup>()->alpha; }

  std::filesystem::path dir;
  std::unique_ptr<Harness> harness;
  AutoplayOptions options;
  Ref<WorldBanner> banner;
};

TEST_F(WorldBannerPlay, OnlyTheFirstLevelOfAWorldAnnouncesItAboveTheCharactersAndTheDangers) {
  struct Case {
    int level;
    const char* world;  // empty: no banner
  };
  for (Case c : {Case{1, ""}, Case{12, ""}, Case{13, "Green Forest"}, Case{14, ""},
                 Case{25, "Sunny Desert"}, Case{37, "Snowy Peaks"}, Case{49, "Starry Night"}}) {
    SCOPED_TRACE(c.level);
    Forget();
    Start(c.level);
    // Level 1 opens a world as well, yet is expected to show no banner.
    ASSERT_EQ(Shown(), *c.world != '\0');
    if (!Shown())
      continue;
    EXPECT_EQ(Alpha(), 1) << "fully in by the time the level can be drawn on";
    auto* title = harness->Find("Canvas/WorldBanner/Band/Title")->GetComponent<Text>();
    auto* number = harness->Find("Canvas/WorldBanner/Band/Number")->GetComponent<Text>();
    EXPECT_EQ(title->text, c.world);
    // A world has twelve levels: 13 gives 12 / 12 + 1 = 2 and 49 gives 48 / 12 + 1 = 5.
    EXPECT_EQ(number->text, "World " + std::to_string((c.level - 1) / 12 + 1));

    LevelController* level = GameController::instance->levelController.get();
    std::vector<GameObject*> inPlay;
    for (const Ref<Protector>& p : level->protectors)
      if (p && p->gameObject()->activeInHierarchy())
        inPlay.push_back(p->gameObject());
    for (const Ref<ObjectController>& o : level->objControllers)
      if (o && o->gameObject()->activeInHierarchy())
        inPlay.push_back(o->gameObject());
    // With nothing collected, the loop over the spans would pass without checking anything.
    ASSERT_FALSE(inPlay.empty());
    auto* canvas = harness->Find("Canvas")->GetComponent<RectTransform>();
    auto* rect = banner->gameObject()->GetComponent<RectTransform>();
    // The banner's position counts from the top of the canvas and the spans from its centre, so
    // half the canvas height is added. On a canvas 1920 tall, a banner 200 tall at -300 would have
    // its lower edge at 960 - 300 - 100 = 560.
    float bottom = canvas->size().y / 2 + rect->anchoredPosition().y - rect->size().y / 2;
    for (Vec2 span : CharacterSpans(inPlay, *canvas))
      EXPECT_LT(span.y, bottom) << "something in play reaches up to " << span.y
                                << " under the banner's edge at " << bottom;
  }
}

TEST_F(WorldBannerPlay, AWorldIsAnnouncedOnceAndLeavesByItselfIfNothingTouches) {
  Start(13);
  ASSERT_TRUE(Shown());
  // Only the rest of its time is left to wait, because the banner has been running since before
  // the level could be drawn on; 0.05 is slack.
  harness->StepSeconds(banner->leaveAt + banner->fadeOut - banner->shownFor() + 0.05);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(harness->store().GetString(WorldGreetings::kKey), "[2]");

  // The replay after a loss, then a later run on the same player.
  harness->engine().LoadScene("GamePlay");
  harness->RunUntil(
      [] {
        // The instance is tested first because it may be empty while one scene replaces the other.
        return GameController::instance &&
               GameController::instance->state == GameController::STATE::PLAY;
      },
      600);
  ASSERT_TRUE(GameController::instance);
  EXPECT_FALSE(harness->Find("Canvas/WorldBanner")->activeInHierarchy()) << "replayed";
  // No Forget before this: the new run has to find the greeting stored by the first.
  Start(13);
  EXPECT_FALSE(Shown()) << "a later run";
}

TEST_F(WorldBannerPlay, AFullScreenAdThatStopsTheGameHoldsItAndItsTouchesAreNotThePlayers) {
  Start(13);
  ASSERT_TRUE(Shown());
  const float shown = banner->shownFor();
  // Stopping the game's time stands in for the advert. The touch that follows is pressed and
  // released entirely within the stop.
  Time::SetTimeScale(0);
  harness->TouchDown({270, 500});
  harness->StepSeconds(3);
  harness->TouchUp({270, 500});
  harness->Step();
  EXPECT_TRUE(Shown());
  EXPECT_EQ(Alpha(), 1);
  // Exactly equal, not just close: the banner's clock may not advance at all while the game is
  // stopped.
  EXPECT_EQ(banner->shownFor(), shown);
  Time::SetTimeScale(1);
  // Goes to 0.1 s before the banner is due to leave. The next wait covers that 0.1, the fade and
  // 0.05 of slack.
  harness->StepSeconds(banner->leaveAt - shown - 0.1);
  EXPECT_EQ(Alpha(), 1) << "the rest of its time once the game goes on";
  harness->StepSeconds(banner->fadeOut + 0.15);
  EXPECT_FALSE(Shown());
}

TEST_F(WorldBannerPlay, TheFirstTouchSendsItAwayAndThePlayIsTheSameAsWithoutIt) {
  options.stroke.kind = AutoplayStroke::Kind::kHint;
  std::string error;
  Start(13, "[2]");
  ASSERT_FALSE(Shown());
  // The reference result, from a run where the world is already marked as greeted and no banner
  // shows.
  std::string unannounced = PlayStroke(*harness, options, error);
  ASSERT_FALSE(unannounced.empty()) << error;

  Forget();
  Start(13);
  ASSERT_TRUE(Shown());
  harness->TouchDown({270, 500});
  harness->Step(2);
  EXPECT_TRUE(banner->leaving());
  EXPECT_LT(Alpha(), 1);
  harness->TouchUp({270, 500});
  // A touch uses its own fade time, not the one for leaving unprompted.
  harness->StepSeconds(banner->touchFadeOut + 0.05);
  EXPECT_FALSE(Shown());

  Forget();
  Start(13);
  ASSERT_TRUE(Shown());
  // This time the stroke is drawn while the banner is still up, and must give the same result as
  // the reference.
  EXPECT_EQ(PlayStroke(*harness, options, error), unannounced)
      << "the banner changes nothing of the play";
}

}  // namespace
}  // namespace ink
