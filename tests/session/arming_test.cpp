/*
 * Checks what arming does to an actor and how losses, animations and first-run analytics follow
 * from a session. The table test builds a small actor for each row, asks which objects will change
 * layer, arms it and compares tags, layers, physics and flags with the row. The animation test
 * drives a single actor by hand, and the last two play fixture levels through GameController,
 * where ChangeStageBegin comes before the loss or the hint.
 */
#include <gtest/gtest.h>

#include "platform/animation/skeleton_player.h"
#include "platform/core/engine.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "platform/services/analytics.h"
#include "session/object_controller.h"
#include "support/game/session_fixture.h"
#include "telemetry/event_controller.h"

namespace ink {
namespace {

using T = ObjectController::TYPE;

// The first three fields set the actor up and the rest are expected after ActiveMe. "Own" is the
// actor's object and "collider" its child part; a true tag field means the tag "Collision", a true
// layer field means a move from layer 9 to 0, and physics means that the armed gravity and mass
// were applied.
struct ArmingCase {
  T type;
  bool canActiveBefore;
  bool withBody;
  bool tagsOwn, tagsCollider, layersOwn, layersCollider, physics, canActiveAfter;
};

// The arming table, row by row: what an actor looks like after its `ActiveMe`.
const ArmingCase kArming[] = {
    {T::PORTAL, true, true, true, false, false, false, false, true},
    {T::STATICLOSE, true, true, true, false, false, false, false, true},
    {T::COUPLE, true, true, true, true, true, true, true, true},
    {T::BULLET, true, true, true, true, true, true, true, true},
    {T::OBJECTOUTOTHEROBJECT, true, true, true, true, true, true, true, true},
    {T::ROCK, true, true, true, true, true, true, true, true},
    {T::BALL, true, false, false, false, false, false, false, true},
    {T::ENEMY, true, true, true, false, true, false, true, true},
    {T::STATIC, true, true, false, false, false, false, false, true},
    {T::FAN, false, true, true, true, true, false, false, true},
    {T::BULLET, false, true, true, true, true, true, true, true},
    {T::ENEMY, false, true, true, false, true, false, false, true},
    {T::BREAK, false, true, true, false, true, false, false, true},
    {T::DOWWHENDETECTDRAW, false, true, true, true, true, true, false, false},
    {T::ROCK, false, true, false, false, false, false, false, false},
};

TEST(Arming, EveryRowOfTheTable) {
  Harness h;
  for (const ArmingCase& c : kArming) {
    GameObject* actor = GameObject::Create("Actor");
    GameObject* part = GameObject::Create("Part");
    part->transform().SetParent(&actor->transform());
    // Both objects start off layer 0, so that finding them there afterwards proves a move.
    actor->SetLayer(9);
    part->SetLayer(9);
    Rigidbody2D* body = c.withBody ? actor->AddComponent<Rigidbody2D>() : nullptr;
    // Gravity starts at zero and the collider starts disabled, so a later 0.5 or an enabled
    // collider can only come from arming.
    if (body)
      body->SetGravityScale(0);
    auto* collider = part->AddComponent<CircleCollider2D>();
    auto* oc = actor->AddComponent<ObjectController>();
    oc->type = c.type;
    oc->canActive = c.canActiveBefore;
    oc->rid = body;
    oc->collider = collider;
    oc->gravityWhenActive = 0.5f;
    oc->massWhenActive = 4;
    collider->SetEnabled(false);
    // The forecast has to be taken before ActiveMe, which changes the layers it speaks of. It is
    // compared as an ordered list, the actor before its part.
    std::vector<GameObject*> foretold = oc->ArmedOntoDefaultLayer();
    oc->ActiveMe();
    std::string row = ObjectController::kTypeNames[static_cast<int>(c.type)] +
                      std::string(c.canActiveBefore ? " armed" : " waiting");
    EXPECT_EQ(actor->CompareTag("Collision"), c.tagsOwn) << row;
    EXPECT_EQ(part->CompareTag("Collision"), c.tagsCollider) << row;
    EXPECT_EQ(actor->layer() == 0, c.layersOwn) << row;
    EXPECT_EQ(part->layer() == 0, c.layersCollider) << row;
    std::vector<GameObject*> moved;
    if (c.layersOwn)
      moved.push_back(actor);
    if (c.layersCollider)
      moved.push_back(part);
    EXPECT_EQ(foretold, moved) << row << ": the rules of the levels foretell the arming";
    if (body) {
      EXPECT_EQ(body->gravityScale() == 0.5f, c.physics) << row;
      EXPECT_EQ(body->mass() == 4, c.physics) << row;
    }
    EXPECT_EQ(oc->canActive, c.canActiveAfter) << row;
    // Only a fan that was still waiting gets its collider switched on; the other rows leave it
    // off.
    EXPECT_EQ(collider->enabled(), c.type == T::FAN && !c.canActiveBefore) << row;
    // The actor goes at once, so the next row does not share the scene with it.
    DestroyImmediate(actor);
  }
}

TEST(Arming, PlayAnimDoesNotRestartTheCurrentAnimation) {
  Harness h;
  GameObject* go = GameObject::Create("Actor");
  auto* sa = go->AddComponent<SkeletonPlayer>();
  sa->skeleton = "skeletons/protector";
  auto* oc = go->AddComponent<ObjectController>();
  oc->sa = sa;
  oc->PlayAnim(0, "lose", false);
  h.Step(10);
  // A missing track gives -1, which fails the check below instead of dereferencing null.
  float into = sa->GetCurrent(0) ? sa->GetCurrent(0)->time : -1;
  EXPECT_GT(into, 0);
  // Asking for the running animation again must leave its time where it was; a restart would put
  // it back to the beginning.
  oc->PlayAnim(0, "lose", false);
  EXPECT_FLOAT_EQ(sa->GetCurrent(0)->time, into);
  oc->PlayAnim(0, "", false);
  EXPECT_EQ(sa->CurrentAnimation(0), "lose");
}

TEST(Arming, LossByTheLineKeepsTheAnimationOfFlaggedActors) {
  test::SessionFixture f;
  GameController& s = f.Play(0);
  ObjectController* rock = s.levelController->objControllers[0].get();
  auto* sa = rock->gameObject()->AddComponent<SkeletonPlayer>();
  sa->skeleton = "skeletons/protector";
  rock->sa = sa;
  rock->nameLose = "lose";
  rock->nameIdle = "idle";
  rock->PlayAnim(0, "idle", true);
  // With this flag a loss caused by the drawn line, LoseFunc(true), leaves the idle animation
  // running.
  rock->notPlayAnimLoseIfProtectKilledByDraw = true;
  s.ChangeStageBegin();
  s.LoseFunc(true);
  EXPECT_EQ(sa->CurrentAnimation(0), "idle");
  EXPECT_TRUE(s.lostByDraw);

  GameController& again = f.Play(0);
  ObjectController* other = again.levelController->objControllers[0].get();
  auto* sb = other->gameObject()->AddComponent<SkeletonPlayer>();
  sb->skeleton = "skeletons/protector";
  other->sa = sb;
  other->nameLose = "lose";
  again.ChangeStageBegin();
  // A loss with another cause plays the lose animation on an actor whose flag the test leaves
  // alone.
  again.LoseFunc(false);
  EXPECT_EQ(sb->CurrentAnimation(0), "lose");
}

TEST(Arming, FirstRunFunnelEventsAndNoButtonAnalyticsWhenHintsAreFree) {
  test::SessionFixture f;
  auto events = Analytics::InstallRecorder();
  EventController::servicesInitDone = true;
  f.save().session = 1;
  GameController& s = f.Play(0);
  // Searches the string parameters of every recorded event and ignores the event names, so a value
  // counts wherever it was sent.
  auto has = [&](const std::string& value) {
    for (auto& e : events->events())
      for (auto& p : e.parameters)
        if (auto* v = std::get_if<std::string>(&p.value); v && *v == value)
          return true;
    return false;
  };
  EXPECT_TRUE(has("flow_play_level_001"));
  s.ChangeStageBegin();
  // With anAds set the hint opens straight away, and the click event must stay out of the record.
  s.dataController->anAds = true;
  s.BtnHint();
  EXPECT_TRUE(s.levelController->allHint->activeSelf());
  EXPECT_FALSE(has("hintlevel_click"));
  s.FirstOpenWin();
  EXPECT_TRUE(has("flow_win_level_001"));
  // The funnel belongs to session 1: from session 2 the same call must add no event, which the
  // unchanged count shows.
  f.save().session = 2;
  size_t before = events->events().size();
  s.FirstOpenWin();
  EXPECT_EQ(events->events().size(), before);
}

}  // namespace
}  // namespace ink
