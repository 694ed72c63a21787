/*
 * Runs the text rule on level 1 at the moment play could begin, and checks which actor it names
 * and why. Each case starts a harness of its own, lets a callback move the interface or the rock,
 * and searches for problems inside that same callback, while the scene is live. Rearranging
 * therefore has to happen in `arrange`, as the harness is gone when the helper returns.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "authoring/level_rules.h"
#include "platform/host/harness.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_controls.h"
#include "screens/text_need_translate.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "session/object_controller.h"
#include "session/result_presentation.h"

namespace ink {
namespace {

// What the rule finds at the start of level 1 when `root` (if any) is searched before the
// game's own resources; `arrange` may move the interface first.
std::vector<RuleProblem> ProblemsAtTheStart(const std::string& root,
                                            const std::function<void()>& arrange = {}) {
  HarnessOptions options;
  if (!root.empty())
    options.resourceRoots = {root};
  Harness harness(options);
  AutoplayOptions play;
  play.stroke.kind = AutoplayStroke::Kind::kTap;
  play.seconds = 0;
  std::vector<RuleProblem> found;
  // Tells a rule that found nothing from a callback that never ran, since both would leave `found`
  // empty.
  bool looked = false;
  play.whenPlayable = [&](Harness& playing) {
    if (arrange)
      arrange();
    found = CheckTextClearRules(playing, "AllLevel/level1");
    looked = true;
  };
  std::string error;
  PlayLevel(harness, play, error);
  EXPECT_TRUE(looked) << error;
  return found;
}

TEST(TextClearRules, ARockOverTheDescriptionIsNamedAndTheShippedLevelIsClear) {
  auto covered = ProblemsAtTheStart(std::string(INK_TEST_FIXTURES) + "/readable");
  ASSERT_EQ(covered.size(), 1u) << ::testing::PrintToString(covered.size());
  EXPECT_NE(covered[0].file.find("readable/AllLevel/level1.json"), std::string::npos)
      << covered[0].file;
  EXPECT_NE(covered[0].rule.find("the actor Level1(Clone)/Actors/Rock covers the description"),
            std::string::npos)
      << covered[0].rule;

  auto shipped = ProblemsAtTheStart("");
  // The message calls front() on a list that may be empty; gtest evaluates it only when the check
  // fails, and then there is an entry.
  EXPECT_TRUE(shipped.empty()) << shipped.front().file << ": " << shipped.front().rule;
}

TEST(TextClearRules, ACountdownInThePlayAreaOverTheFallingRockIsNamed) {
  // Where the countdown used to be: the middle of the upper play area, where the rock falls.
  auto covered = ProblemsAtTheStart("", [] {
    auto* countdown = GameController::instance->countTimeResult->GetComponent<RectTransform>();
    // Both anchors at the top centre make the position an offset from there, so -560 puts the
    // countdown 560 units below the top edge.
    countdown->SetAnchors({0.5f, 1}, {0.5f, 1});
    countdown->SetSizeDelta({260, 260});
    countdown->SetAnchoredPosition({0, -560});
  });
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_NE(covered[0].rule.find("the actor Level1(Clone)/Actors/Rock covers the countdown"),
            std::string::npos)
      << covered[0].rule;
}

// Moves level 1's rock by `shift` from where its sprite's top would sit `gap` below the
// description's glyphs.
void PlaceRockUnderTheDescription(float gap, Vec3 shift) {
  GameController* session = GameController::instance.get();
  GameObject* rock = session->levelController->objControllers.front()->gameObject();
  auto* text = session->desText->text.get();
  Rect ink = text->InkRect();
  // The ink rectangle is in the text's own space and the renderer's bounds are in world space, so
  // the glyphs' lower edge is converted before the two are compared.
  float inkBottom = text->transform().LocalToWorld().Point({ink.x, ink.y, 0}).y;
  float rockTop = rock->GetComponentInChildren<Renderer>()->bounds().max().y;
  Vec3 at = rock->transform().position();
  // Moves by a difference, so the sprite need not be centred on its object. With the glyphs ending
  // at 2.0, a gap of 0.03 and the rock's top at 1.5, the rock rises by 0.47 and its top lands at
  // 1.97.
  rock->transform().SetPosition(at + Vec3{0, inkBottom - gap - rockTop, 0} + shift);
}

TEST(TextClearRules, AnActorTightUnderTheTextOrPartlyOffScreenIsNamed) {
  struct Case {
    const char* what;
    float gap;
    Vec3 shift;
    const char* named;  // nullptr: the rule finds nothing
  };
  // A gap of 0.03 counts as covering although nothing overlaps, while 0.4 does not. The side cases
  // keep the 0.4 gap, so being off screen is the single problem left to find.
  const Case cases[] = {
      {"a hair below the glyphs", 0.03f, {}, "covers the description"},
      {"well below the glyphs", 0.4f, {}, nullptr},
      {"sticking out past the left edge", 0.4f, {-3.4f, 0, 0}, "is partly off screen"},
      {"sticking out past the right edge", 0.4f, {3.4f, 0, 0}, "is partly off screen"},
  };
  for (const Case& c : cases) {
    auto found = ProblemsAtTheStart("", [&] { PlaceRockUnderTheDescription(c.gap, c.shift); });
    if (!c.named) {
      EXPECT_TRUE(found.empty()) << c.what << ": " << found.front().rule;
      continue;
    }
    ASSERT_EQ(found.size(), 1u) << c.what;
    EXPECT_NE(found[0].rule.find(std::string("the actor Level1(Clone)/Actors/Rock ") + c.named),
              std::string::npos)
        << c.what << ": " << found[0].rule;
  }
}

}  // namespace
}  // namespace ink
