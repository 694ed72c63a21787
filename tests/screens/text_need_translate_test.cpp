/*
 * Sets terms on a caption whose component has not yet woken, then activates it and checks that the
 * last term set is the one shown.
 */
#include "screens/text_need_translate.h"

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "support/fixtures.h"

namespace ink {
namespace {

TEST(TextNeedTranslate, AHiddenTextTakesItsTermBeforeItFirstWakes) {
  Harness harness(test::FixtureOptions());
  ASSERT_TRUE(harness.Boot("HiddenCaption"));
  GameObject* caption = harness.Find("Canvas/Caption");
  ASSERT_TRUE(caption);
  auto* text = caption->GetComponent<TextNeedTranslate>();
  ASSERT_TRUE(text);
  ASSERT_FALSE(text->isAwake());

  text->SetTermAndReplace("level xx", "7");
  EXPECT_EQ(text->shown(), "Level 7");
  // No replacement is given this time, so the "xx" stays in the text.
  text->SetTerm("iq");
  caption->SetActive(true);
  harness.Step();
  EXPECT_EQ(text->shown(), "IQ: xx") << "shown with its term once it wakes";
}

}  // namespace
}  // namespace ink
