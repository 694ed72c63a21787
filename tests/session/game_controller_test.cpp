/*
 * Drives whole play sessions through GameController and checks the countdown, win and loss, score,
 * tutorials, skips and level loading. SessionFixture loads a level with Play, and tests then
 * usually call ChangeStageBegin to leave the intro before they draw, lose or press buttons.
 * Results are read from the controller, from the saved record and from DataParam, whose static
 * values outlive a scene. A reference from Play belongs to the scene it loaded, so tests take a
 * new one after each load.
 */
#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_controls.h"
#include "screens/ui_properties.h"
#include "session/hand_tut.h"
#include "session/result_presentation.h"
#include "support/game/session_fixture.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

using test::SessionFixture;
using STATE = GameController::STATE;

class Session : public ::testing::Test {
 protected:
  SessionFixture f;
};

// One tick takes 51 steps: 102 steps bring the count from 3 to 1, and the last tick falls on the
// 51st step after the panel closes, not on the 50th.
TEST_F(Session, CountdownOfThreeDecidesOnTheThirdTickAndBlockedTimeDoesNotCount) {
  GameController& s = f.Play(0);
  ASSERT_TRUE(s.levelController);
  EXPECT_EQ(DataParam::countTimeResult, 3);
  s.EndDrawFunc();  // a stroke finished during the intro
  EXPECT_TRUE(s.countTimeResult->gameObject()->activeSelf());
  // Long enough for three ticks of 51 steps, so a countdown that ran during the intro would
  // already have ended.
  f.Steps(200);
  EXPECT_EQ(DataParam::countTimeResult, 3) << "no tick before PLAY";
  s.ChangeStageBegin();
  f.Steps(51 * 2);
  EXPECT_EQ(DataParam::countTimeResult, 1);
  s.hintPanel->SetActive(true);  // a blocking panel stops the count
  f.Steps(100);
  EXPECT_EQ(DataParam::countTimeResult, 1);
  s.hintPanel->SetActive(false);
  f.Steps(50);
  EXPECT_EQ(s.state, STATE::PLAY);
  f.Steps(1);
  EXPECT_EQ(s.state, STATE::RESULT);
  EXPECT_TRUE(s.win);
  EXPECT_FALSE(s.countTimeResult->gameObject()->activeSelf());
  EXPECT_EQ(f.save().hightestLevel, 1);
}

TEST_F(Session, SecondStrokeChangesNothingAndASpecialLevelLocksDrawing) {
  GameController& s = f.Play(1);
  s.ChangeStageBegin();
  s.EndDrawFunc();
  // Sixty steps pass the first tick, so a countdown started afresh by the second stroke would show
  // in the number.
  f.Steps(60);
  int left = DataParam::countTimeResult;
  s.EndDrawFunc();
  EXPECT_EQ(DataParam::countTimeResult, left);
  EXPECT_FALSE(s.lockDrawBecauseSpecialLevel);

  GameController& special = f.Play(1);
  // The level is marked special before its stroke ends, because EndDrawFunc is where the lock is
  // expected.
  special.levelController->specialLevel = 1;
  special.ChangeStageBegin();
  special.EndDrawFunc();
  EXPECT_TRUE(special.lockDrawBecauseSpecialLevel);
  EXPECT_EQ(special.levelController->typeTime, LevelController::TYPETIME::ENDTIMEWIN);
}

TEST_F(Session, ALossDuringTheCountdownEndsAtOnceAndLaterRequestsAreIgnored) {
  GameController& s = f.Play(0);
  s.ChangeStageBegin();
  s.EndDrawFunc();
  f.Steps(30);
  int iqBefore = DataParam::IQ;
  s.LoseFunc(false);
  EXPECT_EQ(s.state, STATE::RESULT);
  EXPECT_FALSE(s.win);
  EXPECT_FALSE(s.countTimeResult->gameObject()->activeSelf());
  EXPECT_TRUE(s.levelController->loseObj->activeSelf());
  EXPECT_FALSE(s.levelController->disableWhenLose[0]->activeSelf());
  // The loss takes between 10 and 49 points, both included, so the test checks a range and not one
  // value.
  int drop = iqBefore - DataParam::IQ;
  EXPECT_GE(drop, 10);
  EXPECT_LE(drop, 49);
  EXPECT_EQ(DataParam::countLoseLevel, 1);
  // The first result stands: a win or a second loss asked for afterwards changes neither the
  // outcome nor the count of losses.
  s.WinFunc();
  s.LoseFunc(true);
  EXPECT_FALSE(s.win);
  EXPECT_EQ(DataParam::countLoseLevel, 1);

  GameController& won = f.Play(0);
  won.ChangeStageBegin();
  won.EndDrawFunc();
  f.Steps(51 * 3);
  ASSERT_TRUE(won.win);
  // The same rule the other way round: a loss after a win is ignored, and the count of losses is
  // back at zero.
  won.LoseFunc(false);
  EXPECT_TRUE(won.win);
  EXPECT_EQ(DataParam::countLoseLevel, 0);
}

