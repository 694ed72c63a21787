/*
 * Checks the feedback that follows the decision of a level: the slow motion and shake of a losing
 * hit, the lose effect and its card, and the confetti, result card and celebration of a win. The
 * first tests feed plain numbers to the timing and placement functions. The others run on a
 * fixture whose Play takes a real level to its RESULT state and records the moment, the length of
 * the outro and the camera's resting place. They then step the same harness onwards, so Play has
 * to come first in each of them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "actors/protector.h"
#include "app/autoplay.h"
#include "platform/animation/state_clips.h"
#include "platform/animation/state_player.h"
#include "platform/content/json.h"
#include "platform/content/resources.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/host/harness.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/render/text_mesh.h"
#include "platform/ui/ui.h"
#include "session/card_placement.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "session/losing_hit.h"
#include "session/result_presentation.h"
#include "support/catalogue_place.h"

namespace ink {
namespace {

// The unit of tolerance for measured delays: a change is only noticed after a whole step, so the
// checks allow 1.5 or 2.5 of these.
constexpr float kFrame = 1.0f / 60.0f;

// Counts real ticks rather than game time, because the delays are measured across a stretch where
// the time scale is below 1.
double RealSeconds(Harness& h) {
  return h.engine().realTicks() / double(kTicksPerSecond);
}

// The moment of the controls panel's outro at which the scene hands on to the result.
float OutroSeconds() {
  auto states = StateClipSet::Load("animations/GamePlayPanel");
  const StateClip* off = states ? states->Find("PanelGamePlayOff") : nullptr;
  // Stays 0 when the clip set, the clip or its event is missing, which Play turns into a failure
  // by requiring a positive outro. If the event occurs more than once, the last one listed counts.
  float at = 0;
  if (off)
    for (const StateEvent& e : off->events)
      if (e.operation == "EventEndOff")
        at = e.time;
  return at;
}

/// The shipped game, played headless up to the decision of a level.
class Decided : public testing::Test {
 protected:
  void Play(int level, AutoplayStroke::Kind stroke) {
    AutoplayOptions options;
    options.level = level;
    options.stroke.kind = stroke;
    // The camera's home is noted while the level can be played but before the stroke, so that no
    // shake has moved it yet.
    options.whenPlayable = [this](Harness&) {
      if (Camera* camera = Camera::main())
        cameraHome = camera->transform().position();
    };
    std::string error;
    ASSERT_FALSE(PlayLevel(harness, options, error).empty()) << error;
    session = GameController::instance;
    ASSERT_TRUE(session);
    ASSERT_EQ(session->state, GameController::STATE::RESULT);
    // Read as soon as PlayLevel returns: later delays count from the decision, not from the start
    // of the level.
    decidedAt = RealSeconds(harness);
    outro = OutroSeconds();
    ASSERT_GT(outro, 0);
  }

  Harness harness;
  // Turns empty when its scene is replaced, which is how the tests notice the replay.
  Ref<GameController> session;
  double decidedAt = 0;
  float outro = 0;
  Vec3 cameraHome;
};

// The arguments after the time are the slow scale, how long it holds and how long it eases. At
// 0.24 the ease is half done, 0.06 of 0.12, so the scale is 0.3 + 0.7 / 2 = 0.65; at 0.18 + 0.12 =
// 0.3 it reaches 1.
TEST(SlowMotionScale, HoldsTheSlowScaleThenEasesBackToFullSpeedAndStaysThere) {
  struct Case {
    float at;
    float scale;
  };
  for (Case c : {Case{0, 0.3f}, Case{0.17f, 0.3f}, Case{0.24f, 0.65f}, Case{0.3f, 1}, Case{2, 1}}) {
    EXPECT_NEAR(SlowMotionScale(c.at, 0.3f, 0.18f, 0.12f), c.scale, 1e-4f) << c.at;
  }
  float last = 0;
  for (float t = 0; t < 0.4f; t += 0.01f) {
    float s = SlowMotionScale(t, 0.3f, 0.18f, 0.12f);
    EXPECT_GE(s, last) << t;
    last = s;
  }
  // With no hold and no ease the answer must still be exactly 1, so a zero ease length may not end
  // up as a division result.
  EXPECT_EQ(SlowMotionScale(0.5f, 0.3f, 0, 0), 1);
}

TEST(ShakeOffset, StaysWithinItsAmplitudeDiesAwayAndIsNoneOutsideItsTime) {
  // The longest offsets before and after 0.1 s. Comparing peaks shows that the shake dies down
  // without depending on the moments at which it swings through the centre.
  float early = 0, late = 0;
  for (float t = 0; t < 0.3f; t += 0.005f) {
    Vec2 off = ShakeOffset(t, 0.3f, 0.2f);
    EXPECT_LE(std::abs(off.x), 0.2f);
    EXPECT_LE(std::abs(off.y), 0.2f);
    (t < 0.1f ? early : late) = std::max(t < 0.1f ? early : late, off.Length());
  }
  EXPECT_GT(early, 0.1f);
  EXPECT_LT(late, early);
  // The end time itself already counts as outside, and the offset there is exactly zero, so the
  // camera lands on its home position and not merely near it.
  for (float t : {-0.1f, 0.3f, 1.0f})
    EXPECT_EQ(ShakeOffset(t, 0.3f, 0.2f), Vec2{}) << t;
}

// Spans are vertical ranges around the panel's centre, with the lower end in x and the upper in y.
// The card covers -450 to 450 in the middle, 20 to 920 at the top (960 - 40 - 450 = 470) and -920
// to -20 at the bottom.
TEST(CardHeightClearOf, TakesTheMiddleThenTheTopThenTheBottomThenTheLeastCovered) {
  struct Case {
    const char* what;
    std::vector<Vec2> spans;
    float height;
  };
  // A panel 1920 tall and a card 900 tall with 40 of margin: the top place is at 470.
  for (const Case& c :
       {Case{"nobody", {}, 0}, Case{"below the middle card", {{-900, -500}}, 0},
        Case{"in the middle", {{-300, -100}}, 470},
        Case{"in the middle and at the top", {{0, 150}, {600, 800}}, -470},
        Case{"everywhere, least at the top", {{-900, 0}, {600, 700}}, 470},
        Case{"everywhere, least at the bottom", {{-100, 900}, {-600, -550}}, -470}}) {
    // When no place is clear, the overlaps are added up. For the spans -900..0 and 600..700 the
    // middle covers 450, the top 100 and the bottom 880, so the top wins; in the last case the
    // bottom wins with 80 + 50 = 130.
    EXPECT_FLOAT_EQ(CardHeightClearOf(c.spans, 900, 1920, 40), c.height) << c.what;
  }
  // The card is taller than the panel, so it stays in the middle even though it covers the span
  // there.
  std::vector<Vec2> anywhere{{-100, 100}};
  EXPECT_EQ(CardHeightClearOf(anywhere, 2000, 1920, 40), 0) << "no room to move";
}

TEST(CardPlaceClearOf, ShrinksTheCardOnlyWhereThatCoversLessOfTheCharacters) {
  struct Case {
    const char* what;
    std::vector<Vec2> spans;
    CardPlace place;
  };
  // A card 1000 tall fits above the middle only at 0.75 of its size (750 under a top edge at
  // 944, down to 194; its centre at 569).
  for (const Case& c : {Case{"clear at full size", {{-900, -600}}, {0, false}},
                        Case{"in the middle: compact above", {{-150, 150}}, {569, true}},
                        Case{"as covered compact as full: full",
                             {{700, 800}, {-800, -700}, {-30, 30}},
                             {0, false}}}) {
    // At full size the top place is 960 - 16 - 500 = 444 and reaches down to -56, which still
    // meets the span -150..150; only the compact card clears it. In the third case both sizes
    // cover 60 at best, in the middle, and the tie goes to full size.
    CardPlace place = CardPlaceClearOf(c.spans, 1000, 1920, 16, 0.75f);
    EXPECT_FLOAT_EQ(place.height, c.place.height) << c.what;
    EXPECT_EQ(place.compact, c.place.compact) << c.what;
  }
}

TEST_F(Decided, TheLosingHitSlowsTheGameOnlyWhileTheOutroRunsAndTheReplayComesOnTime) {
  Play(1, AutoplayStroke::Kind::kTap);
  StatePlayer* controls = session->GamePlayPanel.get();
  ASSERT_TRUE(controls);
  Camera* camera = Camera::main();
  ASSERT_TRUE(camera);
  const Vec3 home = cameraHome;
  EXPECT_LT(Time::timeScale(), 1) << "the hit is played in slow motion";

  bool shook = false;
  double replayedAfter = -1;
  // The limit of three seconds ends the loop if no replay comes; replayedAfter then stays -1 and
  // fails the check below.
  while (RealSeconds(harness) - decidedAt < 3 && replayedAfter < 0) {
    harness.Step();
    // Tested straight after the step, before the plain pointers to the camera and the controls are
    // used, since they were taken from the scene that may just have been replaced.
    if (!session) {
      replayedAfter = RealSeconds(harness) - decidedAt;
      break;
    }
    shook = shook || camera->transform().position() != home;
    // Once the controls' outro has ended, nothing of the hit may remain: the player is back on
    // scaled time and the camera is exactly at home.
    if (!controls->IsPlaying()) {
      EXPECT_EQ(Time::timeScale(), 1) << "full speed before the wait for the replay";
      EXPECT_FALSE(controls->unscaledTime);
      EXPECT_EQ(camera->transform().position(), home);
    }
  }
  EXPECT_TRUE(shook);
  // Slow motion must not stretch the wait, so the sum is in real seconds.
  EXPECT_NEAR(replayedAfter, outro + GamePlayPanel::kResultDelay, 2.5 * kFrame);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Decided, LeavingTheSceneInTheMiddleOfTheSlowMotionRestoresFullSpeed) {
  Play(1, AutoplayStroke::Kind::kTap);
  harness.Step(2);
  // Without this check the test could pass on a slow motion that had already ended by itself.
  ASSERT_LT(Time::timeScale(), 1);
  harness.engine().LoadScene("Menu");
  harness.Step(2);
  EXPECT_FALSE(session);
  EXPECT_EQ(Time::timeScale(), 1);
}

TEST_F(Decided, ATimeScaleSetByAnythingElseDuringTheSlowMotionIsLeftAlone) {
  Play(1, AutoplayStroke::Kind::kTap);
  harness.Step();
  // Zero stands for any other code that takes over the time scale. The slow motion has to notice
  // that the value is no longer its own and stop writing it.
  Time::SetTimeScale(0);
  harness.Step(30);
  EXPECT_EQ(Time::timeScale(), 0) << "a stopped game stays stopped";
  // The scale is set through a static call, not on this test's harness, so the test puts it back
  // itself.
  Time::SetTimeScale(1);
}

struct LostLevel {
  const char* how;
  /// The template's number: the test follows the level wherever the catalogue places it.
  int prefab;
  // Something reached the character, rather than the countdown ending on an unmet goal.
  bool struck;
};

// GoogleTest finds this by argument lookup and uses it to print the parameter, so it has to stay
// in the namespace of LostLevel.
void PrintTo(const LostLevel& c, std::ostream* os) {
  *os << "level" << c.prefab << ", " << c.how;
}

class ALoss : public Decided, public testing::WithParamInterface<LostLevel> {};

TEST_P(ALoss, ShowsItsLoseEffectButShakesAndSlowsOnlyWhenTheCharacterWasStruck) {
  const LostLevel& c = GetParam();
  Play(test::CataloguePlaceOf(c.prefab), AutoplayStroke::Kind::kTap);
  ASSERT_FALSE(session->win) << c.how;
  EXPECT_EQ(session->lostByCountdown, !c.struck) << c.how;
  GameObject* effect = session->levelController->effectLose.get();
  ASSERT_TRUE(effect) << c.how;
  EXPECT_TRUE(effect->activeInHierarchy()) << c.how << ": the lose effect still shows";
  GameObject* card = session->levelController->loseObj.get();
  ASSERT_TRUE(card && card->activeInHierarchy()) << c.how;
  const auto* sign = card->transform().Find("Sign")->gameObject()->GetComponent<TextMesh>();
  ASSERT_TRUE(sign) << c.how;
  EXPECT_EQ(sign->text, c.struck ? "Ouch!" : "Too late!") << c.how << ": the card says why";
  Camera* camera = Camera::main();
  ASSERT_TRUE(camera);

  bool slowed = false, shook = false;
  double replayedAfter = -1;
  while (RealSeconds(harness) - decidedAt < 3) {
    // Read before the step, so that the frame of the decision counts too.
    slowed = slowed || Time::timeScale() < 1;
    harness.Step();
    if (!session) {
      replayedAfter = RealSeconds(harness) - decidedAt;
      break;
    }
    shook = shook || camera->transform().position() != cameraHome;
  }
  // An equality checks both ways: a hit must slow the game at some point, and a countdown must not
  // do so in any frame up to the replay.
  EXPECT_EQ(slowed, c.struck) << c.how;
  EXPECT_EQ(shook, c.struck) << c.how;
  // Both kinds of loss wait equally long, although only one of them is slowed.
  EXPECT_NEAR(replayedAfter, outro + GamePlayPanel::kResultDelay, 2.5 * kFrame) << c.how;
}

INSTANTIATE_TEST_SUITE_P(ByAHitAndByTheCountdown, ALoss,
                         testing::Values(LostLevel{"a shot hits the character", 1, true},
                                         LostLevel{"the countdown ends, the goal unmet", 22,
                                                   false}));

struct WonLevel {
  /// The template's number, as for a loss.
  int prefab;
  // The card has to shrink to keep this level's characters in sight.
  bool compact;
};

class AWin : public Decided, public testing::WithParamInterface<WonLevel> {};

TEST_P(AWin, ThrowsConfettiThatEndsAndTheCardPopsInOnTimeClearOfTheCharacters) {
  Play(test::CataloguePlaceOf(GetParam().prefab), AutoplayStroke::Kind::kHint);
  ResultPanel* result = session->resultPanel.get();
  ASSERT_TRUE(result && result->card);
  // Kept as a Ref so that the later check can tell a burst that has run out from one whose object
  // is gone.
  Ref<ParticleBurst> confetti =
      session->levelController->winObj->GetComponentInChildren<ParticleBurst>();
  ASSERT_TRUE(confetti);
  EXPECT_FALSE(confetti->set().empty()) << "the burst fires with the win";

  double openedAfter = -1;
  while (RealSeconds(harness) - decidedAt < 2 && openedAfter < 0) {
    harness.Step();
    if (result->gameObject()->activeInHierarchy())
      openedAfter = RealSeconds(harness) - decidedAt;
  }
  EXPECT_NEAR(openedAfter, outro + GamePlayPanel::kResultDelay, 1.5 * kFrame);
  // The scale in the first frame the panel is seen, while the card is still growing; it is
  // compared with the settled scale below.
  float popping = result->card->transform().localScale().x;
  std::vector<GameObject*> characters;
  for (const Ref<Protector>& p : session->levelController->protectors)
    characters.push_back(p->gameObject());
  auto* panel = result->gameObject()->GetComponent<RectTransform>();
  // Measured in the panel's own coordinates, the same ones the card's position is read in.
  std::vector<Vec2> spans = CharacterSpans(characters, *panel);
  ASSERT_FALSE(spans.empty());

  harness.StepSeconds(0.4);
  float scale = result->card->transform().localScale().x;
  EXPECT_LT(popping, scale) << "the card pops in";
  EXPECT_EQ(scale < 1, GetParam().compact) << scale;
  float centre = result->card->anchoredPosition().y;
  // The card's size does not include its scale, so a compact card needs the factor: 1000 tall at
  // 0.75 reaches 375 to either side of its centre. A span is clear if it ends below that range or
  // starts above it.
  float half = result->card->size().y * scale / 2;
  for (Vec2 s : spans)
    EXPECT_TRUE(s.y < centre - half || s.x > centre + half)
        << "the card covers a character: " << s.x << ".." << s.y << " under " << centre - half
        << ".." << centre + half;

  harness.StepSeconds(1.2);
  ASSERT_TRUE(confetti);
  EXPECT_TRUE(confetti->set().empty()) << "every paper has fallen and faded";
  ASSERT_TRUE(result->celebration);
  EXPECT_FALSE(result->celebration->activeSelf()) << "only the last level is celebrated";
}

INSTANTIATE_TEST_SUITE_P(CharactersLowAndInTheMiddle, AWin,
                         testing::Values(WonLevel{1, false}, WonLevel{5, true}));

TEST_F(Decided, WinningTheLastLevelCelebratesOverTheCard) {
  auto catalogue = ParseJson(
      *Resources::ReadFile(std::string(INK_SOURCE_DIR) + "/resources/TextAsset/LevelAndroid.json"));
  ASSERT_TRUE(catalogue);
  // Levels are numbered from 1, so the length of the list is the number of the last level, however
  // long the catalogue grows.
  Play(static_cast<int>((*catalogue)["info"].size()), AutoplayStroke::Kind::kHint);
  ASSERT_TRUE(session->win);
  ResultPanel* result = session->resultPanel.get();
  harness.StepSeconds(outro + GamePlayPanel::kResultDelay + 0.1);
  ASSERT_TRUE(result->gameObject()->activeInHierarchy());
  ASSERT_TRUE(result->celebration && result->celebration->activeInHierarchy());
  std::vector<ParticleBurst*> bursts =
      result->celebration->GetComponentsInChildren<ParticleBurst>();
  ASSERT_FALSE(bursts.empty());
  for (ParticleBurst* b : bursts)
    EXPECT_FALSE(b->set().empty());
}

}  // namespace
}  // namespace ink
