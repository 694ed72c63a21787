/*
 * Checks how a protector's hit box reacts to rocks, bullets, enemies, path followers, couples,
 * portals and drawn strokes. A test takes a level in play from Stage, adds actors to it, usually
 * releases them with Arm(), and then either calls the collision handlers directly through Touch
 * and Leave or steps the harness until real bodies meet. Outcomes are read from the session's
 * state, the level's countdown type and the animation on the protector's track 0. The tests with a
 * table or a loop over setups mostly build a fresh Stage for each pass, because a loss ends the
 * level.
 */
#include <gtest/gtest.h>

#include <functional>

#include "actors/object_follow_path.h"
#include "actors/protector.h"
#include "actors/shooters.h"
#include "data/data_param.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using STATE = GameController::STATE;
using TYPE = ObjectController::TYPE;
using TYPETIME = LevelController::TYPETIME;

/// Runs a callback when its object is hidden: a window onto the middle of the loss.
class HideProbe : public Component {
  INK_COMPONENT(HideProbe)
 public:
  std::function<void()> onHide;
  void OnDisable() override {
    // Calling an empty std::function throws, so a probe without a callback has to be skipped.
    if (onHide)
      onHide();
  }
};

/// A level in play: the session, its level container, and one protector with the shipped
/// figure whose hit box is touched directly or by real bodies.
struct Stage {
  Stage() {
    GameObject* sessionObject = GameObject::Create("GameController");
    sessionObject->SetActive(false);
    session = sessionObject->AddComponent<GameController>();
    // Each new Stage overwrites this global pointer, so code that goes through it sees the session
    // built last.
    GameController::instance = session;

    GameObject* levelObject = GameObject::Create("Level");
    level = levelObject->AddComponent<LevelController>();
    level->loseObj = GameObject::Create("LoseObj");
    level->winObj = GameObject::Create("WinObj");
    session->levelController = level;

    figure = GameObject::Create("Protector");
    // The figure stays inactive until its components and their references are filled in, so that
    // activating it below finds them complete.
    figure->SetActive(false);
    body = figure->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    figure->AddComponent<CircleCollider2D>();
    sa = figure->AddComponent<SkeletonPlayer>();
    sa->skeleton = "skeletons/protector";
    protector = figure->AddComponent<Protector>();
    GameObject* hitBoxObject = GameObject::Create("BoxProtect");
    hitBoxObject->transform().SetParent(&figure->transform());
    box = hitBoxObject->AddComponent<BoxCollider2D>();
    hitBox = hitBoxObject->AddComponent<BoxProtector>();
    hitBox->myProtector = protector;
    protector->rid = body;
    protector->box = box;
    protector->sa = sa;
    protector->canActive = true;
    protector->gravityWhenActive = 0;
    protector->nameIdle = "idle";
    protector->nameMove = "move";
    protector->nameWin = "win";
    protector->nameLose = "lose";
    protector->nameLose2 = "lose2";
    figure->SetActive(true);
    level->protectors.emplace_back(protector);

    level->OnStart();
    // Set after OnStart, so a test starts in PLAY whatever state the level's start left behind.
    session->state = STATE::PLAY;
  }

  /// An actor of `type` with a floating body, named `name`.
  template <class Actor = ObjectController>
  Actor* AddActor(const std::string& name, TYPE type, Vec2 at = {3, 0}) {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition({at.x, at.y, 0});
    auto* rid = go->AddComponent<Rigidbody2D>();
    rid->SetGravityScale(0);
    auto* collider = go->AddComponent<CircleCollider2D>();
    auto* actor = go->AddComponent<Actor>();
    actor->type = type;
    actor->rid = rid;
    actor->collider = collider;
    actor->canActive = true;
    // Being in this list is what lets Arm() reach the actor.
    level->objControllers.emplace_back(actor);
    return actor;
  }

  /// What the hit box hears when `other`'s body starts touching it.
  void Touch(GameObject* other) {
    // Only gameObject is filled in and the handler is called directly, so no physics step or real
    // overlap is needed and a test can check the outcome as soon as Touch returns.
    Collision2D collision;
    collision.gameObject = other;
    hitBox->OnCollisionEnter2D(collision);
  }
  void Touch(Component* other) { Touch(other->gameObject()); }
  /// What the hit box hears when `other`'s body stops touching it.
  void Leave(Component* other) {
    Collision2D collision;
    collision.gameObject = other->gameObject();
    hitBox->OnCollisionExit2D(collision);
  }

