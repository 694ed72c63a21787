/*
 * Runs the actor rule check on fixture levels with known mistakes and compares the problems it
 * reports, word for word and in order. The last test turns this round and expects no problem from
 * the game's own level parts. A harness is created before each check, and IgnoredPair changes the
 * layer collisions for the tests that need it.
 */
#include <gtest/gtest.h>

#include "authoring/actor_rules.h"
#include "platform/base/layers.h"
#include "platform/host/harness.h"
#include "platform/physics/physics.h"
#include "support/fixtures.h"

namespace ink {
namespace {

/// Two layers that ignore each other for the length of a test, as a play scene may set them up.
struct IgnoredPair {
  // The setting belongs to the physics as a whole, not to this object, so the destructor has to
  // undo it or later tests would run with it. It switches the pair back to colliding rather than
  // to an earlier state, so use this for pairs that collide beforehand.
  IgnoredPair(int a, int b) : a(a), b(b) { Physics2D::IgnoreLayerCollision(a, b, true); }
  ~IgnoredPair() { Physics2D::IgnoreLayerCollision(a, b, false); }
  int a, b;
};

TEST(ActorRules, ShootersPortalsAndPadsNeedTheirLinksAndLayers) {
  Harness harness(test::FixtureOptions());
  // Declared after the harness, so the pair is restored before the harness is destroyed. None of
  // the texts expected below names a layer.
  IgnoredPair standby(Layers::kStandby, Layers::kDefault);
  std::vector<RuleProblem> problems = CheckActorRules("tools/BrokenActors");
  std::vector<std::string> rules;
  for (const RuleProblem& p : problems) {
    EXPECT_NE(p.file.find("tools/BrokenActors.json"), std::string::npos) << p.file;
    rules.push_back(p.rule);
  }
  // Whole lists are compared, so a missing, extra or reordered problem fails the test. One object
  // can yield several: Unlinked has three, one for its exit point and two for its missing
  // collider.
  std::vector<std::string> expected = {
      "BrokenActors/Cannon: a shooter without a shot template (myLink) fires nothing",
      "BrokenActors/Cannon: an animated shooter without its animation player (sa) never fires",
      "BrokenActors/Mortar: its shot template BrokenActors/Mortar/Shell is active: it would play "
      "as an actor of its own (set \"active\": false)",
      "BrokenActors/Mortar/Shell: a bullet whose name lacks \"Bullet\" goes past portals, which "
      "move bullets by name",
      "BrokenActors/Drone/Shell: a bullet whose name lacks \"Bullet\" goes past portals, which "
      "move bullets by name",
      "BrokenActors/Hover: a shooter without a shot template (myLink) fires nothing",
      "BrokenActors/Blind: an armed portal without an exit point (the first point of its myLink) "
      "moves nothing",
      "BrokenActors/Unlinked: an armed portal without an exit point (the first point of its "
      "myLink) moves nothing",
      "BrokenActors/Unlinked: has no collider, so it never meets armed rocks and bullets",
      "BrokenActors/Unlinked: has no collider, so it never meets released lines",
      "BrokenActors/Pad: a teleport pad needs its endPos and its carrier",
  };
  EXPECT_EQ(rules, expected);
}

TEST(ActorRules, BreakablesNeedEachCrackAndZonesTheirTriggersFansAndHinges) {
  Harness harness(test::FixtureOptions());
  std::vector<std::string> rules;
  for (const RuleProblem& p : CheckActorRules("tools/BrokenBreakables"))
    rules.push_back(p.rule);
  // Each missing animation is a problem of its own: Slab lacks one, while Figure lacks both a hit
  // stage and the one for breaking.
  std::vector<std::string> expected = {
      "BrokenBreakables/Slab: its figure has no \"Nut4\" animation, which it plays with 4 hits "
      "left",
      "BrokenBreakables/Figure: its figure has no \"Nut1\" animation, which it plays with 1 hits "
      "left",
      "BrokenBreakables/Figure: its figure has no \"Crumble\" animation, which it plays as it "
      "breaks",
      "BrokenBreakables/Fan/Zone: a fan zone without its fan (myFan) blows nothing",
      "BrokenBreakables/Fan/Solid: a fan zone without a trigger collider notices nothing that "
      "enters it",
      "BrokenBreakables/Spring: a spring pad without a trigger collider notices nothing that "
      "enters it",
      "BrokenBreakables/Turn: a turn zone without a trigger collider notices nothing that enters "
      "it",
      "BrokenBreakables/Seesaw: a seesaw without its hinge (hinge) has nothing to swing on",
  };
  EXPECT_EQ(rules, expected);
}

TEST(ActorRules, APortalOnALayerThatIgnoresTheHazardsIsReported) {
  Harness harness(test::FixtureOptions());
  // The expected text names both layers of this pair, the portal's own first.
  IgnoredPair probe(Layers::kIgnoreProbe, Layers::kDefault);
  std::vector<RuleProblem> problems = CheckActorRules("tools/HiddenPortal");
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].rule,
            "HiddenPortal/Entry: sits on layer 'IgnoreProbe', which ignores 'Default' where "
            "armed rocks and bullets are");
}

TEST(ActorRules, TheShippedPartsFollowTheRules) {
  // No fixture options here, unlike in the tests above, because the game's own parts are what is
  // checked.
  Harness harness;
  for (const char* part : {"LevelParts/Cannon", "LevelParts/Drone", "LevelParts/ShootingProtector",
                           "LevelParts/PortalPair", "LevelParts/TeleportPads", "LevelParts/Enemy",
                           "LevelParts/Mortar"}) {
    std::vector<RuleProblem> problems = CheckActorRules(part);
    EXPECT_TRUE(problems.empty()) << part << ": " << (problems.empty() ? "" : problems[0].rule);
  }
}

}  // namespace
}  // namespace ink
