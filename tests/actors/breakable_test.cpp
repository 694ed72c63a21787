/*
 * Checks breakable slabs and some smaller contact objects: gifts, boxed objects, markers and
 * falling blocks. Helpers build an armed slab, a protector, a rock or a stroke, and HitWith or a
 * direct trigger call delivers the contact without physics. Results show in the slab's own
 * countBreak, its animation, the level's countBreak and the level's typeTime, which moves from
 * ENDTIMEKILL to ENDTIMEWIN when a win is prepared. The fixture shares one level between the
 * passes of a loop, so tests reset typeTime or the session's state where an earlier pass may have
 * changed them.
 */
#include <gtest/gtest.h>

#include <string>

#include "actors/breakables.h"
#include "actors/protector.h"
#include "actors/shooters.h"
#include "drawing/destroy_path.h"
#include "platform/animation/skeleton_player.h"
#include "platform/base/layers.h"
#include "platform/base/log.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "shooter_stage.h"
#include "support/fixtures.h"

namespace ink {
namespace {

using STATE = GameController::STATE;
using TYPETIME = LevelController::TYPETIME;

// Calls the handler directly with only the other object filled in, so receiver and hazard need no
// bodies and never have to overlap.
void HitWith(Component* receiver, GameObject* other) {
  Collision2D c;
  c.gameObject = other;
  receiver->OnCollisionEnter2D(c);
}

class Breakable : public ::testing::Test {
 protected:
  /// An armed breakable drawn with the shipped slab, waiting for `hits` hits.
  BreakObj* AddBreakable(int hits, bool byRock, bool animated = true) {
    GameObject* go = GameObject::Create("Break");
    go->SetLayer(Layers::kStandby);
    auto* breakable = go->AddComponent<BreakObj>();
    breakable->type = ObjectController::TYPE::BREAK;
    breakable->countBreak = hits;
    breakable->killByRock = byRock;
    breakable->collider = go->AddComponent<BoxCollider2D>();
    breakable->nameWin = "Break";
    if (animated) {
      auto* sa = go->AddComponent<SkeletonPlayer>();
      sa->skeleton = "skeletons/breakable";
      breakable->sa = sa;
    }
    // OnStart runs before ActiveMe, so the slab is armed only after it has been set up. Its type,
    // count and figure must be in place by then.
    breakable->OnStart();
    breakable->ActiveMe();
    return breakable;
  }

  /// A protector figure that a breakable can make cheer or vanish.
  Protector* AddProtector() {
    GameObject* go = GameObject::Create("Protector");
    auto* sa = go->AddComponent<SkeletonPlayer>();
    sa->skeleton = "skeletons/protector";
    auto* protector = go->AddComponent<Protector>();
    protector->sa = sa;
    protector->nameWin = "win";
    return protector;
  }

  static GameObject* Rock(const std::string& name = "Rock(Clone)") {
    GameObject* go = GameObject::Create(name);
    go->AddComponent<ObjectController>()->type = ObjectController::TYPE::ROCK;
    return go;
  }

  // Strokes default to the layer that breakables count; passing kOnDraw instead makes one that
  // they ignore.
  static GameObject* Stroke(bool portal = false, int layer = Layers::kDrawing) {
    GameObject* go = GameObject::Create("Drawing0");
    go->SetLayer(layer);
    go->AddComponent<DestroyPath>()->portal = portal;
    return go;
  }

  static std::string Playing(BreakObj* b) {
    // A slab that has not cracked may have no current track, so this is tested before the name is
    // read. Tests rely on the empty result to mean that nothing is playing.
    return b->sa->GetCurrent(0) ? b->sa->CurrentAnimation(0) : std::string();
  }