TEST_F(Session, IqKeepsFallingOverLossesAndMayGoNegative) {
  DataParam::IQ = 30;
  for (int i = 0; i < 3; ++i) {
    // Each round loads the level anew, so the score and the count of losses must carry over from
    // scene to scene.
    GameController& s = f.Play(1);
    s.ChangeStageBegin();
    s.LoseFunc(false);
  }
  EXPECT_LT(DataParam::IQ, 0);
  EXPECT_EQ(DataParam::countLoseLevel, 3);
}

TEST_F(Session, ArmingTheLevelTurnsTheRockIntoAHazard) {
  GameController& s = f.Play(0);
  ObjectController* rock = s.levelController->objControllers[0].get();
  ASSERT_NE(rock, nullptr);
  EXPECT_EQ(rock->gameObject()->layer(), 9);
  s.ChangeStageBegin();
  s.EndDrawFunc();
  EXPECT_EQ(rock->gameObject()->tag(), "Collision");
  EXPECT_EQ(rock->gameObject()->layer(), 0);
  EXPECT_FLOAT_EQ(rock->rid->gravityScale(), 1);
  EXPECT_FLOAT_EQ(rock->rid->mass(), 2);
}

TEST_F(Session, TutorialsAndTheHintHandAfterThreeLosses) {
  // An unseen first tutorial is marked as seen as soon as the level loads, so the second load
  // below shows no hand and gives the skip button back.
  f.save().tut1 = false;
  GameController& first = f.Play(0);
  EXPECT_TRUE(f.save().tut1);
  EXPECT_TRUE(first.handTut->gameObject()->activeSelf());
  EXPECT_TRUE(first.levelController->allHint->activeSelf());
  EXPECT_FALSE(first.btnSkip->interactable);

  GameController& again = f.Play(0);
  EXPECT_TRUE(again.btnSkip->interactable);
  EXPECT_FALSE(again.handTut->gameObject()->activeSelf());

  // Three losses in a row are set by hand. The hint hand then appears once, and the saved
  // showHintHand keeps it away on the next load.
  DataParam::countLoseLevel = 3;
  GameController& hinted = f.Play(1);
  EXPECT_TRUE(hinted.hintHand->activeSelf());
  EXPECT_TRUE(f.save().showHintHand);
  GameController& once = f.Play(1);
  EXPECT_FALSE(once.hintHand->activeSelf());

  f.save().tut3 = false;
  GameController& third = f.Play(2);
  EXPECT_TRUE(third.btnHint->interactable);
  EXPECT_FALSE(third.btnSkip->interactable);
  third.ChangeStageBegin();
  EXPECT_TRUE(third.hintPanel->activeSelf());
  EXPECT_TRUE(third.CheckPanelActive());
  third.BtnHint();  // free in the tutorial
  EXPECT_FALSE(third.hintPanel->activeSelf());
  EXPECT_TRUE(third.levelController->allHint->activeSelf());
  EXPECT_EQ(DataParam::countHint, 1);
}

TEST_F(Session, MissingTemplateIsSkippedAndCountedAsUnlocked) {
  Log::Capture log;
  // The missing level is also the highest one reached, so skipping it must raise the mark from 3
  // to 4 while the current level wraps round to 0.
  f.save().hightestLevel = 3;
  f.Play(3);  // the fourth entry has no template
  EXPECT_TRUE(log.Contains("ko co lv do :D"));
  EXPECT_EQ(f.save().currentLevel, 0);
  EXPECT_EQ(f.save().hightestLevel, 4);
  f.harness.Step();
  ASSERT_NE(GameController::instance, nullptr);
  EXPECT_TRUE(f.session().levelController);
}

TEST_F(Session, NoTemplateAtAllStopsReloading) {
  Log::Capture log;
  // Both entries lack a template, so skipping from one to the next would go round for ever;
  // loading has to stop with a log line and no level.
  DataParam::createLevel.info = {{}, {}};
  DataParam::createLevel.info[0].prefab = 90;
  DataParam::createLevel.info[1].prefab = 91;
  f.Play(0);
  f.harness.Step(5);
  EXPECT_TRUE(log.Contains("no level template of the catalogue exists"));
  EXPECT_FALSE(f.session().levelController);
}