  // Goes through the level's own release, which tags a listed, armed actor "Collision" and moves
  // it to the default layer. Tests that touch an object the release did not handle set that tag by
  // hand.
  void Arm() { level->ActiveAllObject(); }
  std::string Playing() const { return sa->CurrentAnimation(0); }
  bool Lost() const { return session->state == STATE::RESULT && !session->win; }
  bool LostByStroke() const { return Lost() && Playing() == "lose2"; }

  Harness h{test::FixtureOptions()};
  // The harness comes first: everything else is built in its scene.
  GameController* session = nullptr;
  LevelController* level = nullptr;
  GameObject* figure = nullptr;
  Rigidbody2D* body = nullptr;
  SkeletonPlayer* sa = nullptr;
  Protector* protector = nullptr;
  Collider2D* box = nullptr;
  BoxProtector* hitBox = nullptr;
};

// Inheriting from Stage lets the test bodies use its members by their bare names. GoogleTest
// builds a new fixture for each test, so no level is shared between them.
class HitBox : public ::testing::Test, protected Stage {};

// The rock is hidden in both passes because of its own disableWhenLose, while the figure is hidden
// only when the protector's flag is set too. The "(Clone)" suffix must not keep the rock from
// being recognised.
TEST(HitBoxRock, LosesTheLevelAndHidesItselfAndTheProtectorThatAsksForIt) {
  for (bool protectorHides : {false, true}) {
    Stage s;
    s.protector->disableWhenLose = protectorHides;
    ObjectController* rock = s.AddActor("Rock(Clone)", TYPE::ROCK);
    rock->loseObj = true;
    rock->disableWhenLose = true;
    s.Arm();
    // Capturing starts after Arm(), so the rock's name expected below has to be logged by the
    // contact itself.
    Log::Capture log;
    s.Touch(rock);
    EXPECT_TRUE(s.Lost());
    EXPECT_EQ(s.Playing(), "lose") << "not a loss by a stroke body";
    EXPECT_FALSE(DataParam::playSoundEmojiForLose);
    EXPECT_FALSE(rock->gameObject()->activeSelf());
    EXPECT_EQ(s.figure->activeSelf(), !protectorHides);
    EXPECT_TRUE(log.Contains("Rock(Clone)"));
  }
}

// Every case sets loseObj, so only the type and the template's canActive vary. ROCK, BALL and
// STATICLOSE lose once released, STATIC does not even when armed, and an unarmed ROCK or
// STATICLOSE stays harmless. The neutral name "Hazard" shows that no special name is needed.
TEST(HitBoxKinds, PlainActorsBecomeHazardsThroughTheReleaseAlone) {
  struct Case {
    TYPE type;
    bool armedByTemplate;
    bool lost;
  };
  for (Case c : {Case{TYPE::ROCK, true, true}, Case{TYPE::BALL, true, true},
                 Case{TYPE::STATICLOSE, true, true}, Case{TYPE::STATIC, true, false},
                 Case{TYPE::ROCK, false, false}, Case{TYPE::STATICLOSE, false, false}}) {
    Stage s;
    ObjectController* actor = s.AddActor("Hazard", c.type);
    actor->canActive = c.armedByTemplate;
    actor->loseObj = true;
    s.Arm();
    s.Touch(actor);
    EXPECT_EQ(s.Lost(), c.lost) << int(c.type) << c.armedByTemplate;
  }
}

TEST_F(HitBox, ARockTouchingBeforePlayOrAfterTheResultChangesNothing) {
  for (STATE state : {STATE::BEGIN, STATE::RESULT}) {
    ObjectController* rock = AddActor("Rock", TYPE::ROCK);
    rock->loseObj = true;
    // Together with the bonus name and the protector's flag below, this switches on the visible
    // effects of a losing contact, so one that slipped through in the wrong state would show in
    // the checks.
    rock->disableWhenLose = true;
    rock->nameLoseBonus = "lose2";
    protector->disableWhenLose = true;
    Arm();
    // Changed only after Arm(), so that the rock is released and the state alone can stop the
    // contact.
    session->state = state;
    Touch(rock);
    EXPECT_EQ(session->state, state);
    EXPECT_TRUE(rock->gameObject()->activeSelf());
    EXPECT_TRUE(figure->activeSelf());
    EXPECT_NE(Playing(), "lose2");
  }
}

