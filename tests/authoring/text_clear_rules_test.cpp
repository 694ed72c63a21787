#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "authoring/level_rules.h"
#include "platform/host/harness.h"
#include "platform/ui/ui.h"
#include "session/game_controller.h"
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
  EXPECT_TRUE(shipped.empty()) << shipped.front().file << ": " << shipped.front().rule;
}

TEST(TextClearRules, ACountdownInThePlayAreaOverTheFallingRockIsNamed) {
  // Where the countdown used to be: the middle of the upper play area, where the rock falls.
  auto covered = ProblemsAtTheStart("", [] {
    auto* countdown = GameController::instance->countTimeResult->GetComponent<RectTransform>();
    countdown->SetAnchors({0.5f, 1}, {0.5f, 1});
    countdown->SetSizeDelta({260, 260});
    countdown->SetAnchoredPosition({0, -560});
  });
  ASSERT_EQ(covered.size(), 1u);
  EXPECT_NE(covered[0].rule.find("the actor Level1(Clone)/Actors/Rock covers the countdown"),
            std::string::npos)
      << covered[0].rule;
}

}  // namespace
}  // namespace ink