  Harness h{test::FixtureOptions()};
  test::PlayingLevel stage;
  // These copy pointers out of `stage`, so they have to be declared after it.
  GameController* session = stage.session;
  LevelController* level = stage.level;
};

TEST_F(Breakable, ArmingTagsItMovesItToTheDefaultLayerAndADraggedOneFalls) {
  for (bool drag : {false, true}) {
    GameObject* go = GameObject::Create("Break");
    go->SetLayer(Layers::kStandby);
    auto* body = go->AddComponent<Rigidbody2D>();
    body->SetGravityScale(0);
    auto* breakable = go->AddComponent<BreakObj>();
    breakable->type = ObjectController::TYPE::BREAK;
    breakable->rid = body;
    breakable->drag = drag;
    breakable->gravityWhenActive = 2;
    breakable->ActiveMe();
    EXPECT_TRUE(breakable->canActive);
    EXPECT_EQ(go->tag(), "Collision");
    EXPECT_EQ(go->layer(), 0);
    // Only a dragged slab takes gravityWhenActive, here 2; the other keeps the scale of 0 it was
    // given.
    EXPECT_EQ(body->gravityScale(), drag ? 2.0f : 0.0f) << drag;
  }
}

// The count runs 3, 2, 1, 0, and each crack animation carries the number of hits left: "Nut2",
// then "Nut1", then "Break" together with the disabled collider and the win countdown.
TEST_F(Breakable, RockModeCracksTwiceThenBreaksAtTheThirdRock) {
  BreakObj* breakable = AddBreakable(3, true);
  HitWith(breakable, Rock());
  EXPECT_EQ(breakable->countBreak, 2);
  EXPECT_EQ(Playing(breakable), "Nut2");
  EXPECT_FALSE(breakable->sa->GetCurrent(0)->loop);
  // Named as a bullet although its type is ROCK; it counts as a hit just the same.
  HitWith(breakable, Rock("Bullet"));
  EXPECT_EQ(Playing(breakable), "Nut1");
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
  HitWith(breakable, Rock());
  EXPECT_EQ(breakable->countBreak, 0);
  EXPECT_EQ(Playing(breakable), "Break");
  EXPECT_FALSE(breakable->collider->enabled());
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
  EXPECT_EQ(level->countBreak, 0) << "rock mode leaves the level's counter alone";
}

// Starting from 0, the first hit takes the count to -1 and still breaks the slab, so the condition
// cannot be a test for exactly zero. The slab has no figure to play a break animation, so it is
// hidden instead.
TEST_F(Breakable, RockModeAtZeroBreaksAtTheFirstHitAndTheProtectorReacts) {
  for (bool hide : {false, true}) {
    BreakObj* breakable = AddBreakable(0, true, false);
    Protector* protector = AddProtector();
    breakable->myProtector = protector;
    breakable->disableProtectorWhenWin = hide;
    // The previous pass left ENDTIMEWIN here, which would make the check below succeed without a
    // break.
    level->typeTime = TYPETIME::ENDTIMEKILL;
    HitWith(breakable, Rock());
    EXPECT_EQ(breakable->countBreak, -1);
    EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
    EXPECT_FALSE(breakable->gameObject()->activeSelf()) << "no figure: hidden";
    EXPECT_EQ(protector->gameObject()->activeSelf(), !hide);
    if (!hide) {
      EXPECT_EQ(protector->sa->CurrentAnimation(0), "win");
    }
  }
}

TEST_F(Breakable, RockModeHidesAHazardThatVanishesOnAWinAndIgnoresOtherThings) {
  BreakObj* breakable = AddBreakable(2, true);
  GameObject* rock = Rock();
  // The flag belongs to the rock, not the slab: the rock vanishes on this hit although one more is
  // needed to break the slab.
  rock->GetComponent<ObjectController>()->disableWhenWin = true;
  HitWith(breakable, rock);
  EXPECT_FALSE(rock->activeSelf());
  HitWith(breakable, Stroke());
  HitWith(breakable, GameObject::Create("Ground"));
  EXPECT_EQ(breakable->countBreak, 1) << "only rocks and bullets count";
}

TEST_F(Breakable, StrokeModeRemovesTheStrokeUnlessDraggedAndIgnoresLinesBeingDrawn) {
  for (bool drag : {false, true}) {
    BreakObj* breakable = AddBreakable(3, false);
    breakable->drag = drag;
    GameObject* stroke = Stroke();
    HitWith(breakable, stroke);
    EXPECT_EQ(stroke->activeSelf(), drag);
    EXPECT_EQ(Playing(breakable), "Nut2");
    // Neither a kOnDraw stroke nor a rock counts in stroke mode, so the count stays at the 2 left
    // by the first stroke.
    HitWith(breakable, Stroke(false, Layers::kOnDraw));
    HitWith(breakable, Rock());
    EXPECT_EQ(breakable->countBreak, 2) << drag;
  }
}

// The first stroke lowers the count from 2 to 1 but shows no crack, because it did not come
// through a portal. The second one did, so the count of 0 breaks the slab and uses up the level's
// single breakable.
TEST_F(Breakable, DetectDrawCountsEveryStrokeButOnlyOneFromAPortalCracksOrBreaks) {
  BreakObj* breakable = AddBreakable(2, false);
  breakable->detectDraw = true;
  level->countBreak = 1;
  HitWith(breakable, Stroke(false));
  EXPECT_EQ(breakable->countBreak, 1) << "counted";
  EXPECT_EQ(Playing(breakable), "") << "but no crack";
  HitWith(breakable, Stroke(true));
  EXPECT_EQ(breakable->countBreak, 0);
  EXPECT_EQ(Playing(breakable), "Break");
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
}

// Each slab needs one stroke, and the level counts slabs rather than hits: 2, then 1 with the kill
// countdown still set, then 0 and the win countdown.
TEST_F(Breakable, TwoCountedBreakablesWinOnlyWhenTheSecondBreaks) {
  BreakObj* first = AddBreakable(1, false);
  // Built without a figure, unlike the first. Only this kind hides itself and makes the protector
  // cheer when it breaks.
  BreakObj* second = AddBreakable(1, false, false);
  GameObject* hidden = GameObject::Create("Crumbs");
  first->points.emplace_back(hidden);
  Protector* protector = AddProtector();
  first->myProtector = protector;
  second->myProtector = protector;
  level->countBreak = 2;
  HitWith(first, Stroke());
  EXPECT_EQ(level->countBreak, 1);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
  EXPECT_FALSE(first->collider->enabled());
  EXPECT_FALSE(hidden->activeSelf());
  EXPECT_NE(protector->sa->CurrentAnimation(0), "win") << "an animated one leaves him be";
  HitWith(second, Stroke());
  EXPECT_EQ(level->countBreak, 0);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
  EXPECT_FALSE(second->gameObject()->activeSelf());
  EXPECT_EQ(protector->sa->CurrentAnimation(0), "win");
}

// With notwin set, a single stroke removes the slab although its count is 2, and the count is not
// touched.
TEST_F(Breakable, ANotwinBreakableVanishesAtTheFirstStrokeAndKeepsItsCount) {
  BreakObj* breakable = AddBreakable(2, false);
  breakable->notwin = true;
  HitWith(breakable, Stroke());
  EXPECT_FALSE(breakable->gameObject()->activeSelf());
  EXPECT_EQ(breakable->countBreak, 2);
}

TEST_F(Breakable, NothingCountsOutsidePlayOrBeforeArming) {
  struct Case {
    const char* what;
    STATE state;
    bool armed;
  };
  for (Case c :
       {Case{"before play", STATE::BEGIN, true}, Case{"after the result", STATE::RESULT, true},
        Case{"not armed", STATE::PLAY, false}}) {
    for (bool byRock : {true, false}) {
      BreakObj* breakable = AddBreakable(1, byRock);
      // AddBreakable always arms the slab, so the unarmed case has to take the flag back
      // afterwards.
      breakable->canActive = c.armed;
      session->state = c.state;
      HitWith(breakable, byRock ? Rock() : Stroke());
      EXPECT_EQ(breakable->countBreak, 1) << c.what;
      EXPECT_TRUE(breakable->collider->enabled()) << c.what;
    }
  }
  // Checked once after the loops: no win was prepared in any of the passes, or the countdown would
  // have changed.
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
}

TEST_F(Breakable, TheLevelCountsItsBreakablesButNotTheNotwinOnes) {
  GameObject* all = GameObject::Create("AllObject");
  for (bool notwin : {false, true, false}) {
    BreakObj* breakable = AddBreakable(1, false);
    breakable->notwin = notwin;
    breakable->transform().SetParent(&all->transform());
  }
  // The rock joins the three slabs under the same parent. Load() lists all four as actors, but
  // counts only the two slabs without notwin.
  Rock()->transform().SetParent(&all->transform());
  level->allObject = all;
  level->Load();
  EXPECT_EQ(level->countBreak, 2);
  EXPECT_EQ(level->objControllers.size(), 4u);
}

// Adds nothing to the fixture; it only groups the remaining tests under a name of their own.
class Trigger : public Breakable {};

TEST_F(Trigger, AGiftWinsWhenARockOrBulletReachesItInPlayOnly) {
  struct Case {
    const char* name;
    STATE state;
    bool wins;
  };
  for (Case c : {Case{"Bullet(Clone)", STATE::PLAY, true}, Case{"Rock", STATE::PLAY, true},
                 Case{"Drawing0", STATE::PLAY, false}, Case{"Bullet", STATE::RESULT, false},
                 Case{"Rock", STATE::BEGIN, false}}) {
    // A winning pass leaves ENDTIMEWIN behind, so the countdown is reset before each case.
    level->typeTime = TYPETIME::ENDTIMEKILL;
    session->state = c.state;
    auto* gift = GameObject::Create("Gift")->AddComponent<TakeGiftObj>();
    gift->OnTriggerEnter2D(GameObject::Create(c.name)->AddComponent<CircleCollider2D>());
    EXPECT_EQ(level->typeTime == TYPETIME::ENDTIMEWIN, c.wins) << c.name;
    EXPECT_TRUE(gift->gameObject()->activeSelf());
  }
}

// Two stages: a rock's hit lifts the constraints from the held body, and leaving "boxOut" during
// play then prepares the win. A stroke does not free the body, and leaving another object does not
// win.
TEST_F(Trigger, ARockFreesTheBoxedObjectAndLeavingTheBoxWins) {
  GameObject* go = GameObject::Create("Cat");
  auto* body = go->AddComponent<Rigidbody2D>();
  body->SetConstraints(RigidbodyConstraints2D::FreezeAll);
  auto* held = go->AddComponent<ObjectOutOtherObject>();
  held->rid = body;
  Log::Capture log;
  HitWith(held, GameObject::Create("Drawing0"));
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::FreezeAll);
  HitWith(held, Rock());
  EXPECT_EQ(body->constraints(), RigidbodyConstraints2D::None);
  Collision2D left;
  left.gameObject = GameObject::Create("Shelf");
  held->OnCollisionExit2D(left);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL);
  left.gameObject = GameObject::Create("boxOut");
  // The same exit is sent twice, first after the result and then in play, so only the session's
  // state differs between the two outcomes.
  session->state = STATE::RESULT;
  held->OnCollisionExit2D(left);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEKILL) << "decided already";
  session->state = STATE::PLAY;
  held->OnCollisionExit2D(left);
  EXPECT_EQ(level->typeTime, TYPETIME::ENDTIMEWIN);
  EXPECT_TRUE(log.Contains("out box"));
}