// A contact made before play is remembered rather than dropped, and it is judged on the first step
// in PLAY, unless the body has left by then.
TEST_F(HitBox, ARockStillTouchingWhenThePlayBeginsIsJudgedThen) {
  for (bool leavesFirst : {false, true}) {
    // This Stage is separate from the one the fixture has already built, and
    // GameController::instance now points to its session, so the test must go through `s`
    // throughout.
    Stage s;
    ObjectController* rock = s.AddActor("Rock", TYPE::ROCK);
    rock->loseObj = true;
    s.Arm();
    s.session->state = STATE::BEGIN;
    s.Touch(rock);
    if (leavesFirst)
      s.Leave(rock);
    // A full step in BEGIN shows that the pending contact is not judged early.
    s.h.Step();
    EXPECT_EQ(s.session->state, STATE::BEGIN);
    s.session->state = STATE::PLAY;
    s.h.Step();
    EXPECT_EQ(s.Lost(), !leavesFirst) << (leavesFirst ? "left before the play" : "still on it");
  }
}

TEST_F(HitBox, ARealRockLandingDuringTheOpeningLosesWhenThePlayBegins) {
  ObjectController* rock = AddActor("Rock", TYPE::ROCK, {0, 2});
  rock->loseObj = true;
  rock->gravityWhenActive = 1;
  session->state = STATE::BEGIN;
  Arm();
  h.StepSeconds(2);  // it lands and comes to rest on the protector
  EXPECT_EQ(session->state, STATE::BEGIN);
  session->state = STATE::PLAY;
  // The rock is already at rest here, so the loss has to come from the contact begun in the
  // opening, not from a new landing.
  ASSERT_TRUE(h.RunUntil([&] { return session->state != STATE::PLAY; }, 5));
  EXPECT_TRUE(Lost());
}

TEST_F(HitBox, TheBonusAnimationFollowsOnlyALosingContact) {
  protector->nameLose2 = "";
  ObjectController* harmless = AddActor("Rock", TYPE::ROCK);
  harmless->nameLoseBonus = "lose2";
  ObjectController* rock = AddActor("Rock (1)", TYPE::ROCK);
  rock->loseObj = true;
  rock->nameLoseBonus = "lose2";
  Arm();
  // This rock names the same bonus but lacks loseObj, so neither the state nor the idle animation
  // may change.
  Touch(harmless);
  EXPECT_EQ(session->state, STATE::PLAY);
  EXPECT_EQ(Playing(), "idle");
  Touch(rock);
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Playing(), "lose2") << "the bonus replaces the lose animation";
  // The bonus is started without looping, so it plays once.
  EXPECT_FALSE(sa->GetCurrent(0)->loop);
}

TEST_F(HitBox, AnEnemyLosesOnlyWithLoseObjAndNeverPlaysABonus) {
  auto* enemy = AddActor<Enemy>("Enemy", TYPE::ENEMY);
  // "win" differs from the expected "lose", so a bonus that was played by mistake would be
  // noticed.
  enemy->nameLoseBonus = "win";
  Arm();
  Touch(enemy);
  EXPECT_EQ(session->state, STATE::PLAY);
  EXPECT_EQ(Playing(), "idle");

  // The flag is read at the moment of contact: setting it after the release is enough, and the
  // same enemy touching again is judged afresh.
  enemy->loseObj = true;
  Touch(enemy);
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Playing(), "lose");
}

// The name takes precedence over the type. A released ROCK with loseObj loses the level under the
// name "Hazard", yet under these three names it does nothing, because the component that belongs
// to the name is absent.
TEST_F(HitBox, ObjectsNamedLikeAnActorButWithoutItsComponentAreIgnored) {
  for (const char* name : {"Enemy", "Bullet", "FollowPath"}) {
    ObjectController* impostor = AddActor(name, TYPE::ROCK);
    impostor->loseObj = true;
    Arm();
    Touch(impostor);
    EXPECT_EQ(session->state, STATE::PLAY) << name;
  }
  // Has the name and the tag of a rock but no ObjectController, so the handler must cope with a
  // failed component lookup.
  GameObject* bare = GameObject::Create("Rock");
  bare->SetTag("Collision");
  Touch(bare);
  EXPECT_EQ(session->state, STATE::PLAY);
}

