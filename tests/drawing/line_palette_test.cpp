/*
 * Checks how a chosen line colour is stored by ink name in the settings store and read back as an
 * index and a colour. Each test builds its own Harness, then calls LinePalette and looks at the
 * store behind it. Index 0 means the scene's own colour.
 */
#include "drawing/line_palette.h"

#include <gtest/gtest.h>

#include "platform/base/log.h"
#include "platform/host/harness.h"
#include "platform/storage/settings_store.h"

namespace ink {
namespace {

const Color kScene{0.17f, 0.2f, 0.34f, 1};

TEST(LinePalette, TheChoiceIsKeptByNameAndWrapsAroundThePalette) {
  Harness h;
  const auto inks = LinePalette::Inks();
  ASSERT_GE(inks.size(), 4u);
  EXPECT_EQ(LinePalette::Chosen(), 0);
  EXPECT_EQ(LinePalette::LineColor(kScene), kScene);
  struct Case {
    int asked;
    int kept;
  };
  const int count = int(inks.size());
  // With 5 inks, asking for 5 keeps 0 and asking for -1 keeps 4.
  const Case cases[] = {{2, 2}, {count - 1, count - 1}, {count, 0}, {-1, count - 1}, {1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    LinePalette::Choose(c.asked);
    EXPECT_EQ(h.store().GetString(LinePalette::kKey), std::string(inks[size_t(c.kept)].name));
    EXPECT_EQ(LinePalette::Chosen(), c.kept);
    EXPECT_EQ(LinePalette::LineColor(kScene), c.kept == 0 ? kScene : inks[size_t(c.kept)].color);
  }
}

TEST(LinePalette, ANameThatIsNoInkDrawsWithTheScenesColourAndSaysSoOnce) {
  Harness h;
  h.store().SetString(LinePalette::kKey, "plaid");
  Log::Capture log;
  EXPECT_EQ(LinePalette::LineColor(kScene), kScene);
  EXPECT_EQ(LinePalette::Chosen(), 0);
  // Both reads above meet the unknown name, so the second must not log again.
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_TRUE(log.Contains("\"plaid\""));
  EXPECT_EQ(h.store().GetString(LinePalette::kKey), "plaid") << "kept for a later palette";
}

}  // namespace
}  // namespace ink
