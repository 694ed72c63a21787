#include "screens/world_backdrop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "data/data_param.h"
#include "data/datacontroller.h"
#include "data/worlds.h"
#include "platform/base/log.h"
#include "platform/content/resources.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/input/input.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/localization.h"
#include "screens/ambient_motion.h"
#include "screens/menu_visit.h"
#include "screens/world_theme.h"
#include "session/game_controller.h"
#include "session/level_controller.h"
#include "support/fixtures.h"

namespace ink {
namespace {

constexpr Color kPlainFill{0xF4 / 255.0f, 0xEF / 255.0f, 0xE3 / 255.0f, 1};

/// Boots the game as it starts, makes catalogue place `place` (of `levels` places) hold the
/// template `prefab` and plays that place on a returning player's record.
GameObject* PlayPlace(Harness& h, int place, int prefab, int levels) {
  if (!h.Boot("Loading") || !h.RunUntil([] { return DataParam::loadDoneLevel; }, 600))
    return nullptr;
  auto& info = DataParam::createLevel.info;
  info.resize(static_cast<size_t>(levels), info.front());
  info[static_cast<size_t>(place)].prefab = prefab;
  SaveData& save = Datacontroller::instance->saveData;
  save.session = 2;
  save.tut1 = save.tut2 = save.tut3 = save.rated = true;
  save.currentLevel = save.hightestLevel = place;
  h.engine().LoadScene("GamePlay");
  bool loaded = h.RunUntil(
      [] { return GameController::instance && GameController::instance->levelController; }, 600);
  h.Step();
  return loaded ? GameController::instance->levelController->gameObject() : nullptr;
}

bool DecorShown(GameObject* level) {
  Transform* decor = level->transform().Find("Decor");
  return decor && decor->gameObject()->activeSelf();
}

TEST(WorldBackdrop, TheWorldIsChosenByTheLevelsPlaceInTheCatalogueNotByItsTemplate) {
  // Each on another screen shape, whose whole view the sky covers: 7.2 × 12.8 units on a
  // 9:16 screen, 7.11 × 15.4 on a tall phone, 17.07 × 12.8 on a wide one.
  struct Case {
    int place, prefab, levels;
    const char* theme;
    int width, height;
    Vec2 view;
  };
  const Case cases[] = {
      {0, 30, 47, "Themes/Sky", 540, 960, {7.2f, 12.8f}},
      {12, 1, 47, "Themes/Forest", 432, 936, {15.4f * 432 / 936, 15.4f}},
      {46, 13, 47, "Themes/Snow", 960, 720, {12.8f * 960 / 720, 12.8f}},  // a partial 4th world
      {50, 2, 52, "Themes/Night", 540, 960, {7.2f, 12.8f}},  // a catalogue grown into a 5th
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Harness h;
    Screen::SetSize(c.width, c.height);
    GameObject* level = PlayPlace(h, c.place, c.prefab, c.levels);
    ASSERT_TRUE(level && WorldBackdrop::instance);
    EXPECT_EQ(WorldBackdrop::instance->shownTheme(), c.theme);
    // The scenery takes the place of the level's own hills and clouds, and the flat colour
    // under it turns to its sky's.
    EXPECT_FALSE(DecorShown(level));
    const WorldTheme* theme = WorldTheme::Of(c.place / 12);
    ASSERT_TRUE(theme);
    EXPECT_EQ(WorldBackdrop::instance->plain->sprite.fill, theme->sky->sprite.fill);
    EXPECT_NE(theme->sky->sprite.fill, kPlainFill);
    GameObject* sky = h.Find(std::string(c.theme).substr(7) + "Scenery(Clone)/Far/Sky");
    ASSERT_TRUE(sky);
    EXPECT_NEAR(sky->transform().localScale().x, c.view.x, 1e-3);
    EXPECT_NEAR(sky->transform().localScale().y, c.view.y, 1e-3);
  }
}

TEST(WorldBackdrop, AMalformedThemeLeavesThePlainBackgroundAndTheLevelsDecorWithALine) {
  struct Case {
    int place;
    const char* line;
  };
  const Case cases[] = {
      {0, "world 1: no usable scenery 'Themes/Sky'"},  // not JSON
      {12, "world 2: the scenery 'Themes/Forest' has no WorldTheme with a sky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    Log::Capture log;
    HarnessOptions o;
    o.resourceRoots = {std::string(INK_TEST_FIXTURES) + "/worlds"};
    Harness h(o);
    GameObject* level = PlayPlace(h, c.place, c.place + 1, 47);
    ASSERT_TRUE(level && WorldBackdrop::instance);
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(WorldBackdrop::instance->shownTheme(), "");
    EXPECT_EQ(WorldBackdrop::instance->plain->sprite.fill, kPlainFill);
    EXPECT_TRUE(DecorShown(level));
    EXPECT_TRUE(GameController::instance->levelController) << "the level plays on";
  }
}

// Every shipped theme: named in the term table, layered, alive, and drawn behind every part of
// every shipped level but the decor it replaces.
TEST(WorldBackdrop, EveryShippedThemeIsLayeredMovesAndStaysBehindEveryLevel) {
  Harness h;
  ASSERT_TRUE(h.Boot("Loading") && h.RunUntil([] { return DataParam::loadDoneLevel; }, 600));
  int lowestLevelPart = INT_MAX;
  for (const InfoCreateLevel& entry : DataParam::createLevel.info) {
    GameObject* level = Resources::LoadTemplate(entry.TemplatePath());
    ASSERT_TRUE(level) << entry.TemplatePath();
    Transform* decor = level->transform().Find("Decor");
    for (SpriteRenderer* part : level->GetComponentsInChildren<SpriteRenderer>(true)) {
      bool isDecor = false;
      for (Transform* t = &part->transform(); t && !isDecor; t = t->parent())
        isDecor = t == decor;
      if (!isDecor && part->sortingLayerName == "Default")
        lowestLevelPart = std::min(lowestLevelPart, part->sortingOrder);
    }
  }
  for (int world = 0; world < Worlds::kThemeCount; ++world) {
    SCOPED_TRACE(world);
    const WorldTheme* theme = WorldTheme::Of(world);
    ASSERT_TRUE(theme);
    EXPECT_TRUE(Localization::HasTerm(theme->term)) << theme->term;
    GameObject* root = theme->gameObject();
    for (const char* layer : {"Far", "Middle", "Near"})
      EXPECT_TRUE(root->transform().Find(layer)) << layer;
    EXPECT_FALSE(root->GetComponentsInChildren<AmbientMotion>(true).empty());
    for (SpriteRenderer* sprite : root->GetComponentsInChildren<SpriteRenderer>(true)) {
      EXPECT_EQ(sprite->sortingLayerName, "Default") << sprite->gameObject()->Path();
      EXPECT_LT(sprite->sortingOrder, lowestLevelPart) << sprite->gameObject()->Path();
    }
  }
}

TEST(WorldBackdrop, TheMenuShowsTheWorldOfTheCurrentLevel) {
  struct Case {
    const char* record;
    const char* theme;
  };
  const Case cases[] = {
      {R"({"currentLevel":0,"hightestLevel":0})", "Themes/Sky"},
      {R"({"currentLevel":30,"hightestLevel":40})", "Themes/Desert"},
      // Past the catalogue's end the first level comes next, and its world is shown.
      {R"({"currentLevel":500,"hightestLevel":500})", "Themes/Sky"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.theme);
    test::MenuVisit v(c.record);
    ASSERT_TRUE(v.booted && WorldBackdrop::instance);
    EXPECT_EQ(WorldBackdrop::instance->shownTheme(), c.theme);
    EXPECT_NE(WorldBackdrop::instance->plain->sprite.fill, kPlainFill);
  }
}

}  // namespace
}  // namespace ink