// A bullet writes a log line of its own, but the rest matches a rock: the level is lost and
// disableWhenLose hides the bullet.
TEST_F(HitBox, ABulletLosesThroughTheCommonEndingWithItsDiagnosticLine) {
  auto* bullet = AddActor<BulletObj>("Bullet(Clone)", TYPE::BULLET);
  bullet->loseObj = true;
  bullet->disableWhenLose = true;
  Arm();
  Log::Capture log;
  Touch(bullet);
  EXPECT_TRUE(log.Contains("====== cham dan"));
  EXPECT_TRUE(Lost());
  EXPECT_FALSE(bullet->gameObject()->activeSelf());
}

TEST_F(HitBox, APathFollowerPieceStopsItsFollowerBeforeTheLossIsReported) {
  auto* saw = AddActor<ObjectChildOfObjectFollowPath>("SawFollowPath", TYPE::STATIC);
  GameObject* followerObject = GameObject::Create("Follower");
  auto* follower = followerObject->AddComponent<ObjectFollowPath>();
  follower->objectController = saw;
  follower->canActive = true;
  saw->myObjectFollowPath = follower;
  // Arm() is not called in this test, so the tag that the release would give is set by hand.
  saw->gameObject()->SetTag("Collision");
  // Not in the level's list: only the hit box can stop it.
  GameObject* hiddenOnLoss = GameObject::Create("HiddenOnLoss");
  // Starts as true so that only the probe can clear it. The probe runs while the level hides this
  // object during the loss, which tells a follower stopped beforehand from one stopped afterwards;
  // the check on canActive after Touch cannot.
  bool followerMovingAtTheLoss = true;
  hiddenOnLoss->AddComponent<HideProbe>()->onHide = [&] {
    followerMovingAtTheLoss = follower->canActive;
  };
  level->disableWhenLose.emplace_back(hiddenOnLoss);

  Touch(saw);
  EXPECT_EQ(session->state, STATE::PLAY) << "a piece without loseObj is harmless";
  EXPECT_TRUE(follower->canActive);

  saw->loseObj = true;
  Touch(saw);
  EXPECT_TRUE(Lost());
  EXPECT_FALSE(follower->canActive);
  EXPECT_FALSE(hiddenOnLoss->activeSelf());
  EXPECT_FALSE(followerMovingAtTheLoss);
}

// The level's count runs 2, 1, 1, 0: the first partner counts, its repeated touch does not, and
// the second partner brings it to zero. The count of 1 starts the kill countdown and 0 turns it
// into the win countdown.
TEST_F(HitBox, TwoCouplesFreezeOnTheFirstContactAndPrepareTheWinOnTheSecond) {
  level->coutCouple = 2;
  GameObject* hiddenOnWin = GameObject::Create("HiddenOnWin");
  level->disableWhenWin.emplace_back(hiddenOnWin);
  ObjectController* first = AddActor("Couple", TYPE::COUPLE);
  ObjectController* second = AddActor("Couple (1)", TYPE::COUPLE);
  second->disableWhenWin = true;
  // Cleared first, so that the 1 expected after Arm() is known to come from the release.
  protector->activeMove = 0;
  Arm();
  EXPECT_EQ(protector->activeMove, 1);

  Log::Capture log;
  Touch(first);
  EXPECT_TRUE(log.Contains("======== couple 1: true false"));
  EXPECT_EQ(level->coutCouple, 1);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
  EXPECT_EQ(protector->activeMove, -1);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::FreezeAll);
  EXPECT_EQ(first->rid->constraints(), RigidbodyConstraints2D::FreezeAll);
  // Only the two bodies in contact are frozen; the partner that has not arrived yet must still be
  // able to move.
  EXPECT_EQ(second->rid->constraints(), RigidbodyConstraints2D::None);
  EXPECT_TRUE(hiddenOnWin->activeSelf());

  Touch(first);
  EXPECT_EQ(level->coutCouple, 1) << "the same partner twice in a row counts once";

  Touch(second);
  EXPECT_EQ(level->coutCouple, 0);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
  EXPECT_EQ(Playing(), "win");
  EXPECT_FALSE(hiddenOnWin->activeSelf());
  // Only the second partner has disableWhenWin, so the first one stays visible after the win is
  // prepared.
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_TRUE(first->gameObject()->activeSelf());
  EXPECT_EQ(session->state, STATE::PLAY) << "the countdown's end declares the win";
}