TEST_F(Session, OutroThenDelayReplaysALossOrOpensTheResultPopupOnAWin) {
  GameController& lost = f.Play(1);
  lost.ChangeStageBegin();
  lost.LoseFunc(false);
  // This reference turns false when the controller is destroyed, which is how the test sees the
  // reload.
  Ref<GameController> before(&lost);
  auto* panel =
      lost.GamePlayPanel ? nullptr : f.harness.Find("Controls")->GetComponent<GamePlayPanel>();
  ASSERT_NE(panel, nullptr);
  // Called directly to report the end of the outro. The delay after it is still running at 0.7
  // seconds and over shortly after 0.9.
  panel->EventEndOff();
  f.harness.StepSeconds(0.7);
  EXPECT_TRUE(before);
  f.harness.StepSeconds(0.2);
  f.harness.Step(2);
  EXPECT_FALSE(before) << "the scene reloaded";

  GameController& won = f.Play(0);
  won.ChangeStageBegin();
  won.EndDrawFunc();
  f.Steps(51 * 3);
  ASSERT_TRUE(won.win);
  f.harness.Find("Controls")->GetComponent<GamePlayPanel>()->EventEndOff();
  f.harness.StepSeconds(0.9);
  EXPECT_TRUE(won.resultPanel->gameObject()->activeSelf());
}

TEST_F(Session, NextAfterTheLastLevelAndSkips) {
  // Three entries make level 2 the last, so the next one is level 0, and the score of 120 goes
  // back to 200.
  DataParam::createLevel.info.resize(3);
  GameController& last = f.Play(2);
  DataParam::IQ = 120;
  last.state = STATE::RESULT;
  last.BtnNext();
  EXPECT_EQ(f.save().currentLevel, 0);
  EXPECT_EQ(DataParam::IQ, 200);

  f.save().hightestLevel = 1;
  GameController& highest = f.Play(1);
  highest.ChangeStageBegin();
  highest.dataController->anAds = true;
  // Skipping the highest level unlocks the one after it, from 1 to 2. Skipping level 0 further
  // down only moves the current level and leaves the mark at 2.
  highest.BtnSkip("skip_level");
  EXPECT_EQ(f.save().hightestLevel, 2);
  EXPECT_EQ(f.save().currentLevel, 2);

  GameController& earlier = f.Play(0);
  earlier.ChangeStageBegin();
  earlier.BtnSkip("skip_level");
  EXPECT_EQ(f.save().hightestLevel, 2);
  EXPECT_EQ(f.save().currentLevel, 1);
}

TEST_F(Session, OfflineCommandsShowTheWarningAndPressesDuringLoadingAreIgnored) {
  GameController& s = f.Play(0);
  s.ChangeStageBegin();
  Web::SetReachableForTests(false);
  Log::Capture log;
  s.BtnHint();
  EXPECT_TRUE(log.Contains("show warning internet popup"));
  EXPECT_FALSE(s.levelController->allHint->activeSelf());
  s.state = STATE::RESULT;
  s.BtnNext();
  EXPECT_EQ(f.save().currentLevel, 0);
  // The connection has to be back before the next check, or the ignored press could be put down to
  // being offline and not to the loading panel.
  Web::SetReachableForTests(true);

  s.loadingPanel->SetActive(true);
  s.BtnNext();
  EXPECT_EQ(f.save().currentLevel, 0);
}

TEST_F(Session, ReplayKeepsTheLoweredScore) {
  GameController& s = f.Play(1);
  s.ChangeStageBegin();
  s.LoseFunc(false);
  int lowered = DataParam::IQ;
  s.BtnReplay();
  f.harness.Step(3);
  EXPECT_EQ(DataParam::IQ, lowered);
  // The replay has replaced the scene, so the controller is fetched again. Going home, unlike
  // replaying, restores the score to 200.
  f.session().state = STATE::PLAY;
  f.session().BtnHome();
  EXPECT_EQ(DataParam::IQ, 200);
}

TEST(ScreenFitting, AspectClasses) {
  struct Case {
    int w, h, type;
  };
  // The class follows width divided by height: 0.45 gives -1, 0.46 and 0.5 give 0, 0.5625 and 0.6
  // give 1, and 0.75 gives 2.
  const Case cases[] = {{45, 100, -1}, {1, 2, 0}, {1080, 1920, 1},
                        {60, 100, 1},  {3, 4, 2}, {1080, 2340, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(UIProperties::AspectClass(c.w, c.h), c.type) << c.w << "x" << c.h;
}

}  // namespace
}  // namespace ink