// The marker vanishes when three things hold together: a name of Rock, Enemy or Bullet, the
// "Collision" tag, and loseObj on the actor. The second and third rows each remove one condition
// from the first, and the last row changes the name.
TEST_F(Trigger, AMarkerVanishesOnlyUnderAHazardThatLoses) {
  struct Case {
    const char* name;
    bool tagged;
    bool loses;
    bool vanishes;
  };
  for (Case c : {Case{"Rock", true, true, true}, Case{"Rock", false, true, false},
                 Case{"Rock", true, false, false}, Case{"Enemy", true, true, true},
                 Case{"Bullet", true, true, true}, Case{"Ground", true, true, false}}) {
    auto* marker = GameObject::Create("X")->AddComponent<XObject>();
    GameObject* other = GameObject::Create(c.name);
    if (c.tagged)
      other->SetTag("Collision");
    ObjectController* actor = nullptr;
    // Each name gets the component that belongs to it. "Ground" gets none, so `actor` stays null
    // and its flag is not set.
    if (std::string(c.name) == "Enemy")
      actor = other->AddComponent<Enemy>();
    else if (std::string(c.name) == "Bullet")
      actor = other->AddComponent<BulletObj>();
    else if (std::string(c.name) == "Rock")
      actor = other->AddComponent<ObjectController>();
    if (actor)
      actor->loseObj = c.loses;
    HitWith(marker, other);
    EXPECT_EQ(!marker->gameObject()->activeSelf(), c.vanishes) << c.name << c.tagged << c.loses;
  }
}

// The session's state makes no difference here: in each of the three, an armed block takes its
// gravity of 1.5 from a kDrawing stroke, an unarmed one stays at 0, and a kOnDraw stroke has no
// effect.
TEST_F(Trigger, AFallingBlockDropsAtAReleasedStrokeWheneverItsTemplateArmsIt) {
  for (STATE state : {STATE::BEGIN, STATE::PLAY, STATE::RESULT}) {
    for (bool armed : {false, true}) {
      GameObject* go = GameObject::Create("Block");
      auto* body = go->AddComponent<Rigidbody2D>();
      body->SetGravityScale(0);
      auto* block = go->AddComponent<DownObj>();
      block->rid = body;
      block->canActive = armed;
      block->gravityWhenActive = 1.5f;
      session->state = state;
      HitWith(block, Stroke(false, Layers::kOnDraw));
      EXPECT_EQ(body->gravityScale(), 0.0f);
      HitWith(block, Stroke());
      EXPECT_EQ(body->gravityScale(), armed ? 1.5f : 0.0f);
    }
  }
}

}  // namespace
}  // namespace ink