// Two ways for a couple not to count: one was never armed, and the other has loseObj, which makes
// its touch a loss and leaves the count at 1.
TEST_F(HitBox, ACoupleNotArmedOrThatLosesIsNotCounted) {
  level->coutCouple = 1;
  ObjectController* asleep = AddActor("Couple", TYPE::COUPLE);
  asleep->canActive = false;
  ObjectController* deadly = AddActor("Couple (1)", TYPE::COUPLE);
  deadly->loseObj = true;
  Arm();
  // The release passes over an actor whose canActive is false. Tagging it by hand leaves that flag
  // as the reason the touch is ignored.
  asleep->gameObject()->SetTag("Collision");
  Touch(asleep);
  EXPECT_EQ(level->coutCouple, 1);
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::None);
  Touch(deadly);
  EXPECT_EQ(level->coutCouple, 1);
  EXPECT_TRUE(Lost());
}

// A stroke body loses the level only when the level's type is DRAWOBJKILL and the protector's
// canskillbuyDrawn is set. The two layers give the same result, so the hit box does not wait for
// the line to be released.
TEST(HitBoxStroke, LosesOnlyInKillLevelsWithAProtectorThatAllowsItDrawnOrReleased) {
  struct Case {
    LevelController::TYPE type;
    bool canskillbuyDrawn;
    int strokeLayer;  // still being drawn, or released
    bool lost;
  };
  using LT = LevelController::TYPE;
  for (Case c : {Case{LT::DRAWOBJNOTKILL, true, Layers::kDrawing, false},
                 Case{LT::DRAWOBJNOTKILL, true, Layers::kOnDraw, false},
                 Case{LT::DRAWOBJKILL, true, Layers::kDrawing, true},
                 Case{LT::DRAWOBJKILL, true, Layers::kOnDraw, true},
                 Case{LT::DRAWOBJKILL, false, Layers::kDrawing, false}}) {
    Stage s;
    s.level->type = c.type;
    s.protector->canskillbuyDrawn = c.canskillbuyDrawn;
    GameObject* stroke = GameObject::Create("Drawing0");
    stroke->SetTag("OnDraw");
    stroke->SetLayer(c.strokeLayer);
    s.Touch(stroke);
    SCOPED_TRACE(testing::Message() << int(c.type) << c.canskillbuyDrawn << c.strokeLayer);
    if (c.lost) {
      EXPECT_TRUE(s.Lost());
      EXPECT_EQ(s.Playing(), "lose2") << "a loss by a stroke body";
      EXPECT_TRUE(DataParam::playSoundEmojiForLose);
    } else {
      EXPECT_EQ(s.session->state, STATE::PLAY);
      // A harmless stroke is not simply ignored in play: the figure, idle until then, switches to
      // its move animation.
      EXPECT_EQ(s.Playing(), "move");
    }
  }
}

TEST_F(HitBox, AStrokeBodyBeforePlayIsIgnored) {
  session->state = STATE::BEGIN;
  GameObject* stroke = GameObject::Create("Drawing0");
  stroke->SetTag("OnDraw");
  Touch(stroke);
  // During play even a harmless stroke would start "move", so staying on "idle" shows that the
  // contact was dropped entirely.
  EXPECT_EQ(Playing(), "idle");
}

/// A portal whose linked portal's exit point sits at (5, 5) with `exitEuler`.
struct PortalPair {
  ObjectController* entry = nullptr;
  GameObject* exit = nullptr;
};

// Only the entry is tagged, armed and listed in the level. The linked portal is there to supply
// the exit through its first point, whose rotation decides which way the protector leaves.
PortalPair MakePortals(LevelController* level, Vec3 exitEuler) {
  PortalPair pair;
  GameObject* entryObject = GameObject::Create("Portal");
  entryObject->SetTag("Collision");
  pair.entry = entryObject->AddComponent<ObjectController>();
  pair.entry->type = TYPE::PORTAL;
  pair.entry->canActive = true;
  pair.entry->gravityWhenActive = 50;
  GameObject* exitPortal = GameObject::Create("Portal (1)");
  auto* link = exitPortal->AddComponent<ObjectController>();
  link->type = TYPE::PORTAL;
  pair.exit = GameObject::Create("ExitPoint");
  pair.exit->transform().SetPosition({5, 5, 0});
  pair.exit->transform().SetLocalEulerAngles(exitEuler);
  link->points.emplace_back(pair.exit);
  pair.entry->myLink = link;
  level->objControllers.emplace_back(pair.entry);
  return pair;
}

