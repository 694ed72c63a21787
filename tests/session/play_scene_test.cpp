#include <gtest/gtest.h>

#include <algorithm>

#include "actors/protector.h"
#include "data/data_param.h"
#include "data/datacontroller.h"
#include "platform/base/layers.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "session/game_controller.h"
#include "session/level_controller.h"

namespace ink {
namespace {

void ReturningPlayer(SaveData& save) {
  save.session = 2;
  save.tut1 = save.tut2 = save.tut3 = save.rated = true;
}

/// Boots the game as it starts and plays `level` (0-based) of its catalogue on the record that
/// `record` prepares; true once the level is playable.
bool PlayScene(Harness& harness, int level, void (*record)(SaveData&)) {
  if (!harness.Boot("Loading") || !harness.RunUntil([] { return DataParam::loadDoneLevel; }, 600))
    return false;
  SaveData& save = Datacontroller::instance->saveData;
  record(save);
  save.currentLevel = level;
  harness.engine().LoadScene("GamePlay");
  return harness.RunUntil(
      [] {
        return GameController::instance &&
               GameController::instance->state == GameController::STATE::PLAY;
      },
      600);
}

/// The shipped play scene on a level whose protector and rock stand side by side on the ground,
/// both waiting for the release, with a line drawn through both of them.
class Standby : public testing::Test {
 protected:
  static HarnessOptions StandbyOptions() {
    HarnessOptions o;
    o.resourceRoots = {std::string(INK_TEST_FIXTURES) + "/standby"};
    o.frameSeconds = 0.02;
    return o;
  }

  void SetUp() override {
    ASSERT_TRUE(PlayScene(harness, 0, ReturningPlayer));
    level = GameController::instance->levelController.get();
    ASSERT_NE(level, nullptr);
    protector = harness.Find("Protector")->GetComponent<Rigidbody2D>();
    rock = harness.Find("Rock")->GetComponent<Rigidbody2D>();
    ASSERT_TRUE(protector && rock);
    protectorAt = protector->position();
    rockAt = rock->position();
  }

  Vec2 Screen(Vec2 world) const { return Camera::main()->WorldToScreenPoint(Vec3(world)).xy(); }

  /// Drags the finger from left to right along `y`, through both, and holds it at the end.
  void DrawThroughBoth(float y) {
    harness.TouchDown(Screen({-2.6f, y}));
    harness.Step();
    for (float x = -2.6f; x <= 2.6f; x += 0.1f) {
      harness.TouchMove(Screen({x, y}));
      harness.Step();
    }
    harness.Step(30);
  }
  void Release(float y) {
    harness.TouchUp(Screen({2.6f, y}));
    harness.Step();
  }

  Harness harness{StandbyOptions()};
  LevelController* level = nullptr;
  Rigidbody2D* protector = nullptr;
  Rigidbody2D* rock = nullptr;
  Vec2 protectorAt, rockAt;
};

TEST_F(Standby, ALineDrawnThroughAProtectorAndARockBeforeTheReleaseMovesNeither) {
  EXPECT_EQ(protector->gameObject()->layer(), Layers::kStandby);
  EXPECT_EQ(harness.Find("Protector/Protect")->layer(), Layers::kStandby);
  EXPECT_EQ(rock->gameObject()->layer(), Layers::kStandby);
  DrawThroughBoth(-2.8f);
  GameObject* stroke = harness.Find("Drawing0");
  ASSERT_NE(stroke, nullptr);
  auto* line = stroke->GetComponent<LineRenderer>();
  EXPECT_GT(line->GetPosition(line->positionCount() - 1).x, 2.0f) << "the line went through";
  EXPECT_LT(Vec2::Distance(protector->position(), protectorAt), 1e-3f);
  EXPECT_LT(Vec2::Distance(rock->position(), rockAt), 1e-3f);
  EXPECT_LT(protector->velocity().Length() + rock->velocity().Length(), 1e-3f);

  // At the release the line and both bodies that it overlaps come apart gently: nobody is
  // thrown across the level, and the level goes on.
  Release(-2.8f);
  EXPECT_EQ(protector->gameObject()->layer(), Layers::kDefault);
  EXPECT_EQ(rock->gameObject()->layer(), Layers::kDefault);
  float fastest = 0;
  for (int i = 0; i < 50; ++i) {
    harness.Step();
    fastest = std::max({fastest, protector->velocity().Length(), rock->velocity().Length()});
  }
  EXPECT_LT(fastest, 3.0f);
  EXPECT_LT(Vec2::Distance(protector->position(), protectorAt), 1.0f);
  EXPECT_LT(Vec2::Distance(rock->position(), rockAt), 1.0f);
  EXPECT_EQ(GameController::instance->state, GameController::STATE::PLAY);
}

TEST_F(Standby, WhereTheLineKillsALineLeftThroughTheProtectorLosesAtTheRelease) {
  level->type = LevelController::TYPE::DRAWOBJKILL;
  DrawThroughBoth(-2.8f);
  EXPECT_EQ(GameController::instance->state, GameController::STATE::PLAY)
      << "no contact before the release";
  Release(-2.8f);
  harness.Step(2);
  EXPECT_EQ(GameController::instance->state, GameController::STATE::RESULT);
  EXPECT_FALSE(GameController::instance->win);
  EXPECT_TRUE(GameController::instance->lostByDraw);
}

void FirstRun(SaveData& save) {
  save.session = 1;
}

TEST(HintTutorial, TheThirdLevelWaitsForAPressOnTheHintButtonThenShowsTheHint) {
  Harness harness;
  ASSERT_TRUE(PlayScene(harness, 2, FirstRun));
  GameController& session = *GameController::instance;
  ASSERT_TRUE(session.hintPanel && session.hintPanel->activeSelf());
  RectTransform* hint = session.btnHint->GetComponent<RectTransform>();
  RectTransform* mask = session.maskBtn->GetComponent<RectTransform>();
  EXPECT_LT(Vec2::Distance(mask->ScreenCenter(), hint->ScreenCenter()), 20.0f)
      << "the highlight frames the hint button";

  Vec2 at = hint->ScreenCenter();
  harness.TouchDown(at);
  harness.Step();
  harness.TouchUp(at);
  harness.Step();
  EXPECT_FALSE(session.hintPanel->activeSelf()) << "the dimmed panel lets the press through";
  EXPECT_TRUE(session.levelController->allHint->activeSelf());
}

}  // namespace
}  // namespace ink
