/*
 * Checks when a touch by a stroke kills an Enemy and what the kill does to the level. Touch()
 * calls the enemy's collision handler directly, so no physics step is involved. A kill disables
 * the collider, plays the death animation or hides the object, shows the first point and lowers
 * countEnemy. When that count reaches 0, typeTime changes to ENDTIMEWIN. The enemies and the level
 * share countEnemy, which AddEnemy() raises by hand.
 */
#include <gtest/gtest.h>

#include "actors/shooters.h"
#include "drawing/destroy_path.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using STATE = GameController::STATE;
using TYPETIME = LevelController::TYPETIME;

class EnemyKill : public ::testing::Test {
 protected:
  /// An armed enemy, with the test figure as its animation player when `animated`.
  Enemy* AddEnemy(bool animated) {
    GameObject* go = GameObject::Create("Enemy");
    // The object stays inactive until its type, collider and animation fields are filled in.
    go->SetActive(false);
    auto* enemy = go->AddComponent<Enemy>();
    enemy->type = ObjectController::TYPE::ENEMY;
    enemy->collider = go->AddComponent<CircleCollider2D>();
    if (animated) {
      auto* sa = go->AddComponent<SkeletonPlayer>();
      sa->skeleton = "skeletons/TestFigure";
      enemy->sa = sa;
      enemy->nameIdle = "idle";
    }
    go->SetActive(true);
    enemy->PlayAnim(0, "idle", true);
    enemy->ActiveMe();
    // A kill subtracts one from this count and the last kill is recognised by it reaching 0, so
    // each added enemy has to be entered here.
    level->countEnemy += 1;
    return enemy;
  }

  /// A released stroke body, pushed by a fan or not.
  GameObject* Stroke(bool fanned, int layer = Layers::kDrawing) {
    GameObject* go = GameObject::Create("Drawing0");
    go->SetLayer(layer);
    go->AddComponent<DestroyPath>()->fan = fanned;
    return go;
  }

  static void Touch(Enemy* enemy, GameObject* other) {
    Collision2D c;
    c.gameObject = other;
    enemy->OnCollisionEnter2D(c);
  }

  Harness h{test::FixtureOptions()};
  // The harness comes first: the level is built in its scene.
  test::PlayingLevel stage;
  // Members are initialised in the order they are declared, so these two pointers must stay below
  // stage, which they read from.
  GameController* session = stage.session;
  LevelController* level = stage.level;
};

TEST_F(EnemyKill, OnlyAFanPushedReleasedStrokeInPlayKillsAnArmedEnemy) {
  struct Case {
    const char* what;
    bool fanned;
    int layer;
    STATE state;
    bool armed;
  };
  // Each row differs from a killing touch in exactly one condition, so a row that fails names the
  // check that was lost.
  for (Case c : {Case{"no fan", false, Layers::kDrawing, STATE::PLAY, true},
                 Case{"being drawn", true, Layers::kOnDraw, STATE::PLAY, true},
                 Case{"before play", true, Layers::kDrawing, STATE::BEGIN, true},
                 Case{"after the result", true, Layers::kDrawing, STATE::RESULT, true},
                 Case{"before the release", true, Layers::kDrawing, STATE::PLAY, false}}) {
    Enemy* enemy = AddEnemy(true);
    enemy->canActive = c.armed;
    session->state = c.state;
    // Enemies from earlier rounds remain counted, so the count grows by one each round and has to
    // be compared with its value just before the touch.
    int before = level->countEnemy;
    Touch(enemy, Stroke(c.fanned, c.layer));
    EXPECT_TRUE(enemy->collider->enabled()) << c.what;
    EXPECT_EQ(enemy->sa->CurrentAnimation(0), "idle") << c.what;
    EXPECT_EQ(level->countEnemy, before) << c.what;
  }
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
}

TEST_F(EnemyKill, TheSecondOfTwoKillsWinsAtTheEndOfTheCountdown) {
  Enemy* first = AddEnemy(true);
  Enemy* second = AddEnemy(false);
  ASSERT_EQ(level->countEnemy, 2);
  GameObject* stroke = Stroke(true);

  Touch(first, stroke);
  EXPECT_FALSE(first->collider->enabled());
  // The death animation bears the name "Shoot" and must not loop, whereas the idle animation was
  // started as a loop.
  EXPECT_EQ(first->sa->CurrentAnimation(0), "Shoot");
  EXPECT_FALSE(first->sa->GetCurrent(0)->loop);
  EXPECT_EQ(level->countEnemy, 1);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);

  // Touch() bypasses physics, so the disabled collider cannot stop this second call. The handler
  // itself has to refuse it, or one enemy would lower the count twice and win the level early.
  Touch(first, stroke);
  EXPECT_EQ(level->countEnemy, 1) << "killed once";

  Touch(second, stroke);
  EXPECT_EQ(level->countEnemy, 0);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
  EXPECT_FALSE(second->gameObject()->activeSelf()) << "no figure: the enemy is hidden";
}

TEST_F(EnemyKill, TheFirstPointIsShownWhenTheEnemyDies) {
  Enemy* enemy = AddEnemy(true);
  GameObject* reward = GameObject::Create("Reward");
  reward->SetActive(false);
  // The points list serves here as the reward to reveal: its first entry starts inactive and is
  // switched on by the kill.
  enemy->points.emplace_back(reward);
  Touch(enemy, Stroke(true));
  EXPECT_TRUE(reward->activeSelf());
  EXPECT_TRUE(enemy->gameObject()->activeSelf()) << "a figure plays its death instead";
}

}  // namespace
}  // namespace ink