TEST_F(HitBox, APortalInASpecialLevelThrowsTheProtectorAlongTheExitAndLosesAtTheEnd) {
  level->specialLevel = 1;
  // Preset to the other countdown, so that the switch to ENDTIMEKILL becomes visible.
  level->typeTime = TYPETIME::ENDTIMEWIN;
  // With steps of 0.02 seconds, the portal's force of 50 on a mass of 1 adds 50 * 0.02 = 1 to the
  // speed, the value checked at the end.
  h.SetFrameSeconds(0.02);  // a frame is a physics step
  PortalPair portal = MakePortals(level, {0, 0, 90});
  Arm();
  // The portal must discard this velocity: if any of it were kept, the result after the throw
  // would not be (-1, 0).
  body->SetVelocity({3, -4});
  h.Step();
  Touch(portal.entry);
  EXPECT_EQ(figure->transform().position(), (Vec3{5, 5, 0}));
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
  EXPECT_EQ(protector->activeMove, -1);
  // One step of the force 50 along the exit's up (-1, 0) on a body of mass 1.
  h.Step();
  EXPECT_NEAR(body->velocity().x, -1.0f, 1e-3f);
  EXPECT_NEAR(body->velocity().y, 0.0f, 1e-3f);
}

TEST_F(HitBox, APortalInAnOrdinaryLevelSetsTheProtectorWalkingTheExitsWay) {
  PortalPair portal = MakePortals(level, {0, 180, 0});
  Arm();
  Touch(portal.entry);
  EXPECT_EQ(figure->transform().position(), (Vec3{5, 5, 0}));
  EXPECT_EQ(protector->activeMove, 1);
  // Holds the x and y angles of the exit, here 0 and 180. The half turn about y is what makes the
  // walking speed below negative, taking the body left from x = 5.
  EXPECT_EQ(hitBox->rotateTemp, (Vec2{0, 180}));
  h.StepSeconds(0.5);
  EXPECT_NEAR(body->velocity().x, -2.0f, 1e-4f);
  EXPECT_LT(body->position().x, 5.0f);
}

// Neither portal may have any effect, so both share one level. Arm() is not called, which leaves
// activeMove at its initial -1.
TEST_F(HitBox, APortalThatIsOffOrHasNoExitLeavesTheProtectorAlone) {
  PortalPair off = MakePortals(level, {});
  off.entry->canActive = false;
  Touch(off.entry);
  PortalPair noExit = MakePortals(level, {});
  // The link itself still exists; only its list of points is empty, so the handler must check the
  // list before taking an exit from it.
  noExit.entry->myLink->points.clear();
  Touch(noExit.entry);
  EXPECT_EQ(figure->transform().position(), (Vec3{0, 0, 0}));
  EXPECT_EQ(protector->activeMove, -1);
}

TEST_F(HitBox, ARealRockFallingOnTheProtectorLosesTheLevel) {
  ObjectController* rock = AddActor("Rock", TYPE::ROCK, {0, 3});
  rock->loseObj = true;
  rock->gravityWhenActive = 1;
  // Starts on another layer, so that the move to the default layer is seen to come from the
  // release.
  rock->gameObject()->SetLayer(Layers::kIgnoreProbe);
  Arm();
  EXPECT_EQ(rock->gameObject()->layer(), Layers::kDefault);
  EXPECT_TRUE(rock->gameObject()->CompareTag("Collision"));
  // This contact comes from the physics instead of Touch(): the rock falls from a height of 3
  // until the hit box, a child of the figure, reports it.
  ASSERT_TRUE(h.RunUntil([&] { return session->state != STATE::PLAY; }, 120));
  EXPECT_TRUE(Lost());
  EXPECT_EQ(Playing(), "lose");
}

}  // namespace
}  // namespace ink
