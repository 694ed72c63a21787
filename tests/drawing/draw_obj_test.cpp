/*
 * Checks how a hint path is loaded from the child objects of a DrawObj. Load goes through the
 * children, collects the active ones in drawPoint, writes each one's number into its label and
 * gives the line their positions. The fixture builds such a tree in code, so each test adds its
 * points first and then calls Load.
 */
#include "drawing/draw_obj.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/host/harness.h"
#include "platform/render/line_renderer.h"
#include "platform/render/text_mesh.h"

namespace ink {
namespace {

class HintPath : public testing::Test {
 protected:
  void SetUp() override {
    GameObject* root = GameObject::Create("Hint");
    hint = root->AddComponent<DrawObj>();
    // No scene fills this reference here, so it is set by hand before Load writes positions
    // through it.
    hint->line.Reset(root->AddComponent<LineRenderer>());
  }

  GameObject* AddPoint(Vec2 at, bool active = true) {
    GameObject* point = GameObject::Create("Point");
    point->transform().SetParent(&hint->transform());
    point->transform().SetPosition(Vec3(at));
    GameObject* label = GameObject::Create("Label");
    label->transform().SetParent(&point->transform());
    // Through SetText: GCC 12 at -O3 reports a false -Wstringop-overflow when a literal is
    // assigned straight to the freshly added component's string.
    label->AddComponent<TextMesh>()->SetText("?");
    point->SetActive(active);
    return point;
  }

  static std::string Label(GameObject* point) {
    // The true also searches inactive objects; without it the label of a switched-off point would
    // not be found and the null result would be read.
    return point->GetComponentInChildren<TextMesh>(true)->text;
  }

  Harness harness_;
  DrawObj* hint = nullptr;
};

TEST_F(HintPath, NumbersActivePointsAndSkipsInactiveOnes) {
  GameObject* a = AddPoint({0, 0});
  GameObject* b = AddPoint({1, 0}, false);
  GameObject* c = AddPoint({2, 1});
  Log::Capture log;
  hint->Load();
  ASSERT_EQ(hint->drawPoint.size(), 2u);
  EXPECT_EQ(hint->drawPoint[0].get(), a);
  EXPECT_EQ(hint->drawPoint[1].get(), c);
  // An inactive point uses up no number, so c becomes 2 although it is the third child, and the
  // label of b keeps its question mark.
  EXPECT_EQ(Label(a), "1");
  EXPECT_EQ(Label(b), "?");
  EXPECT_EQ(Label(c), "2");
  EXPECT_EQ(hint->line->positions, (std::vector<Vec3>{{0, 0, 0}, {2, 1, 0}}));
  EXPECT_EQ(log.lines().size(), 3u) << "one line per child";
}

TEST_F(HintPath, RepeatedPositionIsNumberedButDrawnOnce) {
  GameObject* a = AddPoint({0, 0});
  GameObject* b = AddPoint({0, 0});
  GameObject* c = AddPoint({1, 1});
  hint->Load();
  EXPECT_EQ(hint->drawPoint.size(), 3u);
  EXPECT_EQ(Label(a), "1");
  EXPECT_EQ(Label(b), "2");
  EXPECT_EQ(Label(c), "3");
  // The second point lies on the first and adds no position, so three numbered points give a line
  // of two.
  EXPECT_EQ(hint->line->positions, (std::vector<Vec3>{{0, 0, 0}, {1, 1, 0}}));
}

TEST_F(HintPath, LoadingAgainStartsOverAndNoChildrenGiveNothing) {
  // A leftover position shows that Load empties the line even when there are no children to add.
  hint->line->positions = {{5, 5, 0}};
  hint->Load();
  EXPECT_TRUE(hint->drawPoint.empty());
  EXPECT_TRUE(hint->line->positions.empty());
  AddPoint({0, 0});
  hint->Load();
  // Loading twice must leave one point and one position, not two of each.
  hint->Load();
  EXPECT_EQ(hint->drawPoint.size(), 1u);
  EXPECT_EQ(hint->line->positions.size(), 1u);
}

}  // namespace
}  // namespace ink
